// scr_onfire: a burning player sheds a flame on about 15 % of its steps.
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

RValue& kwl_Script_scr_onfire(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val draw = Random(c, 1);
    c.At(2);
    if (Above(draw, 0.85)) InstanceCreate(c, X(c), Y(c), Obj::obj_flame);
    c.At(3);
    return ReturnZero(result);
}
