// obj_mortarshell with obj_house1: explodes on a house when the overlap begins at most 100 high.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_mortarshell_Collision_52(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(Get(c, V::z).real(), 100)) InstanceDestroy(c);
}
