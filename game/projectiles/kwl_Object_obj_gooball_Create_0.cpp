// obj_gooball Create: six seconds of fuse, a lob from 32 high, standing still
// until its thrower sets dir, spd and z.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_gooball_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fuse, 360);
    c.At(2);
    Set(c, V::z, 32);
    c.At(3);
    Set(c, V::drop, 2);
    c.At(4);
    Set(c, V::dir, 0);
    c.At(5);
    Set(c, V::spd, 0);
    c.At(6);
    Set(c, V::time, 0);
    c.At(7);
    Set(c, V::no_goop, 0);
    c.At(8);
    SetAlpha(c, 1.5);
}
