// obj_toast with obj_enemy: the first live enemy touched armed is hurt, set on
// fire and pushed; the gated hurt cry.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_toast_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::dead), 0) || Lt(Get(c, V::z).real(), 0) || !Is(Get(c, V::hit), 0)) return;
    Set(c, V::hit, 1);
    c.At(3);
    Lob_StrikeEnemy(c, Val(8.5), 2800, V::onfire);
    c.At(4);
    Enemy_HurtSound(c);
}
