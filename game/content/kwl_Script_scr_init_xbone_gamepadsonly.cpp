// scr_init_xbone_gamepadsonly: the console's signed-in users and their ids
// (global xb_user and xb_uid by user number). The platform reports no users
// here, so the loop runs no time.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_init_xbone_gamepadsonly(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    for (int32_t n = 0; Lt(double(n), CallBuiltin(c, KWL_BUILTIN("xboxone_get_user_count"), {}).real()); ++n) {
        c.At(2);
        SetGlobal(V::xb_user, 0, n, CallBuiltin(c, KWL_BUILTIN("xboxone_get_user"), {n}));
        SetGlobal(V::xb_uid, 0, n, CallBuiltin(c, KWL_BUILTIN("xboxone_user_id_for_user"), {GetGlobal(V::xb_user, 0, n)}));
    }
    return result;
}
