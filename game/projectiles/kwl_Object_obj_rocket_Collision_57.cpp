// obj_rocket with obj_worldbreakable: explodes.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Collision_57(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceDestroy(c);
}
