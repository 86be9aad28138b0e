// scr_init_steam_api: global.steam_api is 1 only on a computer whose store
// client is up with its statistics ready; the player's store name, or "you".
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_init_steam_api(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    SetGlobal(V::steam_api, 0);
    c.At(1);
    if (Eq(GetGlobal(V::is_console), Val(0))) {
        if (IsTrue(CallBuiltin(c, KWL_BUILTIN("steam_initialised"), {})) &&
            IsTrue(CallBuiltin(c, KWL_BUILTIN("steam_stats_ready"), {}))) {
            SetGlobal(V::steam_api, 1);
            CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"steam_api ON"});
        } else {
            CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"steam_api OFF"});
        }
    }
    c.At(6);
    if (Eq(GetGlobal(V::steam_api), Val(1)))
        SetGlobal(V::steam_nick, CallBuiltin(c, KWL_BUILTIN("steam_get_persona_name"), {}));
    else
        SetGlobal(V::steam_nick, "you");
    return result;
}
