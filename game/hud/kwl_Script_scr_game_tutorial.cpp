// scr_game_tutorial: visits every tutorial instance and does nothing there.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_game_tutorial(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With w(c, Obj::obj_tutorial); w; w.Next()) {
    }
    c.At(2);
    Value_Clear(&result);
    c.At(3);
    result = Value_Real(0);
    return result;
}
