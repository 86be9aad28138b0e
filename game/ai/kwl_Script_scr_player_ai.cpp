// scr_player_ai: one step of a bot playing a player slot. Its memory lives in
// the player's own variables; the sections below run in the order the
// step gives them, each seeing what the earlier ones wrote.
#include "game/ai/ai_common.h"

using namespace kwl;
using namespace ai;

RValue& kwl_Script_scr_player_ai(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_player_ai");
    Value_Clear(&result);
    result = Value_Real(0);
    // A downed bot does nothing; nor do bots while the tutorial holds them.
    c.At(3);
    if (!Is(Get(c, V::dead), 0)) return result;
    c.At(4);
    if (!Is(GetOf(Obj::obj_ctrl, V::tutorial_over), 1) && !Is(GetOf(Obj::obj_ctrl, V::tutorial_ai_on), 1))
        return result;
    c.At(15);
    if (Is(Get(c, V::ai_mode), 1)) MoveWithGroup(c);
    ApproachRevive(c);
    TurnBody(c);
    c.At(168);
    if (Is(Get(c, V::weapon), 0)) {
        FetchWeapon(c);
    } else {
        c.At(300);
        Set(c, V::ai_mode, 1);
    }
    Fight(c);
    return result;
}
