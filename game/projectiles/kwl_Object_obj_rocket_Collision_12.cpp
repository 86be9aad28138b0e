// obj_rocket with obj_enemy: the hurt cry unless it struck a wall before, then it explodes.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::hit), 0)) Enemy_HurtSound(c);
    c.At(2);
    InstanceDestroy(c);
}
