// scr_pathgrid_create: a new, empty path for self, filled by scr_Define_Path
// with a route over the AI grid. Nothing in the game calls it.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_pathgrid_create(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_pathgrid_create");
    Value_Clear(&result);
    result = Value_Real(0);
    c.At(1);
    Set(c, V::my_path, CallBuiltin(c, KWL_BUILTIN("path_add"), {}));
    c.At(2);
    CallScript(c, Scr::scr_Define_Path, {});
    return result;
}
