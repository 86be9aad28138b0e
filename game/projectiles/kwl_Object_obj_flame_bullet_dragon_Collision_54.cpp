// obj_flame_bullet_dragon with obj_wall: thrown back at half speed with at
// most 8 steps of life left.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_dragon_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Gt(Alpha(c), 1)) SetAlpha(c, 1);
    c.At(2);
    Lobbed_ScaleVelocity(c, -0.5);
}
