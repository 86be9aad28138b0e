// scr_waveend: closes the current wave where self stands (the last enemy, or
// obj_ctrl for the skip cheat): the closing sound and bursts, every player
// sparkles, the wave's tickets, the boss waves beaten, the pause between
// waves, the first-boss achievement and, after the fourth boss wave, victory.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_waveend(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound"), {Snd::snd_PortalClose2, 0, 0});
    c.At(2);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!Is(Get(c, V::ai_on), 0) || !Is(GetGlobal(V::is_ps4), 1)) continue;
        const Val pad = GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, Get(c, V::controller_id).i32()));
        PlayOn(c, pad, Snd::snd_PortalClose2, 1);
    }
    c.At(3);
    Wave_ClosingBursts(c);
    for (int32_t i = 0; i < 25; ++i) {
        c.At(5);
        const Val sparkle = InstanceCreate(c, X(c), Y(c), Obj::obj_superarrow_fx2);
        SetOn(sparkle.i32(), V::spd, Random(c, 8) + Val(8));
        SetOn(sparkle.i32(), V::scl, Random(c, 2) + Val(3));
        SetOn(sparkle.i32(), V::fd_spd, 0.02);
    }
    c.At(6);
    SetOn(Obj::obj_player, V::super, 1);
    c.At(7);
    CallScript(c, Scr::scr_waveend_tickets, {});
    c.At(8);
    const Val difficulty = GetGlobal(V::difficulty_level);
    if (Is(difficulty, 1) && !Is(GetOf(Obj::obj_ctrl, V::is_boss_wave), 0))
        SetOn(Obj::obj_ctrl, V::boss_waves_beat, GetOf(Obj::obj_ctrl, V::boss_waves_beat) + Val(1));
    c.At(9);
    SetOn(Obj::obj_ctrl, V::screenshake, 1);
    SetOn(Obj::obj_ctrl, V::in_between_waves, 1);
    SetOn(Obj::obj_ctrl, V::waveend_delay, 180);
    c.At(10);
    const Val beaten = GetOf(Obj::obj_ctrl, V::boss_waves_beat);
    if (Is(beaten, 1)) {
        Val downs(0);
        for (VariableId slot : {V::player1isme, V::player2isme, V::player3isme, V::player4isme})
            downs = downs + GetOf(GetGlobal(slot).i32(), V::stat_downs);
        if (Is(downs, 0) && Is(difficulty, 2)) CallScript(c, Scr::scr_ach_complete, {14});
    }
    c.At(11);
    if (Is(beaten, 4)) {
        SetOn(Obj::obj_ctrl, V::game_won, 1);
        SetOn(Obj::obj_ctrl, V::game_won_end_delay, 300);
        InstanceCreate(c, X(c), Y(c), Obj::obj_gameendfx);
        SetOn(Obj::obj_ctrl, V::day_dir, GetOf(Obj::obj_ctrl, V::day_dir) * Val(-1));
        SetOn(Obj::obj_ctrl, V::day_change, 1);
        if (Is(difficulty, 1))
            CallScript(c, Scr::scr_ach_complete, {4});
        else if (Is(difficulty, 2))
            CallScript(c, Scr::scr_ach_complete, {5});
    }
    return result;
}
