// obj_pie with obj_enemy: sticks to the first live enemy it meets armed and
// free, hurts and pushes it, splats and plays the gated hit sound.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_pie_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::dead), 0) || Lt(Get(c, V::z).real(), 0) || !Is(Get(c, V::hit), 0) ||
        !Is(Get(c, V::stuck), 0))
        return;
    Set(c, V::hit, 1);
    Set(c, V::stuck, 1);
    Set(c, V::stuck_id, GetOtherB(c, KWL_BVAR("id")));
    Set(c, V::stuck_to_enemy, 1);
    Set(c, V::stuck_z, Get(c, V::z));
    c.At(3);
    Lob_StrikeEnemy(c, Val(SuperpowerActive(35) ? 10.5 : 7), 1500);
    c.At(4);
    if (!Gt(InstanceNumber(c, Obj::obj_piespatter), 44)) Lob_Burst(c, Obj::obj_piespatter, 7, Get(c, V::z), 90);
    Lob_GatedSound(c, Snd::snd_pie_hit, 0.9, 0.2);
}
