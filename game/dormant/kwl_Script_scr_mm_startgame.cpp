// scr_mm_startgame: the older match start; every main menu asks for the room
// of its chosen map (the menu's Step makes the same choice itself now).
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

RValue& kwl_Script_scr_mm_startgame(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_mm_startgame");
    ReturnZero(result);
    c.At(1);
    static const struct {
        double level;
        int32_t room;
    } maps[] = {{1, Rm::room0}, {2, Rm::rm_forest}, {3, Rm::rm_recess}, {4, Rm::rm_void}, {99, Rm::rm_test}};
    c.At(2);
    for (With w(c, Obj::obj_mm); w; w.Next()) {
        int32_t room = Rm::room0;  // no map chosen, or one the menu does not know
        for (const auto& m : maps) {
            if (!EqNumber(Get(c, V::level_selected), m.level)) continue;
            room = m.room;
            break;
        }
        CallBuiltin(c, KWL_BUILTIN("room_goto"), {room});
    }
    return result;
}
