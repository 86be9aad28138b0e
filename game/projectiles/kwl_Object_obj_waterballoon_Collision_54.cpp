// obj_waterballoon with obj_wall: bursts at its height.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_waterballoon_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceDestroy(c);
}
