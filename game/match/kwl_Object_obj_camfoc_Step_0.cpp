// obj_camfoc Step: glides toward its player and hands its position to the
// controller by that player's pad (x1/y1 .. x4/y4). No room uses it.
#include "game/match/camera_focus.h"

using namespace match;

void kwl_Object_obj_camfoc_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    const int32_t target = Get(c, V::player_id).i32();
    c.At(3);
    FocusGlide(c, GetOfB(target, VarX()), GetOfB(target, VarY()), 0.075);
    c.At(4);
    const VariableId xs[4] = {V::x1, V::x2, V::x3, V::x4};
    c.At(5);
    const VariableId ys[4] = {V::y1, V::y2, V::y3, V::y4};
    c.At(6);
    const Val pad = GetOf(target, V::controller_id);
    c.At(7);
    for (int32_t k = 0; k <= 3; ++k) {
        if (!EqN(pad, k)) continue;
        SetOn(Obj::obj_ctrl, xs[k], BGet(c, VarX()));
        SetOn(Obj::obj_ctrl, ys[k], BGet(c, VarY()));
    }
    c.At(8);
    const bool held = IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check"), {Val(0), Val(32771)}));
    c.At(9);
    if (EqN(Get(c, V::shake), 1) || held) FocusJitter(c);
}
