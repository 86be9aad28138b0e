// obj_firewall Alarm 0: a flame puff somewhere along the drawn length, then
// the players inside are slowed and counted; the seventh contact burns.
// Re-armed every two or three steps, paused or not.
#include "game/effects/effects_common.h"

using namespace kwl;

namespace {

// Self is the player, other the wall.
void Burn(Ctx& c)
{
    Set(c, V::hurt, 1);
    Set(c, V::hp, Get(c, V::hp) - Val(9));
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

void Touch(Ctx& c)
{
    Effect_SlowPlayer(c, 0.88);
    if (!Effect_CountContact(c)) return;
    // A burn on a player still hurt or down is lost.
    if (Is(Get(c, V::hurt), 0) && Is(Get(c, V::dead), 0)) Burn(c);
}

}  // namespace

void kwl_Object_obj_firewall_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, "gml_Object_obj_firewall_Alarm_0");
    if (!Effect_Paused()) {
        Set(c, V::randovar_x, Random(c, 1));
        const Val d = Val(64) * GetB(c, KWL_BVAR("image_xscale")) * Get(c, V::born_fd) * Get(c, V::randovar_x);
        const double angle = GetB(c, KWL_BVAR("image_angle")).real();
        InstanceCreate(c, X(c) + LengthdirX(d.real(), angle), Y(c) + LengthdirY(d.real(), angle), Obj::obj_flame);
        for (With w(c, Obj::obj_player); w; w.Next())
            if (Effect_PlayerInZone(c)) Touch(c);
    }
    SetAlarm(c, 0, Effect_Choose(c, {2, 3}));
}
