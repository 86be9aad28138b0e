// obj_trumpetcircle Step: ages (ends in its 35th unpaused step, which
// still moves it), flies along dir and widens.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_trumpetcircle_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (Effect_Paused()) return;
    if (Lt(Get(c, V::born_fd).real(), 1))
        Set(c, V::born_fd, Get(c, V::born_fd) + Val(0.03));
    else
        InstanceDestroy(c);
    const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(spd, dir));
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(spd, dir));
    const double x = X(c), y = Y(c), fd = Get(c, V::born_fd).real(), rad = Get(c, V::rad).real();
    const double xs = GetB(c, KWL_BVAR("image_xscale")).real(), ys = GetB(c, KWL_BVAR("image_yscale")).real();
    Set(c, V::x1, x - rad * xs * fd);
    Set(c, V::x2, x + rad * xs * fd);
    Set(c, V::y1, y - rad * ys * fd);
    Set(c, V::y2, y + rad * ys * fd);
}
