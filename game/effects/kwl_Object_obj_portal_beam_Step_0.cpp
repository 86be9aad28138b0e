// obj_portal_beam Step (paused or not): a fresh colour, the size pulse, the
// fade, steering toward its target ever harder, and flight ever faster.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_portal_beam_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val colour = Effect_Choose(c, {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    c.At(2);
    Set(c, V::tex, Effect_Texture(c, colour.i32()));
    c.At(3);
    const Val pulse = Get(c, V::pulse);
    c.At(4);
    if (Is(pulse, 1)) {
        if (Lt(Get(c, V::sz).real(), 1))
            Set(c, V::sz, Get(c, V::sz) + Val(0.05));
        else
            Set(c, V::pulse, pulse * Val(-1));
    } else if (Is(pulse, -1)) {
        if (Gt(Get(c, V::sz).real(), 0.5))
            Set(c, V::sz, Get(c, V::sz) - Val(0.05));
        else
            Set(c, V::pulse, pulse * Val(-1));
    }
    c.At(5);
    SetB(c, KWL_BVAR("image_alpha"), GetB(c, KWL_BVAR("image_alpha")) - Val(0.02));
    c.At(6);
    if (Lt(GetB(c, KWL_BVAR("image_alpha")).real(), 0)) InstanceDestroy(c);
    c.At(7);
    // The aim: the direction and the -5 in single precision, then the random part.
    const int32_t target = Get(c, V::target_player).i32();
    c.At(8);
    const double tx = GetOfB(target, KWL_BVAR("x")).real(), ty = GetOfB(target, KWL_BVAR("y")).real();
    c.At(9);
    const float toward = float(PointDirection(c, X(c), Y(c), tx, ty)) - 5.0f;
    c.At(10);
    const double aim = double(toward) + Random(c, 10).real();
    c.At(11);
    const Val turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"), {Get(c, V::dir), aim});
    c.At(12);
    Set(c, V::dir, Get(c, V::dir) + (Val(0) - turn) * (Get(c, V::timey) * Val(0.01)));
    c.At(13);
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    c.At(14);
    const double length = 10 + Get(c, V::timey).real() * 0.1, dir = Get(c, V::dir).real();
    c.At(15);
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(length, dir));
    c.At(16);
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(length, dir));
}
