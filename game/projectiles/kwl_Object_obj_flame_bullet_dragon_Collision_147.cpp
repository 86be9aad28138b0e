// obj_flame_bullet_dragon with obj_boombox: a quarter second of its play burnt; none left ends it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_dragon_Collision_147(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With w(c, Lobbed_OtherId(c)); w; w.Next()) {
        Set(c, V::timer, Get(c, V::timer) - Val(15));
        if (!Gt(Get(c, V::timer).real(), 0)) InstanceDestroy(c);
    }
}
