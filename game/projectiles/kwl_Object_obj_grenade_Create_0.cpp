// obj_grenade Create: a one-second fuse, a lob from 32 high, standing still.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_grenade_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fuse, 60);
    c.At(2);
    Set(c, V::z, 32);
    c.At(3);
    Set(c, V::drop, 0.75);
    c.At(4);
    Set(c, V::dir, 0);
    c.At(5);
    Set(c, V::spd, 0);
}
