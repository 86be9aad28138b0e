// obj_potato Step: the lob, its spin growing; back on the ground it bursts.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_potato_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    if (Gt(Lobbed_Z(c), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.06));
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(6));
        SetB(c, KWL_BVAR("phy_angular_velocity"), GetB(c, KWL_BVAR("phy_angular_velocity")) * Val(1.01));
    } else {
        c.At(2);
        Set(c, V::z, 0);
        InstanceDestroy(c);
    }
}
