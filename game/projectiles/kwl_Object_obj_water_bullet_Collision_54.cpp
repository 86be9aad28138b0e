// obj_water_bullet with obj_wall: bounces on with little life left; it is not spent.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_water_bullet_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.5);
}
