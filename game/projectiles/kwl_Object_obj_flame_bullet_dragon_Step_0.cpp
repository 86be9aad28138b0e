// obj_flame_bullet_dragon Step: grows, drifts, ages and fades.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_dragon_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (Projectile_Paused()) return;
    Lobbed_Add(c, V::sz, 2);
    Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
    Lobbed_Add(c, V::timey, 1);
    Projectile_Fade(c, 0.125);
}
