// obj_ctrlp Step: drives the model loading, eases the overlay values, takes
// the hidden cheat toggle, runs the console ticks and user checks, and lets a
// lost pad fade its banner and reclaim itself.
#include "game/kwl/gamepad_codes.h"
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"
#include "game/session/ctrlp_common.h"
#include "game/session/unstated_values.h"

using namespace kwl;
using namespace ctrlp;

namespace {

Val Lerp(const Val& a, const Val& b, double f) { return a + (b - a) * Val(f); }

void ToggleCheats(Ctx& c)
{
    Builtin& play = KWL_BUILTIN("audio_play_sound");
    if (Eq(Get(c, V::cheats_enable), Val(0))) {
        Set(c, V::cheats_enable, 1);
        CallBuiltin(c, play, {Snd::snd_slotmachine_ding, 0, false});
    } else {
        Set(c, V::cheats_enable, 0);
        CallBuiltin(c, play, {Snd::snd_boop, 0, false});
    }
}

// In a match and no pause or end-of-match menu yet: open the pause menu.
void OpenPauseMenu(Ctx& c)
{
    if (Exists(c, Obj::obj_ctrl) && !Exists(c, Obj::obj_ingamemenu) && !Exists(c, Obj::obj_endgamemenu))
        CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_ingamemenu});
}

void XboxUserCheck(Ctx& c)
{
    const Val padUser = CallBuiltin(c, KWL_BUILTIN("xboxone_user_for_pad"), {GetGlobal(V::playing_index)});
    const Val signedIn = CallBuiltin(c, KWL_BUILTIN("xboxone_user_is_signed_in"), {GetGlobal(V::active_user)});
    if (Eq(padUser, GetGlobal(V::active_user)) && Eq(signedIn, Val(1))) return;
    if (Eq(signedIn, Val(0))) {
        Print(c, "active user has been signed out!");
        SetGlobal(V::xbone_rejoinactive_signedout, 1);
    } else {
        Print(c, "active user is at least still signed in!");
        SetGlobal(V::xbone_rejoinactive_signedout, 0);
    }
    Print(c, Val("active user is now ") + String(padUser));
    const Val name = CallBuiltin(c, KWL_BUILTIN("xboxone_gamedisplayname_for_user"), {padUser});
    Print(c, Val("active user name is now ") + String(name));
    Print(c, "user is different now! do something!");
    SetGlobal(V::xbone_rejoinactive, 1);
    SetGlobal(V::xbone_rejoinactive_user, GetGlobal(V::active_user));
    SetGlobal(V::xbone_rejoinactive_username, GetGlobal(V::display_name));
    Print(c, String(GetGlobal(V::display_name)) + Val(" with uid ") + String(GetGlobal(V::active_user)) +
                 Val(" needs to reconnect!"));
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_rejoinmenu});
}

void Xbox(Ctx& c)
{
    Builtin& suspending = KWL_BUILTIN("xboxone_is_suspending");
    Builtin& constrained = KWL_BUILTIN("xboxone_is_constrained");
    if (IsTrue(CallBuiltin(c, suspending, {}))) {
        OpenPauseMenu(c);
        SetGlobal(V::xbone_suspended, 1);
        CallBuiltin(c, KWL_BUILTIN("xboxone_suspend"), {});
    } else if (IsTrue(CallBuiltin(c, constrained, {}))) {
        OpenPauseMenu(c);
        SetGlobal(V::xbone_suspended, 1);
    }
    const Val timer = GetGlobal(V::xbone_checkactivesigned);
    if (Lt(timer.real(), 1)) SetGlobal(V::xbone_checkactivesigned, timer + Val(0.004));
    const bool due = Eq(GetGlobal(V::xbone_suspended), Val(1)) || !Lt(GetGlobal(V::xbone_checkactivesigned).real(), 1);
    if (!due || IsTrue(CallBuiltin(c, suspending, {})) || IsTrue(CallBuiltin(c, constrained, {}))) return;
    SetGlobal(V::xbone_checkactivesigned, 0);
    SetGlobal(V::xbone_suspended, 0);
    if (!Eq(GetGlobal(V::xbone_inited), Val(1))) return;
    if (Eq(GetGlobal(V::xbone_rejoinactive), Val(0)))
        XboxUserCheck(c);
    else
        Print(c, "already rejoin active");
}

bool PadCompletesCombination(Ctx& c, int32_t pad)
{
    using namespace session_unstated;
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {pad, CheatPadPress})) &&
           IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check"), {pad, CheatPadHoldFirst})) &&
           IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check"), {pad, CheatPadHoldSecond}));
}

bool KeysCompleteCombination(Ctx& c)
{
    using namespace session_unstated;
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {CheatKeyPress})) &&
           IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check"), {CheatKeyHoldFirst})) &&
           IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check"), {CheatKeyHoldSecond}));
}

}  // namespace

void kwl_Object_obj_ctrlp_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);

    c.At(5);
    // 1. Model loading, every step.
    CallScript(c, Scr::scr_game_loadmdls_step, {});

    c.At(6);
    // 2. Loading overlay.
    if (Eq(Get(c, V::done_loading), Val(1)) && Above(Get(c, V::done_loading_fd), 0))
        Set(c, V::done_loading_fd, Get(c, V::done_loading_fd) - Val(0.1));
    c.At(7);
    Set(c, V::progress_fd, Lerp(Get(c, V::progress_fd), Get(c, V::progress), 0.2));

    c.At(8);
    // 3. Hidden cheat toggle: each pad, then the keyboard.
    for (Set(c, V::i, 0); Lt(Get(c, V::i).real(), 4); Set(c, V::i, Get(c, V::i) + Val(1))) {
        if (PadCompletesCombination(c, Get(c, V::i).i32())) ToggleCheats(c);
    }
    c.At(9);
    if (KeysCompleteCombination(c)) ToggleCheats(c);

    c.At(10);
    // 4. Achievement banner.
    if (Above(Get(c, V::unlock_fd), 0)) {
        const double target = Above(Get(c, V::unlock_fd), 0.5) ? 1 : 0;
        Set(c, V::unlock_fd2, Lerp(Get(c, V::unlock_fd2), Val(target), 0.15));
        Set(c, V::unlock_fd3, Lerp(Get(c, V::unlock_fd3), Val(target), 0.08));
        Set(c, V::unlock_fd, Get(c, V::unlock_fd) - Val(0.003));
    }

    c.At(11);
    // 5. and 6. Console error dialog; the system's pause request.
    if (Eq(GetGlobal(V::is_ps4), Val(1))) CallBuiltin(c, KWL_BUILTIN("psn_tick_error_dialog"), {});
    c.At(12);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("os_is_paused"), {}))) OpenPauseMenu(c);

    c.At(13);
    // 7. Xbox One suspension and user checks.
    if (Eq(GetGlobal(V::is_xbone), Val(1))) Xbox(c);

    c.At(14);
    // 8. Lost controller banner.
    if (Eq(Get(c, V::gp_lost_on), Val(-1))) {
        if (Above(Get(c, V::gp_lost_fd), 0)) Set(c, V::gp_lost_fd, Lerp(Get(c, V::gp_lost_fd), Val(-0.1), 0.2));
    } else if (Exists(c, Obj::obj_ctrl)) {
        Set(c, V::gp_lost_fd, Lerp(Get(c, V::gp_lost_fd), Val(1), 0.2));
    }
    c.At(15);
    if (!Eq(Get(c, V::gp_lost_on), Val(-1))) {
        Builtin& pressed = KWL_BUILTIN("gamepad_button_check_pressed");
        const Val pad = Get(c, V::gp_lost_on);
        bool reclaimed = false;
        for (int32_t button : {GpFace1, GpFace2, GpStart}) {
            if (IsTrue(CallBuiltin(c, pressed, {pad, button}))) {
                reclaimed = true;
                break;
            }
        }
        if (reclaimed) {
            Set(c, V::gp_lost_on, -1);
            Print(c, "lost gp is now in use, yay, reset gp_lost_on");
        }
    }
}
