// obj_river Step: players wading in the strip lose 8 % of their velocity each
// step, unless FEARLESS (superpower 8) is active.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_river_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val river = GetB(c, KWL_BVAR("id"));
    c.At(2);
    BuiltinVar& vx = KWL_BVAR("phy_linear_velocity_x");
    c.At(3);
    BuiltinVar& vy = KWL_BVAR("phy_linear_velocity_y");
    c.At(4);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {X(c), Y(c), river}))) continue;
        if (!Is(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(8, 2)), 0)) continue;
        SetB(c, vx, GetB(c, vx).real() * 0.92);
        SetB(c, vy, GetB(c, vy).real() * 0.92);
    }
}
