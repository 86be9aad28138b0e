// obj_trumpetcircle Step: ages (ends in its 35th unpaused step, which
// still moves it), flies along dir and widens.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_trumpetcircle_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    if (Lt(Get(c, V::born_fd).real(), 1))
        Set(c, V::born_fd, Get(c, V::born_fd) + Val(0.03));
    else
        InstanceDestroy(c);
    c.At(3);
    const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
    c.At(4);
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(spd, dir));
    c.At(5);
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(spd, dir));
    c.At(6);
    const double x = X(c), y = Y(c), fd = Get(c, V::born_fd).real(), rad = Get(c, V::rad).real();
    c.At(7);
    const double xs = GetB(c, KWL_BVAR("image_xscale")).real(), ys = GetB(c, KWL_BVAR("image_yscale")).real();
    c.At(8);
    Set(c, V::x1, x - rad * xs * fd);
    c.At(9);
    Set(c, V::x2, x + rad * xs * fd);
    c.At(10);
    Set(c, V::y1, y - rad * ys * fd);
    c.At(11);
    Set(c, V::y2, y + rad * ys * fd);
}
