// obj_grenade Create: a one-second fuse, a lob from 32 high, standing still.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_grenade_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::fuse, 60);
    Set(c, V::z, 32);
    Set(c, V::drop, 0.75);
    Set(c, V::dir, 0);
    Set(c, V::spd, 0);
}
