// The difficulty page (go_in 8): a two-place cursor between easy (1) and
// normal (2); confirm records it in diff_selected and opens the ready page,
// back first takes a choice back, else returns to the map page. The
// keyboard needs no latch: only a pad's moves and presses clear its own.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

bool NoDifficultyYet(Ctx& c) { return Menu_Is(Get(c, V::diff_selected), 0); }

// A confirm acts only while the page still holds its map. A back earlier in
// the same step (Escape, or one pad's B before another pad's A) takes the map
// away and opens the map page; a difficulty chosen after it opened the ready
// page with no map, whose start went to the first room, a map nobody chose.
// A confirm after a back that only took a difficulty back still acts.
bool MapStillChosen(Ctx& c) { return !Menu_Is(Get(c, V::level_selected), 0); }

// `pad` is the pad that moved, or -1 for the keyboard, which has no latch.
void Move(Ctx& c, int32_t direction, int32_t pad = -1)
{
    if (pad >= 0) Set(c, V::gp_can_choose_2, 0, pad, 0);
    Set(c, V::uxb_fd, 1);
    Set(c, V::sel_ux_fd, direction);
    const double at = GetReal(c, V::sel_which_4);
    if (direction < 0 && Gt(at, 1)) {
        Set(c, V::sel_which_4, Get(c, V::sel_which_4) - Val(1));
        Menu_Sound(c, Snd::snd_menublip1);
    } else if (direction > 0 && Lt(at, 2)) {
        Set(c, V::sel_which_4, Get(c, V::sel_which_4) + Val(1));
        Menu_Sound(c, Snd::snd_menublip1);
    }
}

void Confirm(Ctx& c)
{
    if (!NoDifficultyYet(c) || !MapStillChosen(c)) return;
    Set(c, V::diff_selected, Get(c, V::sel_which_4));
    Set(c, V::go_in, 9);
    Set(c, V::uxb_fd2, 1);
    Menu_Sound(c, Snd::snd_menublip2);
}

// A back first takes the choice back; with none, it returns to the map page.
void Back(Ctx& c, bool woosh)
{
    if (!NoDifficultyYet(c)) {
        Set(c, V::diff_selected, 0);
        Menu_Sound(c, Snd::snd_menublip2);
        return;
    }
    Set(c, V::level_selected, 0);
    Set(c, V::go_in, 7);
    Set(c, V::uxb_fd, 1);
    Menu_Sound(c, Snd::snd_menublip2);
    if (woosh) Menu_Sound(c, Snd::snd_mmwoosh);
}

}  // namespace

void MenuPage_Difficulty(Ctx& c)
{
    c.At(1303);
    if (NoDifficultyYet(c)) {
        if (Menu_KeyPressed(c, 65) || Menu_KeyPressed(c, 37)) Move(c, -1);
        if (Menu_KeyPressed(c, 68) || Menu_KeyPressed(c, 39)) Move(c, 1);
    }
    if (Menu_KeyPressed(c, VkEnter) || Menu_KeyPressed(c, VkSpace)) {
        Set(c, V::uxb_fd, 1);
        Confirm(c);
    }
    if (Menu_KeyPressed(c, VkEscape)) Back(c, false);

    Builtin& axis = KWL_BUILTIN("gamepad_axis_value");
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        const int32_t pad = Menu_LoopPad(c);
        const auto armed = [&](VariableId latch) { return Menu_Is(Get(c, latch, 0, pad), 1); };
        if (NoDifficultyYet(c)) {
            if ((Lt(CallBuiltin(c, axis, {pad, GpAxisLH}).real(), -0.8) && armed(V::gp_can_choose_2)) ||
                Menu_PadPressed(c, pad, GpPadL))
                Move(c, -1, pad);
            if ((Gt(CallBuiltin(c, axis, {pad, GpAxisLH}).real(), 0.8) && armed(V::gp_can_choose_2)) ||
                Menu_PadPressed(c, pad, GpPadR))
                Move(c, 1, pad);
        }
        if (Menu_PadPressed(c, pad, GpFace1) && armed(V::gp_can_press)) {
            Set(c, V::gp_can_press, 0, pad, 0);
            Set(c, V::uxb_fd, 1);
            Set(c, V::sel_ux_fd, 1);
            Confirm(c);
        }
        if (Menu_PadPressed(c, pad, GpFace2) && armed(V::gp_can_press)) {
            Set(c, V::gp_can_press, 0, pad, 0);
            Set(c, V::uxb_fd, 1);
            Back(c, true);
        }
    }
}

}  // namespace menu
