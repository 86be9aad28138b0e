// obj_endgamemenu Create: the match is over. Scores each slot (revives less
// downs), flags every slot that ties for the best, adds the kills to the
// all-time tally, reports it on the console and saves.
#include <algorithm>

#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;
using namespace ingame;

void kwl_Object_obj_endgamemenu_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    match::SetAlarm(c, 0, 140);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
    c.At(3);
    SetOn(Obj::obj_ctrl, V::just_downed_fd, 0);
    c.At(4);
    for (VariableId v : {V::fd_1, V::fd_2, V::fd_3, V::input_delay}) Set(c, v, 0);
    c.At(5);
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        Set(c, V::gp_can_choose, i, Val(1));
    }
    c.At(6);
    Set(c, V::i, 4);
    c.At(7);
    Set(c, V::go_in, 1);
    c.At(8);
    Set(c, V::sel_which_1, 0);
    c.At(9);
    for (int32_t n = 1; n <= 4; ++n) Set(c, V::plyr_mvp, n, Val(0));
    c.At(10);
    const VariableId players[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
    c.At(11);
    double best = 0;
    c.At(12);
    for (int32_t n = 1; n <= 4; ++n) {
        // Every slot has its player instance for the whole match.
        const int32_t id = GetGlobal(players[n - 1]).i32();
        const double score = Num(GetOf(id, V::stat_revives)) - Num(GetOf(id, V::stat_downs));
        Set(c, V::plyr_score, n, Val(score));
        best = n == 1 ? score : std::max(best, score);
    }
    c.At(13);
    for (int32_t n = 1; n <= 4; ++n)
        if (EqN(Get(c, V::plyr_score, 0, n), best)) Set(c, V::plyr_mvp, n, Val(1));
    c.At(14);
    SetOn(Obj::obj_ctrlp, V::ach_kills_total,
          Num(GetOf(Obj::obj_ctrlp, V::ach_kills_total)) + Num(GetGlobal(V::enemies_killed)));
    c.At(15);
    if (EqN(GetGlobal(V::is_xbone), 1) && EqN(GetGlobal(V::xbone_inited), 1))
        CallBuiltin(c, KWL_BUILTIN("xboxone_fire_event"), {"SiegeKill", GetGlobal(V::xb_active_uid), GetGlobal(V::xb_guid),
                                                           GetOf(Obj::obj_ctrlp, V::ach_kills_total)});
    c.At(16);
    CallScript(c, Scr::scr_savegame_ini, {});
    c.At(17);
    Set(c, V::restart_going, 0);
    c.At(18);
    Set(c, V::mainmenu_going, 0);
    c.At(19);
    Set(c, V::menu_transition_fd, 0);
}
