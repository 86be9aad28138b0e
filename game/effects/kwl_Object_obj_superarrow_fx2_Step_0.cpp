// obj_superarrow_fx2 Step: slows, shrinks, flies, ages, and decides once per
// unpaused step whether and how large it shows.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx2_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    Set(c, V::spd, Get(c, V::spd) - Val(0.025));
    c.At(3);
    Set(c, V::scl, Get(c, V::scl) - Val(0.005));
    c.At(4);
    const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
    c.At(5);
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(spd, dir));
    c.At(6);
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(spd, dir));
    c.At(7);
    Set(c, V::fd, Get(c, V::fd) - Get(c, V::fd_spd));
    c.At(8);
    if (!Gt(Get(c, V::fd).real(), 0)) InstanceDestroy(c);
    c.At(9);
    Set(c, V::rando_var, Random(c, 1));
    c.At(10);
    if (Effect_SparkShows(c)) {
        Set(c, V::do_draw, 1);
        Set(c, V::draw_scl, Get(c, V::scl) + Get(c, V::rando_var) * Val(4) * Get(c, V::fd));
        Effect_SparkColour(c);
    } else {
        Set(c, V::do_draw, 0);
    }
}
