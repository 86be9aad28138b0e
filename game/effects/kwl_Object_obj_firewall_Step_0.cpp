// obj_firewall Step: grows over 80 steps, narrows and lowers over its life
// (ends on its 334th unpaused step), and pulses its flames.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_firewall_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    if (Lt(Get(c, V::born_fd).real(), 1)) Set(c, V::born_fd, Get(c, V::born_fd) + Val(0.0125));
    c.At(3);
    SetB(c, KWL_BVAR("image_yscale"), GetB(c, KWL_BVAR("image_yscale")) - Val(0.003));
    c.At(4);
    if (!Gt(GetB(c, KWL_BVAR("image_yscale")).real(), 0)) InstanceDestroy(c);
    c.At(5);
    const double x = X(c), y = Y(c), fd = Get(c, V::born_fd).real();
    c.At(6);
    const double xs = GetB(c, KWL_BVAR("image_xscale")).real(), ys = GetB(c, KWL_BVAR("image_yscale")).real();
    c.At(7);
    Set(c, V::x1, x);
    c.At(8);
    Set(c, V::x2, x + 64 * xs * fd);
    c.At(9);
    Set(c, V::y1, y - 12 * ys * fd);
    c.At(10);
    Set(c, V::y2, y + 12 * ys * fd);
    c.At(11);
    const Val pulse = Get(c, V::pulse);
    c.At(12);
    if (Is(pulse, 1)) {
        if (Lt(Get(c, V::sz).real(), 1))
            Set(c, V::sz, Get(c, V::sz) + Val(0.0125));
        else
            Set(c, V::pulse, -1);
    } else if (Is(pulse, -1)) {
        if (Gt(Get(c, V::sz).real(), 0.5))
            Set(c, V::sz, Get(c, V::sz) - Val(0.0125));
        else
            Set(c, V::pulse, 1);
    }
}
