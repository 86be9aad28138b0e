// scr_Define_Path: a route over the AI grid from self to the point that
// follows the living players, into self's my_path; says on the debug output
// whether one was found. The game never builds that grid, so it is dormant.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

void Say(Ctx& c, const char* text)
{
    const Val now = GetB(c, KWL_BVAR("current_time"));
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {Val(text) + String(now)});
}

}  // namespace

RValue& kwl_Script_scr_Define_Path(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_Define_Path");
    Value_Clear(&result);
    result = Value_Real(0);
    c.At(1);
    const Val startX = GetB(c, KWL_BVAR("x"));
    c.At(2);
    const Val startY = GetB(c, KWL_BVAR("y"));
    c.At(3);
    const Val goalX = GetOf(Obj::obj_ctrl, V::xaliveAVG);
    c.At(4);
    const Val goalY = GetOf(Obj::obj_ctrl, V::yaliveAVG);
    c.At(5);
    // The match never builds the grid: without one there is no route.
    const Val grid = GetGlobal(V::AI_grid);
    c.At(6);
    const uint32_t kind = grid.kind();
    c.At(7);
    const bool haveGrid = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64;
    c.At(8);
    const Val found = haveGrid ? CallBuiltin(c, KWL_BUILTIN("mp_grid_path"),
                                             {grid, Get(c, V::my_path), startX, startY, goalX, goalY, Val(1)})
                               : Val(0);
    c.At(9);
    if (IsTrue(found)) {
        CallBuiltin(c, KWL_BUILTIN("path_set_kind"), {Get(c, V::my_path), Val(0)});
        Say(c, "yes yes path. ");
        result = Value_Real(1);
    } else {
        Say(c, "NO PATH!! ");
    }
    return result;
}
