// scr_waveend_tickets: pays the tickets of the wave just beaten, on NORMAL
// only: the balance and the match's tally grow, the ticket panel and the
// challenge panel start, and a boss wave counts as beaten. On EASY nothing
// changes. Runs with the match controller as self.
#include "game/content/unstated_values.h"
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_waveend_tickets(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (!Eq(GetGlobal(V::difficulty_level), Val(2))) return result;
    const double reward = UnstatedValues::TicketsPerWave;
    c.At(1);
    SetOn(Obj::obj_ctrl, V::tix_add_value, reward);
    SetGlobal(V::tickets_total, GetGlobal(V::tickets_total) + Val(reward));
    SetOn(Obj::obj_ctrl, V::ticket_base_reward, GetOf(Obj::obj_ctrl, V::ticket_base_reward) + Val(reward));
    c.At(4);
    SetOn(Obj::obj_ctrl, V::tix_fd, 1);
    SetOn(Obj::obj_ctrl, V::challenge_justcompleted_fd3, 1);
    c.At(6);
    if (!Eq(GetOf(Obj::obj_ctrl, V::is_boss_wave), Val(0)))
        SetOn(Obj::obj_ctrl, V::boss_waves_beat, GetOf(Obj::obj_ctrl, V::boss_waves_beat) + Val(1));
    return result;
}
