// obj_gumball Step: a parabola down to the ground; it fades only once there.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_gumball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    if (Gt(Get(c, V::z).real(), 0)) {
        Set(c, V::z, Get(c, V::z) - Val(4) * Get(c, V::drop));
        Set(c, V::drop, Get(c, V::drop) + Val(0.04));
    } else {
        c.At(3);
        Set(c, V::z, 0);
        SetAlpha(c, Alpha(c) - 0.1);
    }
    c.At(4);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
