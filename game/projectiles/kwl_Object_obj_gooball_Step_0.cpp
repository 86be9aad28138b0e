// obj_gooball Step: bursts once below the ground, else flies its arc along
// dir; the fuse bursts it wherever it is.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_gooball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    const bool landed = Lt(Get(c, V::z).real(), 0);
    if (landed) {
        Set(c, V::z, 0);
        Set(c, V::spd, 0);
        InstanceDestroy(c);
    } else {
        c.At(2);
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(3));
        Set(c, V::drop, Get(c, V::drop) - Val(0.08));
        Set(c, V::time, Get(c, V::time) + Val(1));
        const double step = Get(c, V::spd).real() / 58;
        const double dir = Get(c, V::dir).real();
        SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(step, dir));
        SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(step, dir));
    }
    c.At(3);
    Set(c, V::fuse, Get(c, V::fuse) - Val(1));
    // A ball already burst this step is not burst again.
    if (!Gt(Get(c, V::fuse).real(), 0) && !landed) InstanceDestroy(c);
}
