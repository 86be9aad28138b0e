// obj_fastball with obj_enemy: the first live enemy struck armed is hurt, set
// on fire and knocked back hard; the gated hurt cry.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_fastball_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::dead), 0) || Lt(Get(c, V::z).real(), 0) || !Is(Get(c, V::hit), 0)) return;
    Set(c, V::hit, 1);
    c.At(3);
    Lob_StrikeEnemy(c, Val(SuperpowerActive(35) ? 9 : 6), 3200, V::onfire);
    c.At(4);
    Enemy_HurtSound(c);
}
