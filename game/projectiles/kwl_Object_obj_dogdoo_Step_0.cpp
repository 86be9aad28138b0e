// obj_dogdoo Step: falls, then lies still as a mine; after 900 steps it sinks and fades.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Lobbed_Add(c, V::timey, 1);
    if (Gt(Lobbed_Z(c), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.1));
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(4));
    } else {
        // Stopped again every step: a lying dropping that was pushed stays put.
        c.At(3);
        Set(c, V::z, 0);
        Set(c, V::drop, 0);
        Lobbed_StopVelocity(c);
        SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
    }
    c.At(4);
    if (Gt(Get(c, V::timey).real(), 900)) SetAlpha(c, Alpha(c) - 0.05);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
