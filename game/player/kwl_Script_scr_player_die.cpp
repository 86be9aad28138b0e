// scr_player_die: the player it runs on goes down. It loses its weapon and
// is tossed up; then either the match goes on (someone else stands: the
// downed notice, the downed sound, BURRITO DINNER's blast) or it is lost
// (nobody else stands: the time survived, the tickets, the defeat sounds and
// the end-of-match screen). Callers call it once for a player still up.
#include <cmath>

#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

namespace {

constexpr int32_t BurritoDinner = 21;

void MatchGoesOn(Ctx& c)
{
    c.At(10);
    SetOn(Obj::obj_ctrl, V::just_downed_fd, 1);
    SetOn(Obj::obj_ctrl, V::just_downed_plyr, Get(c, V::player_id));
    c.At(11);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("audio_is_playing"), {Val(Snd::snd_player_dead)}))) {
        const Val sfx5 = GetOf(Obj::obj_ctrl, V::sfx5);
        EmitterPitch(c, sfx5, 1);
        PlayOn(c, sfx5, Snd::snd_player_dead, 0);
    }
    c.At(12);
    if (Is(c, V::ai_on, 0) && Is(GetGlobal(V::is_ps4), 1)) {
        const Val pad = Get(c, V::controller_id);
        PlayOn(c, GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, Int(pad))), Snd::snd_player_dead, 1);
    }
    c.At(13);
    if (DreamActive(BurritoDinner)) {
        Blast(c, Obj::obj_explosion, 75);
        Blast(c, Obj::obj_implosion, 60);
        CallScript(c, Scr::scr_explode_dmg, {Val(6), Val(90), Val(35)});
        BlastSound(c);
    }
}

void RecordTimeLasted(Ctx& c)
{
    const Val timer = GetGlobal(V::game_timer);
    SetOn(Obj::obj_ctrlp, V::stat_timelasted, timer);
    const double minutes = std::floor(Num(timer) / 60 / 60);
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_minutes, minutes);
    // Whole seconds played, less the whole minutes.
    const double seconds = double(int64_t(Num(timer) / 60)) - minutes * 60;
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_seconds, seconds);
    Val secondsText = String(GetOf(Obj::obj_ctrlp, V::stat_timelasted_seconds));
    if (Int(CallBuiltin(c, KWL_BUILTIN("string_length"), {secondsText})) == 1) {
        secondsText = CallBuiltin(c, KWL_BUILTIN("string_insert"), {Val("0"), secondsText, Val(1)});
        SetOn(Obj::obj_ctrlp, V::stat_timelasted_seconds, secondsText);
    }
    const Val formatted = String(GetOf(Obj::obj_ctrlp, V::stat_timelasted_minutes)) + Val(":") +
                          String(GetOf(Obj::obj_ctrlp, V::stat_timelasted_seconds));
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_formatted, formatted);
}

void MatchIsLost(Ctx& c)
{
    c.At(20);
    if (Is(GetOf(Obj::obj_ctrlp, V::stat_timelasted), 0)) RecordTimeLasted(c);
    c.At(21);
    if (Is(GetGlobal(V::difficulty_level), 2))
        SetOn(Obj::obj_ctrl, V::ticket_total_reward, GetOf(Obj::obj_ctrl, V::ticket_base_reward));
    else
        SetOn(Obj::obj_ctrl, V::ticket_total_reward, 0);
    c.At(22);
    const Val music = GetOf(Obj::obj_ctrl, V::sfx_music);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {music, Val(0.18 * Num(GetGlobal(V::option_musictog)))});
    EmitterPitch(c, music, 0.8);
    c.At(23);
    const Val sfx5 = GetOf(Obj::obj_ctrl, V::sfx5);
    EmitterPitch(c, sfx5, 1);
    PlayOn(c, sfx5, Snd::snd_scream3, 0);
    PlayOn(c, sfx5, Snd::snd_scaryplorm, 0);
    PlayOn(c, sfx5, Snd::snd_deathjingle, 0);
    c.At(24);
    if (!IsSet(GetGlobal(V::capturemode)) &&
        !IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Val(Obj::obj_endgamemenu)})))
        InstanceCreate(c, 0, 0, Obj::obj_endgamemenu);
}

// The match step counts the living players once a step, so when several go
// down in one step (V, or one blast) every one of them still reads a count
// above 1 and the match would stand still with nobody left to revive
// anyone. The last of them, finding its teammates all down, loses the match.
bool TeammatesAllDown(Ctx& c)
{
    int32_t others = 0, up = 0;
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (c.self == c.other) continue;
        ++others;
        if (Is(c, V::dead, 0)) ++up;
    }
    return others > 0 && up == 0;
}

}  // namespace

RValue& kwl_Script_scr_player_die(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::weapon, 0);
    Set(c, V::current_ammo, 0);
    Set(c, V::current_ammo_max, 1);
    Set(c, V::dead, 1);
    Set(c, V::revive, 0);
    Set(c, V::z, 1);
    Set(c, V::dropspd, 10);
    SetAlarm(c, 6, 70);
    Set(c, V::stat_downs, Get(c, V::stat_downs) + Val(1));
    Set(c, V::laserbursting, 0);
    Set(c, V::footballcharging, 0);
    Set(c, V::footballcharge_delay, 0);
    c.At(2);
    InstanceCreate(c, 0, 0, Obj::obj_statichud);
    SetOn(Obj::obj_ctrl, V::screenshake, 1);
    c.At(3);
    if (Above(GetGlobal(V::players_alive), 1) && !TeammatesAllDown(c))
        MatchGoesOn(c);
    else
        MatchIsLost(c);
    c.At(30);
    if (Is(c, V::ai_on, 0)) {
        Vibrate(c, Get(c, V::controller_id), 0.75);
        SetAlarm(c, 0, 24);
    }
    return ReturnZero(result);
}
