// obj_flame_bullet Step: grows, drifts and fades; the physics world carries it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    c.At(2);
    Lobbed_Add(c, V::sz, 1);
    c.At(3);
    Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
    c.At(4);
    Projectile_Fade(c, 0.125);
}
