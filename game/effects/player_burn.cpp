// The burn that fire walls and enemy flames give a player.
#include "game/effects/effects_common.h"

namespace kwl {

void Effect_BurnPlayer(Ctx& c, double damage)
{
    Set(c, V::hurt, 1);
    Set(c, V::hp, Get(c, V::hp) - Val(damage));
    Set(c, V::onfire, 1);
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
    if (!Gt(Get(c, V::hp).real(), 0)) {
        CallScript(c, Scr::scr_player_die, {});
    } else {
        const Val pitch = Val(0.45) + Val(0.55) * Get(c, V::hp) / Get(c, V::max_hp);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {Get(c, V::sfx_p_2), pitch});
        PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_hurt);
        if (Is(Get(c, V::ai_on), 0)) {
            CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {Get(c, V::controller_id), 0.5, 0.5});
            SetAlarm(c, 0, 8);
        }
    }
    if (!Is(Get(c, V::ai_on), 1)) return;
    const double px = X(c), py = Y(c);
    const double wx = GetOtherB(c, KWL_BVAR("x")).real(), wy = GetOtherB(c, KWL_BVAR("y")).real();
    ApplyImpulse(c, px, py, (px - wx) * 10, (py - wy) * 10);
    if (!Gt(Random(c, 1).real(), 0.8)) return;
    const double away = -PointDirection(c, px, py, wx, wy);
    Set(c, V::move_rot, Val(away) + Effect_Choose(c, {90, -90}));
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
    CallScript(c, Scr::scr_player_sprint, {});
}

}  // namespace kwl
