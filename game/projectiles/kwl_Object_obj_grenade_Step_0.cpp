// obj_grenade Step: the lob along dir, halted on the ground; the fuse burns
// and its end destroys the grenade (the explosion is its Destroy).
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_grenade_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    if (Lt(Get(c, V::z).real(), 0)) {
        Set(c, V::z, 0);
        Set(c, V::spd, 0);
    } else {
        c.At(2);
        Set(c, V::z, Get(c, V::z) + Val(4) * Get(c, V::drop));
        Set(c, V::drop, Get(c, V::drop) - Val(0.075));
        const double step = Get(c, V::spd).real() / 28;
        const double dir = Get(c, V::dir).real();
        SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(step, dir));
        SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(step, dir));
    }
    c.At(3);
    Set(c, V::fuse, Get(c, V::fuse) - Val(1));
    if (!Gt(Get(c, V::fuse).real(), 0)) InstanceDestroy(c);
}
