// obj_gooball Create: six seconds of fuse, a lob from 32 high, standing still
// until its thrower sets dir, spd and z.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_gooball_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::fuse, 360);
    Set(c, V::z, 32);
    Set(c, V::drop, 2);
    Set(c, V::dir, 0);
    Set(c, V::spd, 0);
    Set(c, V::time, 0);
    Set(c, V::no_goop, 0);
    SetAlpha(c, 1.5);
}
