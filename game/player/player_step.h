// The stages of the player's Step event, one function each, in the files of
// this folder named after what they do. The event itself
// (kwl_Object_obj_player_Step_0.cpp) only runs them in their fixed order.
#pragma once

#include "game/kwl/gamepad_codes.h"
#include "game/player/player_common.h"

namespace player {

inline bool KeyHeld(Ctx& c, const Val& key) { return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check"), {key})); }
inline bool KeyPressed(Ctx& c, const Val& key)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {key}));
}
inline bool PadHeld(Ctx& c, const Val& pad, int32_t button)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check"), {pad, Val(button)}));
}
inline bool PadPressed(Ctx& c, const Val& pad, int32_t button)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {pad, Val(button)}));
}
inline double PadAxis(Ctx& c, const Val& pad, int32_t axis)
{
    return Num(CallBuiltin(c, KWL_BUILTIN("gamepad_axis_value"), {pad, Val(axis)}));
}
// True when this player is the slot-1 player that the keyboard serves.
inline bool IsPlayerOne(Ctx& c) { return Eq(GetGlobal(V::player1isme), GetB(c, KWL_BVAR("id"))); }

namespace step {

// Opening: position from the body, the step counter, a bot's stuck meter.
void Opening(Ctx& c);
void TutorialWalkIn(Ctx& c);
void GodModeRefill(Ctx& c);
void ArrowBursts(Ctx& c);
void ComputerControl(Ctx& c);
void InputSwitch(Ctx& c);
void HotJoin(Ctx& c);
void JoinedFade(Ctx& c);
void DebugControlsFirst(Ctx& c, bool cheats);
void Footsteps(Ctx& c);
void Countdowns(Ctx& c);
void DebugControlsSecond(Ctx& c, bool cheats);

// The living player (dead = 0).
void UpUpkeep(Ctx& c);
void MovementInput(Ctx& c);
void DashCountdown(Ctx& c);
void DashWindow(Ctx& c);
void DashInput(Ctx& c);
void MovementSpeed(Ctx& c);
void Aiming(Ctx& c);
void TurnBody(Ctx& c);
void CheatKeys(Ctx& c, bool cheats);
void RecoilCountdowns(Ctx& c);
void WeaponScript(Ctx& c);
void HealFlash(Ctx& c);
void Skateboard(Ctx& c);
void Pickups(Ctx& c);

// The downed player (dead = 1).
void DownUpkeep(Ctx& c);

// Every player.
void Height(Ctx& c);
void LowAmmoPulse(Ctx& c);
void Burning(Ctx& c);
void LaunchPad(Ctx& c);
void FeedbackCountdowns(Ctx& c);
void EaseDirections(Ctx& c);

}  // namespace step
}  // namespace player
