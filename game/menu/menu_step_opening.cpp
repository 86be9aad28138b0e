// The first part of the main menu's Step: counters, the loading gate, the
// debug keys, backing out with Escape or a pad's B, and the keyboard's
// confirm on the start and main pages.
#include "game/menu/menu_step.h"

#include <cmath>

namespace menu {

void Menu_Sound(Ctx& c, int32_t sound)
{
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {Get(c, V::sfx_mm), Val(sound), 0, 0});
}
bool Menu_KeyPressed(Ctx& c, int32_t key)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {Val(key)}));
}
bool Menu_PadPressed(Ctx& c, int32_t pad, int32_t button)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {Val(pad), Val(button)}));
}
bool Menu_Is(const Val& v, double k) { return Is(v, k); }

bool Menu_KeyInput(Ctx& c, int32_t key) { return Menu_KeyPressed(c, key) && Menu_Is(Get(c, V::keyed), 0); }

bool Menu_GridMoveAsked(Ctx& c, const GridMove& m)
{
    const int32_t pad = Menu_LoopPad(c);
    if (Menu_KeyInput(c, m.firstKey) || Menu_KeyInput(c, m.secondKey)) return true;
    const double axis = CallBuiltin(c, KWL_BUILTIN("gamepad_axis_value"), {pad, m.axis}).real();
    if ((m.sign < 0 ? Lt(axis, -0.8) : Gt(axis, 0.8)) && Menu_Is(Get(c, m.guard, 0, pad), 1)) return true;
    return Menu_PadPressed(c, pad, m.padButton);
}

namespace {

void Add(Ctx& c, VariableId id, double amount) { Set(c, id, Get(c, id) + Val(amount)); }

// Escape on the start page and the exit item: the game ends once the save
// that this starts has finished.
void QuitSequence(Ctx& c)
{
    SetOn(Obj::obj_ctrlp, V::room_protocol, 3);
    CallScript(c, Scr::scr_savegame_ini, {});
}

// Slots 1 to 4 leave; the done flags' clear has its own number (`doneLine`),
// the rest runs under the caller's `stage`.
void ClearPlayers(Ctx& c, int32_t stage, int32_t doneLine)
{
    for (int32_t n = 1; n <= 4; ++n) {
        c.At(stage);
        Set(c, V::plyr_joined, n, 0);
        c.At(doneLine);
        Set(c, V::plyr_done, n, 0);
    }
    c.At(stage);
}

bool OnReturnablePage(Ctx& c)
{
    const Val page = Get(c, V::go_in);
    return Menu_Is(page, 4) || Menu_Is(page, 5) || Menu_Is(page, 20) || Menu_Is(page, 40);
}

void LatchPadZero(Ctx& c)
{
    Set(c, V::gp_can_press, 0, 0);
    Set(c, V::uxb_fd, 1);
}

void MainPageConfirm(Ctx& c)
{
    const Val item = Get(c, V::sel_which_1);
    if (Menu_Is(item, 0)) {
        Set(c, V::go_in, 6);
        Set(c, V::keyed, 1);
        LatchPadZero(c);
        c.At(466);
        SetOn(Obj::obj_ctrlp, V::fps_mode, 0);
        c.At(8);
        Menu_Sound(c, Snd::snd_menublip2);
        Menu_Sound(c, Snd::snd_mmwoosh);
        for (int32_t j = 0; j <= 3; ++j) {
            c.At(8);
            if (j != 0) SetGlobal(V::gp_w, 0, j, -1);
            c.At(481);
            Set(c, V::plyr_joined, j + 1, 0);
        }
        c.At(484);
        Set(c, V::plyr_joined, 1, 1);
        c.At(8);
        SetGlobal(V::gp_w, 0, 0, 0);
        return;
    }
    if (const int32_t page = Menu_MainItemPage(item)) {
        Set(c, V::keyed, 1);
        Set(c, V::go_in, page);
        LatchPadZero(c);
        if (page == 40) Set(c, V::ach_cheat, 0);
        Menu_Sound(c, Snd::snd_menublip2);
        return;
    }
    if (Menu_Is(item, 6)) {
        Set(c, V::keyed, 1);
        LatchPadZero(c);
        Menu_Sound(c, Snd::snd_menublip2);
        if (Menu_Is(Get(c, V::exit_confirm), 0))
            Set(c, V::exit_confirm, 1);
        else
            QuitSequence(c);
    }
}

}  // namespace

bool MenuStep_Counters(Ctx& c)
{
    c.At(1);
    Add(c, V::timey, 1);
    if (Eq(std::fmod(GetReal(c, V::timey), 7.0), 0.0)) Add(c, V::port_timey, 1);
    c.At(48);
    return Menu_Is(GetOf(Obj::obj_ctrlp, V::done_loading), 1);
}

void MenuStep_DebugKeys(Ctx& c)
{
    c.At(3);
    if (!Menu_Is(GetOf(Obj::obj_ctrlp, V::cheats_enable), 1)) return;
    Builtin& print = KWL_BUILTIN("show_debug_message");
    if (Menu_KeyPressed(c, 74))
        for (VariableId v : {V::cam_xfrom, V::cam_yfrom, V::cam_zfrom, V::cam_xto, V::cam_yto, V::cam_zto})
            CallBuiltin(c, print, {Get(c, v)});
    const ArrayIndex view0 = ArrayIndex_Make(0, 0);
    const ArrayIndex view1 = ArrayIndex_Make(0, 1);
    if (Menu_KeyPressed(c, 77)) {
        SetB(c, KWL_BVAR("view_visible"), 0, view0);
        SetB(c, KWL_BVAR("view_visible"), 1, view1);
    }
    if (Menu_KeyPressed(c, 75)) {
        SetB(c, KWL_BVAR("view_visible"), 1, view0);
        SetB(c, KWL_BVAR("view_visible"), 0, view1);
    }
    if (Menu_KeyPressed(c, 82)) CallBuiltin(c, KWL_BUILTIN("room_restart"), {});
    if (Menu_KeyPressed(c, 84) || Menu_PadPressed(c, 0, GpStickR)) {
        const bool shift = IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check"), {VkShift}));
        SetGlobal(V::tickets_total, GetGlobal(V::tickets_total) + Val(shift ? -1000 : 5000));
    }
}

void MenuStep_StaticFade(Ctx& c)
{
    c.At(4);
    if (Lt(GetReal(c, V::fd_static), 1)) Add(c, V::fd_static, 0.05);
}

void MenuStep_EscapeBackOut(Ctx& c)
{
    c.At(6);
    if (!Menu_KeyPressed(c, VkEscape) || !Menu_Is(Get(c, V::start_game_now), 0)) return;
    const Val page = Get(c, V::go_in);
    if (Menu_Is(page, 0)) {
        Menu_Sound(c, Snd::snd_menublip2);
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"ENDING GAME FROM MM"});
        QuitSequence(c);
    } else if (Menu_Is(page, 2)) {
        Set(c, V::go_in, 0);
        ClearPlayers(c, 6, 391);
        Menu_Sound(c, Snd::snd_menublip2);
        Menu_Sound(c, Snd::snd_mmwoosh);
    } else if (OnReturnablePage(c)) {
        Set(c, V::go_in, 2);
        Set(c, V::uxb_fd, 1);
        Set(c, V::ach_cheat, 0);
        Menu_Sound(c, Snd::snd_menublip2);
    }
}

void MenuStep_PadBackOut(Ctx& c)
{
    c.At(7);
    for (int32_t p = 0; p <= 3; ++p) {
        if (!Menu_PadPressed(c, p, GpFace2)) continue;
        if (!Menu_Is(Get(c, V::gp_can_press, 0, p), 1) || !Menu_Is(Get(c, V::start_game_now), 0)) continue;
        if (Menu_Is(Get(c, V::go_in), 2)) {
            Set(c, V::go_in, 0);
            Set(c, V::gp_can_press, 0, p, 0);
            Set(c, V::uxb_fd, 1);
            ClearPlayers(c, 7, 415);
            Menu_Sound(c, Snd::snd_menublip2);
            Menu_Sound(c, Snd::snd_mmwoosh);
        } else if (OnReturnablePage(c)) {
            Set(c, V::go_in, 2);
            Set(c, V::gp_can_press, 0, p, 0);
            Set(c, V::uxb_fd, 1);
            Set(c, V::ach_cheat, 0);
            Menu_Sound(c, Snd::snd_menublip2);
        }
    }
}

void MenuStep_KeyboardConfirm(Ctx& c)
{
    c.At(8);
    const bool enter = Menu_KeyPressed(c, VkEnter);
    const bool space = Menu_KeyPressed(c, VkSpace);
    if (!(enter || space) || !Menu_Is(Get(c, V::keyed), 0)) return;
    const Val page = Get(c, V::go_in);
    if (Menu_Is(page, 0)) {
        Set(c, V::go_in, 2);
        Menu_Sound(c, Snd::snd_staticwoosh);
        Menu_Sound(c, Snd::snd_mmwoosh);
        CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
        Set(c, V::keyed, 1);
        LatchPadZero(c);
        SetGlobal(V::playing_index, 0);
        SetGlobal(V::gp_w, 0, 0, 0);
    } else if (Menu_Is(page, 2)) {
        MainPageConfirm(c);
    }
}

void MenuStep_Closing(Ctx& c)
{
    c.At(2280);
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        c.At(2280);
        const int32_t pad = Get(c, V::i).i32();
        MenuStep_CameraOrbit(c, pad);
        c.At(2299);
        Set(c, V::gp_can_press, 0, pad, 1);
    }
    c.At(2302);
    Set(c, V::keyed, 0);
}

}  // namespace menu
