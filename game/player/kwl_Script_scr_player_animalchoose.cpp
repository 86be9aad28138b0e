// scr_player_animalchoose: the next character after the player's own, wrapping
// to 2 (1 is the look of a computer-controlled teammate).
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

RValue& kwl_Script_scr_player_animalchoose(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lt(Num(c, V::animal_choose), Num(GetOf(Obj::obj_ctrl, V::animal_choose_number))))
        Set(c, V::animal_choose_goto, Get(c, V::animal_choose) + Val(1));
    else
        Set(c, V::animal_choose_goto, 2);
    c.At(1);
    SetOn(Obj::obj_ctrl, V::animal_choose_goto_ctrl, Get(c, V::animal_choose_goto));
    return ReturnZero(result);
}
