// obj_freeze_bullet Collision_54: the first wall contact spends it and leaves little life.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_freeze_bullet_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_WallHit(c, 0.5);
}
