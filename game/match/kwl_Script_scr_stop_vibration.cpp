// scr_stop_vibration: stops both motors of every gamepad.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_stop_vibration(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    for (int32_t pad = 0; pad <= 3; ++pad)
        CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {Val(pad), Val(0), Val(0)});
    return result;
}
