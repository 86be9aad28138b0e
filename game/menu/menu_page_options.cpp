// The options page (go_in 4): rows of settings under a highlight that wraps.
// Row 0 steps the master volume with left and right (confirm steps it up and
// wraps to silence); every other row has one action that confirm, left and
// right all start: three toggles, the controller type and mouse-and-keyboard
// (computer only), and the delete row's four warnings before the reset.
// Every change is saved at once.
#include "game/menu/menu_step.h"

namespace menu {

namespace {

bool KeysFree(Ctx& c) { return Menu_Is(Get(c, V::keyed), 0); }
bool Armed(Ctx& c, VariableId latch) { return Menu_Is(Get(c, latch, 0, Menu_LoopPad(c)), 1); }
// Either key, the second read only when the first is not down; then the keyboard guard.
bool Keys(Ctx& c, int32_t first, int32_t second)
{
    return (Menu_KeyPressed(c, first) || Menu_KeyPressed(c, second)) && KeysFree(c);
}
bool Stick(Ctx& c, int32_t axis, int32_t sign, VariableId latch)
{
    const double v = CallBuiltin(c, KWL_BUILTIN("gamepad_axis_value"), {Menu_LoopPad(c), axis}).real();
    return (sign < 0 ? Lt(v, -0.8) : Gt(v, 0.8)) && Armed(c, latch);
}
double LastRow() { return 6 + GetGlobalReal(V::is_console) * -2; }

bool UpInput(Ctx& c)
{
    return Stick(c, GpAxisLV, -1, V::gp_can_choose) || Menu_PadPressed(c, Menu_LoopPad(c), GpPadU) || Keys(c, 87, 38);
}
bool DownInput(Ctx& c)
{
    return Stick(c, GpAxisLV, 1, V::gp_can_choose) || Menu_PadPressed(c, Menu_LoopPad(c), GpPadD) || Keys(c, 83, 40);
}
bool LeftInput(Ctx& c)
{
    return Stick(c, GpAxisLH, -1, V::gp_can_choose_2) || Menu_PadPressed(c, Menu_LoopPad(c), GpPadL) || Keys(c, 65, 37);
}
bool RightInput(Ctx& c)
{
    return Stick(c, GpAxisLH, 1, V::gp_can_choose_2) || Menu_PadPressed(c, Menu_LoopPad(c), GpPadR) || Keys(c, 68, 39);
}
bool ConfirmInput(Ctx& c)
{
    return (Menu_PadPressed(c, Menu_LoopPad(c), GpFace1) && Armed(c, V::gp_can_press)) ||
           (Menu_KeyPressed(c, VkEnter) && KeysFree(c)) || (Menu_KeyPressed(c, VkSpace) && KeysFree(c));
}

// Any move of the highlight also takes the delete row back to its first text.
void MoveRow(Ctx& c, int32_t direction)
{
    Set(c, V::keyed, 1);
    Set(c, V::uxb_fd, 1);
    Set(c, V::gp_can_choose, 0, Menu_LoopPad(c), 0);
    Set(c, V::delete_save_safe, 0);
    const double row = GetReal(c, V::sel_which_3);
    if (direction < 0)
        Set(c, V::sel_which_3, Gt(row, 0) ? Get(c, V::sel_which_3) - Val(1) : Val(LastRow()));
    else
        Set(c, V::sel_which_3, Lt(row, LastRow()) ? Get(c, V::sel_which_3) + Val(1) : Val(0));
    Menu_Sound(c, Snd::snd_menublip1);
}

void ConsumeSideways(Ctx& c)
{
    Set(c, V::keyed, 1);
    Set(c, V::uxb_fd, 1);
    Set(c, V::gp_can_choose_2, 0, Menu_LoopPad(c), 0);
}

// The volume is saved before it is applied, so the click sounds at the new level.
void ApplyVolume(Ctx& c)
{
    CallScript(c, Scr::scr_savegame_ini, {});
    CallBuiltin(c, KWL_BUILTIN("audio_master_gain"), {GetGlobal(V::option_mastervolume)});
    Menu_Sound(c, Snd::snd_menublip1);
}

void VolumeRow(Ctx& c)
{
    if (LeftInput(c)) {
        ConsumeSideways(c);
        if (Gt(GetGlobalReal(V::option_mastervolume), 0)) {
            SetGlobal(V::option_mastervolume, GetGlobal(V::option_mastervolume) - Val(0.1));
            ApplyVolume(c);
        }
    }
    if (RightInput(c)) {
        ConsumeSideways(c);
        if (Lt(GetGlobalReal(V::option_mastervolume), 1)) {
            SetGlobal(V::option_mastervolume, GetGlobal(V::option_mastervolume) + Val(0.1));
            ApplyVolume(c);
        }
    }
    if (ConfirmInput(c)) {
        ConsumeSideways(c);
        if (Lt(GetGlobalReal(V::option_mastervolume), 1))
            SetGlobal(V::option_mastervolume, GetGlobal(V::option_mastervolume) + Val(0.1));
        else
            SetGlobal(V::option_mastervolume, 0);
        ApplyVolume(c);
    }
}

void Toggle(Ctx& c, VariableId option)
{
    Menu_Sound(c, Snd::snd_menublip2);
    SetGlobal(option, Menu_Is(GetGlobal(option), 0) ? 1 : 0);
    CallScript(c, Scr::scr_savegame_ini, {});
}

void DeleteRow(Ctx& c)
{
    Menu_Sound(c, Snd::snd_menublip2);
    const Val stage = Get(c, V::delete_save_safe);
    if (Menu_Is(stage, -1)) return;
    if (Lt(stage.real(), 4)) {
        Set(c, V::delete_save_safe, stage + Val(1));
    } else if (Menu_Is(stage, 4)) {
        CallScript(c, Scr::scr_newgame_ini, {});
        // Mend: the reset's volume and music switch are applied as a start
        // applies them. Only the controller's user event 0 does, once a start,
        // and the page showed full volume while the sound played on at the
        // old gain until the next start.
        for (With w(c, Obj::obj_ctrlp); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("event_user"), {0});
        Set(c, V::delete_save_safe, -1);
    }
}

void RowAction(Ctx& c)
{
    const Val row = Get(c, V::sel_which_3);
    const bool computer = Menu_Is(GetGlobal(V::is_console), 0);
    if (Menu_Is(row, 1)) {
        Toggle(c, V::option_musictog);
    } else if (Menu_Is(row, 2)) {
        Toggle(c, V::option_skiptut);
    } else if (Menu_Is(row, 3)) {
        Toggle(c, V::show_ighud);
    } else if (Menu_Is(row, 4) && computer) {
        Menu_Sound(c, Snd::snd_menublip2);
        SetGlobal(V::gp_type, Menu_Is(GetGlobal(V::gp_type), 2) ? 1 : 2);
        CallScript(c, Scr::scr_iconset_assign, {});
        CallScript(c, Scr::scr_savegame_ini, {});
    } else if (Menu_Is(row, 5) && computer) {
        Menu_Sound(c, Snd::snd_menublip2);
        SetOn(Obj::obj_ctrlp, V::mouseandkeys, Menu_Is(GetOf(Obj::obj_ctrlp, V::mouseandkeys), 1) ? 0 : 1);
        CallScript(c, Scr::scr_iconset_assign, {});
        CallScript(c, Scr::scr_savegame_ini, {});
    } else if (Menu_Is(row, LastRow())) {
        DeleteRow(c);
    }
}

}  // namespace

void MenuPage_Options(Ctx& c)
{
    c.At(780);
    for (Set(c, V::i, 0); GetReal(c, V::i) <= 3 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        if (UpInput(c)) MoveRow(c, -1);
        if (DownInput(c)) MoveRow(c, 1);
        if (Menu_Is(Get(c, V::sel_which_3), 0)) {
            VolumeRow(c);
            continue;
        }
        if (!(ConfirmInput(c) || LeftInput(c) || RightInput(c))) continue;
        Set(c, V::gp_can_press, 0, Menu_LoopPad(c), 0);
        Set(c, V::uxb_fd, 1);
        Set(c, V::gp_can_choose_2, 0, Menu_LoopPad(c), 0);
        Set(c, V::keyed, 1);
        RowAction(c);
    }
}

}  // namespace menu
