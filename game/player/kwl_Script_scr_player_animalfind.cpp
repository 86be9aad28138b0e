// scr_player_animalfind: moves the player on to the next character no one
// holds (skipped candidates are cleared on the way), then rebuilds the taken
// flags from every player's character through the model assignment.
#include <cmath>

#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

RValue& kwl_Script_scr_player_animalfind(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_player_animalchoose, {});
    c.At(1);
    const double count = std::trunc(Num(GetOf(Obj::obj_ctrl, V::animal_choose_number)));
    for (double pass = 0; pass < count; ++pass) {
        const ArrayIndex candidate = ArrayIndex_Make(0, Int(GetOf(Obj::obj_ctrl, V::animal_choose_goto_ctrl)));
        if (!Is(GetOf(Obj::obj_ctrl, V::animal_taken, candidate), 1)) continue;
        SetOn(Obj::obj_ctrl, V::animal_taken, Val(0), candidate);
        Set(c, V::animal_choose, Get(c, V::animal_choose_goto));
        CallScript(c, Scr::scr_player_animalchoose, {});
    }
    c.At(2);
    for (Set(c, V::i, 1); Lt(Num(c, V::i), Num(GetOf(Obj::obj_ctrl, V::animal_choose_number)) + 1);
         Set(c, V::i, Get(c, V::i) + Val(1)))
        SetOn(Obj::obj_ctrl, V::animal_taken, Val(0), ArrayIndex_Make(0, Int(Get(c, V::i))));
    c.At(3);
    Set(c, V::animal_choose, Get(c, V::animal_choose_goto));
    CallScript(c, Scr::scr_player_assign_models, {});
    return ReturnZero(result);
}
