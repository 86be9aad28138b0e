// obj_flame Create: a puff at full glow, rising at a random rate, from nothing.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1.5);
    c.At(2);
    Set(c, V::z, 31);
    c.At(3);
    Set(c, V::drop, Random(c, 2));
    c.At(4);
    Set(c, V::tex, Model(V::tex_flame));
    c.At(5);
    Set(c, V::sz, 0);
}
