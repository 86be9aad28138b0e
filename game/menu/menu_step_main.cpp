// The pads' confirm stage (start page and main page), the main page's
// cursor, the how-to page, and the sticks' re-arm.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

inline constexpr int32_t VkUp = 38;
inline constexpr int32_t VkDown = 40;

double Axis(Ctx& c, int32_t pad, int32_t axis)
{
    return CallBuiltin(c, KWL_BUILTIN("gamepad_axis_value"), {Val(pad), Val(axis)}).real();
}
bool Armed(Ctx& c, VariableId latch, int32_t pad) { return Menu_Is(Get(c, latch, 0, pad), 1); }
bool GlobalIs(VariableId id, double k) { return Menu_Is(GetGlobal(id), k); }

// The pad loops count with the menu's own i, as every loop of the event does.
template <typename Body>
void ForEachPad(Ctx& c, Body body)
{
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1))
        if (!body(Get(c, V::i).i32())) break;
}

void Transition(Ctx& c)
{
    Menu_Sound(c, Snd::snd_staticwoosh);
    Menu_Sound(c, Snd::snd_mmwoosh);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
}

void Consume(Ctx& c, int32_t pad)
{
    Set(c, V::gp_can_press, 0, pad, 0);
    Set(c, V::uxb_fd, 1);
}

void StartPageConfirm(Ctx& c, int32_t pad)
{
    if (GlobalIs(V::is_xbone, 1)) {
        if (!GlobalIs(V::showing_account_picker, 0)) return;
        Transition(c);
        Consume(c, pad);
        if (GlobalIs(V::xbone_inited, 0))
            CallScript(c, Scr::scr_init_xbone, {});
        else
            Set(c, V::go_in, 2);
        return;
    }
    // Elsewhere the pad becomes the main player's, silently.
    Set(c, V::go_in, 2);
    SetGlobal(V::playing_index, pad);
    SetGlobal(V::gp_w, 0, pad, 0);
    if (GlobalIs(V::is_ps4, 1)) {
        const Val emitter = GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, pad));
        CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Snd::snd_slotmachine_ding, 0, 1});
    }
}

void MainPageConfirm(Ctx& c, int32_t pad)
{
    const Val item = Get(c, V::sel_which_1);
    if (Menu_Is(item, 0)) {
        Set(c, V::go_in, 6);
        Consume(c, pad);
        c.At(604);
        SetOn(Obj::obj_ctrlp, V::fps_mode, 0);
        c.At(10);
        Menu_Sound(c, Snd::snd_menublip2);
        Menu_Sound(c, Snd::snd_mmwoosh);
        for (Set(c, V::ii, 0); GetReal(c, V::ii) <= 3 + Tolerance; Set(c, V::ii, GetReal(c, V::ii) + 1)) {
            c.At(10);
            const int32_t ii = Get(c, V::ii).i32();
            if (!Eq(Get(c, V::ii), GetGlobal(V::playing_index))) SetGlobal(V::gp_w, 0, ii, -1);
            c.At(618);
            Set(c, V::plyr_joined, ii + 1, 0);
        }
        c.At(620);
        Set(c, V::plyr_joined, 1, 1);
        c.At(10);
        return;
    }
    if (const int32_t page = Menu_MainItemPage(item)) {
        // The wall also spends the keyboard for this step: its own handlers
        // run later in the step and would move its selection on a held key.
        if (page == 40) Set(c, V::keyed, 1);
        Set(c, V::go_in, page);
        if (page == 40) Set(c, V::ach_cheat, 0);
        Consume(c, pad);
        Menu_Sound(c, Snd::snd_menublip2);
        return;
    }
    if (!Menu_Is(item, 6)) return;
    Consume(c, pad);
    Menu_Sound(c, Snd::snd_menublip2);
    if (Menu_Is(Get(c, V::exit_confirm), 0)) {
        Set(c, V::exit_confirm, 1);
    } else {
        SetOn(Obj::obj_ctrlp, V::room_protocol, 3);
        CallScript(c, Scr::scr_savegame_ini, {});
    }
}

void ProfileSwitch(Ctx& c, int32_t pad)
{
    Transition(c);
    Consume(c, pad);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"attempt switching profile from mm go_in = 0"});
    SetGlobal(V::xbone_inited, 0);
    CallScript(c, Scr::scr_init_xbone, {});
}

// One cursor move of the main page; the last entry is out of reach on consoles.
void MoveCursor(Ctx& c, int32_t pad, int32_t delta)
{
    Set(c, V::keyed, 1);
    Set(c, V::uxb_fd, 1);
    Set(c, V::gp_can_choose, 0, pad, 0);
    const Val last = Val(6) - GetGlobal(V::is_console);
    const double at = GetReal(c, V::sel_which_1);
    if (delta < 0)
        Set(c, V::sel_which_1, Gt(at, 0) ? Get(c, V::sel_which_1) - Val(1) : last);
    else
        Set(c, V::sel_which_1, Lt(at, last.real()) ? Get(c, V::sel_which_1) + Val(1) : Val(0));
    Set(c, V::exit_confirm, 0);
    Menu_Sound(c, Snd::snd_menublip1);
}

}  // namespace

void MenuStep_PadConfirm(Ctx& c)
{
    c.At(10);
    ForEachPad(c, [&](int32_t pad) {
        const bool confirm = (Menu_PadPressed(c, pad, GpFace1) && Armed(c, V::gp_can_press, pad)) ||
                             (Menu_PadPressed(c, pad, GpStart) && Armed(c, V::gp_can_press, pad));
        if (confirm) {
            const Val page = Get(c, V::go_in);
            if (Menu_Is(page, 0))
                StartPageConfirm(c, pad);
            else if (Menu_Is(page, 2))
                MainPageConfirm(c, pad);
        }
        if (Menu_PadPressed(c, pad, GpFace3) && Armed(c, V::gp_can_press, pad) && Menu_Is(Get(c, V::go_in), 0) &&
            GlobalIs(V::is_xbone, 1) && GlobalIs(V::showing_account_picker, 0))
            ProfileSwitch(c, pad);
        return true;
    });
}

void MenuPage_Main(Ctx& c)
{
    c.At(710);
    ForEachPad(c, [&](int32_t pad) {
        const bool keysFree = Menu_Is(Get(c, V::keyed), 0);
        const bool up = (Lt(Axis(c, pad, GpAxisLV), -0.8) && Armed(c, V::gp_can_choose, pad)) ||
                        Menu_PadPressed(c, pad, GpPadU) ||
                        ((Menu_KeyPressed(c, 87) || Menu_KeyPressed(c, VkUp)) && keysFree);
        if (up) MoveCursor(c, pad, -1);
        const bool keysFreeNow = Menu_Is(Get(c, V::keyed), 0);
        const bool down = (Gt(Axis(c, pad, GpAxisLV), 0.8) && Armed(c, V::gp_can_choose, pad)) ||
                          Menu_PadPressed(c, pad, GpPadD) ||
                          ((Menu_KeyPressed(c, 83) || Menu_KeyPressed(c, VkDown)) && keysFreeNow);
        if (down) MoveCursor(c, pad, 1);
        return true;
    });
}

void MenuPage_HowTo(Ctx& c)
{
    c.At(764);
    ForEachPad(c, [&](int32_t pad) {
        // Start is guarded like face1, so the press that opened the page from
        // the main list does not close it again in the same step; the back
        // button carries no guard.
        const bool leave = (Menu_PadPressed(c, pad, GpStart) && Armed(c, V::gp_can_press, pad)) ||
                           Menu_PadPressed(c, pad, GpFace2) ||
                           (Menu_PadPressed(c, pad, GpFace1) && Armed(c, V::gp_can_press, pad)) ||
                           ((Menu_KeyPressed(c, VkEnter) || Menu_KeyPressed(c, VkEscape) ||
                             Menu_KeyPressed(c, VkSpace)) &&
                            Menu_Is(Get(c, V::keyed), 0));
        if (!leave) return true;
        Set(c, V::gp_can_press, 0, pad, 0);
        Set(c, V::uxb_fd, 1);
        Set(c, V::keyed, 1);
        Menu_Sound(c, Snd::snd_menublip2);
        Set(c, V::go_in, 2);
        Set(c, V::uxb_fd2, 1);
        return false;
    });
}

void MenuStep_FlashDecay(Ctx& c)
{
    c.At(1850);
    const auto decay = [&](VariableId id, double by) {
        if (Gt(GetReal(c, id), 0))
            Set(c, id, Get(c, id) - Val(by));
        else
            Set(c, id, 0);
    };
    decay(V::uxb_fd, 0.25);
    decay(V::uxb_fd2, 0.1);
    decay(V::uxz_fd, 0.025);
    const auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    Set(c, V::uxz_fd2, lerp(GetReal(c, V::uxz_fd2), GetReal(c, V::uxz_fd), 0.04));
    if (Gt(GetReal(c, V::uxa_fd), 0))
        Set(c, V::uxa_fd, lerp(GetReal(c, V::uxa_fd), 0, 0.25));
    else
        Set(c, V::uxa_fd, 0);
    Set(c, V::sel_ux_fd, lerp(GetReal(c, V::sel_ux_fd), 0, 0.2));
    c.At(1885);
    ForEachPad(c, [&](int32_t p) {
        Set(c, V::plyrsel_ux_fd, 0, p, lerp(Get(c, V::plyrsel_ux_fd, 0, p).real(), 0, 0.2));
        return true;
    });
    // A stick back near the centre may move a cursor again.
    c.At(1898);
    ForEachPad(c, [&](int32_t pad) {
        if (Lt(Axis(c, pad, GpAxisLV), 0.3) && Gt(Axis(c, pad, GpAxisLV), -0.3)) Set(c, V::gp_can_choose, 0, pad, 1);
        if (Lt(Axis(c, pad, GpAxisLH), 0.3) && Gt(Axis(c, pad, GpAxisLH), -0.3))
            Set(c, V::gp_can_choose_2, 0, pad, 1);
        return true;
    });
}

}  // namespace menu
