// obj_sodacan Step: the arc; on the ground it slides to a stop and spins up, then fades.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Lobbed_Add(c, V::timey, 1);
    const double life = 60 * Get(c, V::charge).real();
    if (Gt(Lobbed_Z(c), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.1));
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(3));
    } else {
        c.At(3);
        Set(c, V::z, 0);
        Set(c, V::drop, 0);
        Lobbed_ScaleVelocity(c, 0.92);
        if (Lt(Get(c, V::timey).real(), life)) Lobbed_AngularImpulse(c, Val(0.2) + Get(c, V::timey) * Val(0.001));
    }
    c.At(4);
    if (Gt(Get(c, V::timey).real(), life)) SetAlpha(c, Alpha(c) - 0.05);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
