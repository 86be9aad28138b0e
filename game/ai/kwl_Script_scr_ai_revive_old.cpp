// scr_ai_revive_old: the plainer revive tick that came before scr_ai_revive
// (0.17 a tick, half health back, no superpowers, no heal of the reviver,
// and a downed reviver still works). Nothing in the game calls it.
#include "game/ai/ai_common.h"

using namespace kwl;
using namespace ai;

RValue& kwl_Script_scr_ai_revive_old(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_ai_revive_old");
    Value_Clear(&result);
    result = Value_Real(0);
    c.At(1);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!DownedWithinReach(c)) continue;
        Set(c, V::revive, Get(c, V::revive) + Val(0.17));
        const Val emitter = Get(c, V::sfx_p_2);
        if (!Lt(Get(c, V::revive).real(), 1)) {
            CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {String(Get(c, V::player_id))});
            const double pitch = Random(c, 0.7);
            CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, Val(pitch + 0.3)});
            CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"),
                        {emitter, Val(Snd::snd_player_revive_final), Val(0), Val(0)});
            Set(c, V::hp, Get(c, V::max_hp) / Val(2));
            Set(c, V::dead, 0);
            Set(c, V::revive, 0);
            if (Is(Get(c, V::ai_trytorevive), 1)) Set(c, V::ai_trytorevive, 0);
        } else {
            CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, Val(1) + Val(2) * Get(c, V::revive)});
            CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Val(Snd::snd_player_revive), Val(0), Val(0)});
        }
    }
    return result;
}
