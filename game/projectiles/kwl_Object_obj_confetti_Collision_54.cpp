// obj_confetti with obj_wall: the first wall contact spends it and leaves little life.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_confetti_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_WallHit(c, 0.5);
}
