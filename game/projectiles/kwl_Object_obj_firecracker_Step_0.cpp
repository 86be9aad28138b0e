// obj_firecracker Step: the arc; on the ground friction while the fuse burns, then a 10-step fade.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_firecracker_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Lobbed_Add(c, V::timey, 1);
    const double t = Get(c, V::timey).real();
    const double fuse = Get(c, V::timey_max).real();
    if (Gt(Lobbed_Z(c), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.2));
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(4));
    } else if (Lt(t, fuse)) {
        c.At(3);
        Set(c, V::z, 0);
        Set(c, V::drop, 0);
        Lobbed_ScaleVelocity(c, 0.96);
    } else if (Gt(t, fuse)) {
        SetAlpha(c, Alpha(c) - 0.1);
    }
    c.At(4);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
