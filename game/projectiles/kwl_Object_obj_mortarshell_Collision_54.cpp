// obj_mortarshell with obj_wall: explodes on a wall when the overlap begins at most 30 high.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_mortarshell_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(Get(c, V::z).real(), 30)) InstanceDestroy(c);
}
