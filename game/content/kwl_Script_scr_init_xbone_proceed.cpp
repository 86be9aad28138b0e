// scr_init_xbone_proceed: after the first console sign-in, sets up the
// platform user in global.active_user (statistics, presence in the main menu,
// gamer picture, display name, the user the saves belong to), reloads that
// user's save and gives the signing pad player slot 1.
#include "game/content/unstated_values.h"
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_init_xbone_proceed(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"proceeding"});
    const Val user = GetGlobal(V::active_user);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("xboxone_stats_setup"), {user, UnstatedValues::XboxServiceConfigId});
    CallBuiltin(c, KWL_BUILTIN("xboxone_set_rich_presence"), {user, 1, "InMainMenu"});
    CallBuiltin(c, KWL_BUILTIN("xboxone_user_id_for_user"), {user});
    CallBuiltin(c, KWL_BUILTIN("xboxone_generate_player_session_id"), {});
    c.At(6);
    SetGlobal(V::spr_gamerpicture, CallBuiltin(c, KWL_BUILTIN("xboxone_sprite_add_from_gamerpicture"), {user, 64, 32, 32}));
    SetGlobal(V::display_name, CallBuiltin(c, KWL_BUILTIN("xboxone_gamedisplayname_for_user"), {user}));
    CallBuiltin(c, KWL_BUILTIN("xboxone_set_savedata_user"), {user});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"reload save file, user is not default"});
    CallScript(c, Scr::scr_loadsaveexists_ini, {});
    SetGlobal(V::gp_w, 0, GetGlobal(V::playing_index).i32(), 0);
    SetGlobal(V::xbone_inited, 1);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"global.xbone_inited = 1"});
    return result;
}
