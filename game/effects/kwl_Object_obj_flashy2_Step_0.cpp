// obj_flashy2 Step: ages and rises, then wanders on along rot while its
// speed runs down (past 0 it drifts backwards).
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy2_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Effect_AgeAndRise(c, 2)) return;
    c.At(2);
    const Val turn = Random(c, 2);
    c.At(3);
    Set(c, V::rot, Get(c, V::rot) + (turn - Val(1)) * Val(3));
    c.At(4);
    Set(c, V::spd, Get(c, V::spd) - Val(0.02));
    c.At(5);
    const double spd = Get(c, V::spd).real(), rot = Get(c, V::rot).real();
    c.At(6);
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(spd, rot));
    c.At(7);
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(spd, rot));
}
