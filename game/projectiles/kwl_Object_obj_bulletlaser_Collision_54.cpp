// obj_bulletlaser Collision_54: the first wall contact stops it.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_bulletlaser_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_WallHit(c, 0.5);
}
