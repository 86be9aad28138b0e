// obj_flagpole Step: the flag's swing and stretch ease toward their limits
// and turn back there; it is hoisted in full day and lowered otherwise.
// Nothing moves while paused.
#include "game/scenery/scenery_props.h"

using namespace kwl;

namespace {

// One wave: value eases toward the direction's limit at rate, and the
// direction turns (without a move) once the limit is reached.
void Wave(Ctx& c, VariableId value, VariableId direction, double rate)
{
    static Builtin& lerp = KWL_BUILTIN("lerp");
    if (Is(Get(c, direction), 1)) {
        if (Lt(GetReal(c, value), 1))
            Set(c, value, CallBuiltin(c, lerp, {Get(c, value), 1, rate}));
        else
            Set(c, direction, Get(c, direction) * Val(-1));
    } else if (Is(Get(c, direction), -1)) {
        if (Gt(GetReal(c, value), -1))
            Set(c, value, CallBuiltin(c, lerp, {Get(c, value), -1, rate}));
        else
            Set(c, direction, Get(c, direction) * Val(-1));
    }
}

}  // namespace

void kwl_Object_obj_flagpole_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    Wave(c, V::sz, V::pulse, 0.1);
    c.At(2);
    Wave(c, V::sz2, V::pulse2, 0.22);
    c.At(3);
    const double target = Is(GetOf(Obj::obj_ctrl, V::day_var), 1) ? 0 : 1;
    Set(c, V::flag_rise, CallBuiltin(c, KWL_BUILTIN("lerp"), {Get(c, V::flag_rise), target, 0.02}));
}
