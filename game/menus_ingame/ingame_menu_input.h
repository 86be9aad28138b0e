// Input and sound of the in-match menus (pause, end of match, rejoin):
// presses count in the step they go down; the left stick moves a cursor past
// ±0.8 and is re-armed strictly inside ±0.3.
#pragma once

#include "game/kwl/gamepad_codes.h"
#include "game/kwl/kwl.h"
#include "game/match/match_support.h"

namespace ingame {

using namespace kwl;
using match::EqN;
using match::Num;

inline constexpr int32_t VkEnter = 13, VkEscape = 27, VkSpace = 32;
inline constexpr int32_t VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40;
inline constexpr int32_t KeyA = 65, KeyD = 68, KeyS = 83, KeyW = 87;

inline bool KeyPressed(Ctx& c, int32_t key)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {key}));
}
inline bool PadPressed(Ctx& c, int32_t pad, int32_t button)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {pad, button}));
}
inline double Axis(Ctx& c, int32_t pad, int32_t axis)
{
    return Num(CallBuiltin(c, KWL_BUILTIN("gamepad_axis_value"), {pad, axis}));
}
// One menu sound on the match's interface emitter, played once.
inline void Sound(Ctx& c, int32_t sound)
{
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {GetOf(Obj::obj_ctrl, V::sfx10), sound, 0, 0});
}
// A menu opening over the game: everything, physics too, holds still under
// a burst of static.
inline void PauseUnderStatic(Ctx& c)
{
    c.At(1);
    SetGlobal(V::game_pause, 1);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
}
inline bool Exists(Ctx& c, int32_t object) { return match::Exists(c, object); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Self's 0/1 flag array element, as the script tests it.
inline bool Flag(Ctx& c, VariableId id, int32_t i) { return EqN(Get(c, id, 0, i), 1); }
inline bool Is(Ctx& c, VariableId id, double k) { return kwl::Is(Get(c, id), k); }
inline double N(Ctx& c, VariableId id) { return Num(Get(c, id)); }

// Pads 0-3 whose left stick rests strictly inside ±0.3 may move the cursor
// up and down again; the loop counter is self's i, left at 4.
inline void RearmStickMoves(Ctx& c)
{
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        const double lv = Axis(c, i, GpAxisLV);
        if (Gt(lv, -0.3) && Lt(lv, 0.3)) Set(c, V::gp_can_choose, i, Val(1));
    }
    Set(c, V::i, 4);
}
// Once a choice leaves the menu its closing cover grows each step: a fifth
// of the way to 1 and 0.05 more, until it has passed 1.
inline void GrowClosingCover(Ctx& c)
{
    const double fd = N(c, V::menu_transition_fd);
    if (Lt(fd, 1)) Set(c, V::menu_transition_fd, Lerp(fd, 1, 0.2) + 0.05);
}

}  // namespace ingame
