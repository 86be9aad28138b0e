// obj_flame2 Create: the values of a flame puff and an age counter.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame2_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1.5);
    c.At(2);
    Set(c, V::timey, 0);
    c.At(3);
    Set(c, V::z, 31);
    c.At(4);
    Set(c, V::drop, Random(c, 2));
    c.At(5);
    Set(c, V::tex, Model(V::tex_flame));
    c.At(6);
    Set(c, V::sz, 0);
}
