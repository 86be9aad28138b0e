// scr_newgame_ini: resets the progress to a new game (on obj_ctrlp): default
// options, no tickets or records, nothing owned or completed, fresh trackers;
// then the icons and the menu's unlocks follow, and the new save is written.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_newgame_ini(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        c.At(1);
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"new game..."});
        SetGlobal(V::option_mastervolume, 1);
        SetGlobal(V::option_musictog, 1);
        SetGlobal(V::option_skiptut, 0);
        SetGlobal(V::show_ighud, 1);
        SetGlobal(V::gp_type, Eq(GetGlobal(V::is_ps4), Val(1)) ? 2 : 1);
        SetGlobal(V::tickets_total, 0);
        SetGlobal(V::stat_fastest_win_e, 0);
        SetGlobal(V::stat_fastest_win_n, 0);
        c.At(10);
        for (int32_t n = 1; n <= 15; ++n) Set(c, V::shop_item, n, 2, 0);
        for (int32_t n = 1; n <= 14; ++n) Set(c, V::ach_pool, n, 2, 0);
        c.At(12);
        CallScript(c, Scr::scr_ach_tracker_init, {});
        CallScript(c, Scr::scr_iconset_assign, {});
        CallScript(c, Scr::scr_shop_unlockstuff, {});
        CallScript(c, Scr::scr_savegame_ini, {});
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"new game ini wrote"});
    }
    return result;
}
