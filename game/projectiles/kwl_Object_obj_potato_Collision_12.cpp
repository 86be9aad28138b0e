// obj_potato with obj_enemy: bursts at any height.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_potato_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceDestroy(c);
}
