// obj_boomerang with obj_wall: dropped.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_boomerang_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::hit, 1);
}
