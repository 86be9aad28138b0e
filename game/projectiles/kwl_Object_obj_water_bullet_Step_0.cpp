// obj_water_bullet Step: a ballistic arc; on the ground it splashes when fast, brakes, flattens and fades.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_water_bullet_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    if (Gt(Get(c, V::z).real(), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.025));
        Set(c, V::z, Get(c, V::z) + Val(7) * Get(c, V::drop));
    } else {
        c.At(3);
        if (Is(Get(c, V::is_soda), 0) && Gt(GetB(c, KWL_BVAR("phy_speed")).real(), 2.5) &&
            !Gt(InstanceNumber(c, Obj::obj_waterspatter), 35))
            InstanceCreate(c, X(c), Y(c), Obj::obj_waterspatter);
        Set(c, V::z, 0);
        if (Gt(Get(c, V::fd).real(), 0.1)) Set(c, V::fd, Get(c, V::fd) - Val(0.05));
        c.At(4);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), GetB(c, KWL_BVAR("phy_linear_velocity_x")) * Val(0.25));
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), GetB(c, KWL_BVAR("phy_linear_velocity_y")) * Val(0.25));
        SetAlpha(c, Alpha(c) - 0.15);
    }
    c.At(5);
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
