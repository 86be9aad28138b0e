// obj_slingrock Step_0: arcs down, then slides to rest and fades on the ground.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_slingrock_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    if (Gt(Get(c, V::z).real(), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.05));
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(6));
    } else {
        Set(c, V::z, 0);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), GetB(c, KWL_BVAR("phy_linear_velocity_x")) * Val(0.9));
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), GetB(c, KWL_BVAR("phy_linear_velocity_y")) * Val(0.9));
        SetAlpha(c, Alpha(c) - 0.08);
    }
    c.At(3);
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    c.At(4);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
