// obj_toast with obj_wall: at z >= 0 disarmed, life capped at 0.7.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_toast_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lt(Get(c, V::z).real(), 0)) return;
    c.At(2);
    Set(c, V::hit, 1);
    c.At(3);
    Lob_CapFd(c, 0.7);
}
