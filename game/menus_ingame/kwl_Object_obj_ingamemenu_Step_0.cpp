// obj_ingamemenu Step: opening fades, then (after ten steps, and never while
// a rejoin menu shows or a gamepad is lost) one scan of gamepads 0-3 with
// the keyboard in each pass over the page shown; then the sticks re-arm and
// the cursor bump and closing fade move on.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;
using namespace ingame;

namespace {

enum class Scan { Next, End };

struct Pass {
    Ctx& c;
    int32_t i;
    bool mainPage;  // elsewhere the keyboard's terms but back count only until `keyed`

    bool Back() { return PadPressed(c, i, GpStart) || PadPressed(c, i, GpFace2) || KeyPressed(c, VkEscape); }
    bool Stick(VariableId armed, int32_t axis, double sign)
    {
        return Flag(c, armed, i) && Gt(sign * Axis(c, i, axis), 0.8);
    }
    bool Keys(int32_t a, int32_t b)
    {
        return (mainPage || Is(c, V::keyed, 0)) && (KeyPressed(c, a) || KeyPressed(c, b));
    }
    bool Up() { return Stick(V::gp_can_choose, GpAxisLV, -1) || PadPressed(c, i, GpPadU) || Keys(KeyW, VkUp); }
    bool Down() { return Stick(V::gp_can_choose, GpAxisLV, 1) || PadPressed(c, i, GpPadD) || Keys(KeyS, VkDown); }
    bool Left() { return Stick(V::gp_can_choose_2, GpAxisLH, -1) || PadPressed(c, i, GpPadL) || Keys(KeyA, VkLeft); }
    bool Right()
    {
        return Stick(V::gp_can_choose_2, GpAxisLH, 1) || PadPressed(c, i, GpPadR) || Keys(KeyD, VkRight);
    }
    bool Choose()
    {
        return (PadPressed(c, i, GpFace1) && Flag(c, V::gp_can_press, i)) || Keys(VkEnter, VkSpace);
    }
};

void Save(Ctx& c) { CallScript(c, Scr::scr_savegame_ini, {}); }
void Toggle(VariableId global) { SetGlobal(global, EqN(GetGlobal(global), 0) ? 1 : 0); }

// A first choose asks; a second carries the entry out.
bool Confirmed(Ctx& c, VariableId flag)
{
    if (Is(c, flag, 0)) {
        Set(c, flag, 1);
        return false;
    }
    return Is(c, flag, 1);
}

void ClearConfirms(Ctx& c)
{
    for (VariableId v : {V::restart_confirm, V::mainmenu_confirm, V::exitgame_confirm}) Set(c, v, 0);
}

Scan MainPage(Pass& p)
{
    Ctx& c = p.c;
    const double last = 5 - Num(GetGlobal(V::is_console));
    if (p.Back()) {
        Sound(c, Snd::snd_menublip2);
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        return Scan::End;
    }
    if (p.Up()) {
        Set(c, V::gp_can_choose, p.i, Val(0));
        Set(c, V::uxb_fd, 1);
        Set(c, V::sel_which_1, Gt(N(c, V::sel_which_1), 0) ? N(c, V::sel_which_1) - 1 : last);
        Sound(c, Snd::snd_menublip1);
        ClearConfirms(c);
        return Scan::End;
    }
    if (p.Down()) {
        Set(c, V::gp_can_choose, p.i, Val(0));
        Set(c, V::uxb_fd, 1);
        Set(c, V::sel_which_1, Lt(N(c, V::sel_which_1), last) ? N(c, V::sel_which_1) + 1 : 0);
        Sound(c, Snd::snd_menublip1);
        ClearConfirms(c);
        return Scan::End;
    }
    if (!p.Choose()) return Scan::Next;
    Set(c, V::gp_can_press, p.i, Val(0));
    Set(c, V::uxb_fd, 1);
    const Val entry = Get(c, V::sel_which_1);
    Sound(c, Snd::snd_menublip2);
    if (EqN(entry, 0)) {
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    } else if (EqN(entry, 1)) {
        if (Confirmed(c, V::restart_confirm)) {
            SetOn(Obj::obj_ctrlp, V::room_protocol, 1);
            Set(c, V::restart_going, 1);
            Save(c);
        }
    } else if (EqN(entry, 2)) {
        Set(c, V::go_in, 2);
    } else if (EqN(entry, 3)) {
        Set(c, V::go_in, 3);
    } else if (EqN(entry, 4)) {
        if (Confirmed(c, V::mainmenu_confirm)) {
            SetOn(Obj::obj_ctrlp, V::room_protocol, 2);
            SetOn(Obj::obj_ctrlp, V::room_protocol_string, 0);
            Save(c);
            Set(c, V::mainmenu_going, 1);
        }
    } else if (EqN(entry, 5)) {
        if (Confirmed(c, V::exitgame_confirm)) {
            SetOn(Obj::obj_ctrlp, V::room_protocol, 3);
            Save(c);
        }
    }
    return Scan::End;
}

Scan HowToPage(Pass& p)
{
    Ctx& c = p.c;
    if (!p.Back() && !p.Choose()) return Scan::Next;
    Set(c, V::gp_can_press, p.i, Val(0));
    Set(c, V::uxb_fd, 1);
    Set(c, V::keyed, 1);
    Sound(c, Snd::snd_menublip2);
    Set(c, V::go_in, 1);
    return Scan::End;
}

void MasterVolume(Pass& p)
{
    Ctx& c = p.c;
    auto apply = [&] {
        Save(c);
        CallBuiltin(c, KWL_BUILTIN("audio_master_gain"), {GetGlobal(V::option_mastervolume)});
        Sound(c, Snd::snd_menublip1);
    };
    auto volume = [] { return Num(GetGlobal(V::option_mastervolume)); };
    if (p.Left()) {
        Set(c, V::keyed, 1);
        Set(c, V::gp_can_choose_2, p.i, Val(0));
        Set(c, V::uxb_fd, 1);
        if (Gt(volume(), 0)) {
            SetGlobal(V::option_mastervolume, volume() - 0.1);
            apply();
        }
    }
    if (p.Right()) {
        Set(c, V::keyed, 1);
        Set(c, V::gp_can_choose_2, p.i, Val(0));
        Set(c, V::uxb_fd, 1);
        if (Lt(volume(), 1)) {
            SetGlobal(V::option_mastervolume, volume() + 0.1);
            apply();
        }
    }
    if (p.Choose()) {
        Set(c, V::keyed, 1);
        Set(c, V::uxb_fd, 1);
        Set(c, V::gp_can_choose_2, p.i, Val(0));
        SetGlobal(V::option_mastervolume, Lt(volume(), 1) ? volume() + 0.1 : 0.0);
        apply();
    }
}

void Switch(Pass& p, const Val& entry)
{
    Ctx& c = p.c;
    const bool console = !EqN(GetGlobal(V::is_console), 0);
    if (!p.Choose() && !p.Left() && !p.Right()) return;
    Set(c, V::gp_can_press, p.i, Val(0));
    Set(c, V::uxb_fd, 1);
    Set(c, V::gp_can_choose_2, p.i, Val(0));
    Set(c, V::keyed, 1);
    if (EqN(entry, 1)) {
        Sound(c, Snd::snd_menublip2);
        Toggle(V::option_musictog);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"),
                    {GetOf(Obj::obj_ctrl, V::sfx_music), Val(0.35) * GetGlobal(V::option_musictog)});
    } else if (EqN(entry, 2)) {
        Sound(c, Snd::snd_menublip2);
        Toggle(V::option_skiptut);
    } else if (EqN(entry, 3)) {
        Sound(c, Snd::snd_menublip2);
        Toggle(V::show_ighud);
    } else if (EqN(entry, 4) && !console) {
        Sound(c, Snd::snd_menublip2);
        SetGlobal(V::gp_type, EqN(GetGlobal(V::gp_type), 1) ? 2 : 1);
        CallScript(c, Scr::scr_iconset_assign, {});
    } else if (EqN(entry, 5) && !console) {
        Sound(c, Snd::snd_menublip2);
        const int32_t player1 = GetOf(Obj::obj_ctrl, V::plyrid, ArrayIndex_Make(0, 1)).i32();
        if (EqN(GetOf(Obj::obj_ctrlp, V::mouseandkeys), 1)) {
            SetOn(Obj::obj_ctrlp, V::mouseandkeys, 0);
            SetOn(player1, V::controller, 1);
        } else {
            SetOn(Obj::obj_ctrlp, V::mouseandkeys, 1);
            SetOn(player1, V::controller, 0);
        }
        CallScript(c, Scr::scr_iconset_assign, {});
    }
    Save(c);
}

Scan OptionsPage(Pass& p)
{
    Ctx& c = p.c;
    const double last = 5 - 2 * Num(GetGlobal(V::is_console));
    if (PadPressed(c, p.i, GpStart) || PadPressed(c, p.i, GpFace2) || KeyPressed(c, VkEscape)) {
        Sound(c, Snd::snd_menublip2);
        Set(c, V::go_in, 1);
        return Scan::End;
    }
    if (p.Up()) {
        Set(c, V::keyed, 1);
        Set(c, V::gp_can_choose, p.i, Val(0));
        Set(c, V::uxb_fd, 1);
        Set(c, V::sel_which_3, Gt(N(c, V::sel_which_3), 0) ? N(c, V::sel_which_3) - 1 : last);
        Sound(c, Snd::snd_menublip1);
    }
    if (p.Down()) {
        Set(c, V::keyed, 1);
        Set(c, V::gp_can_choose, p.i, Val(0));
        Set(c, V::uxb_fd, 1);
        Set(c, V::sel_which_3, Lt(N(c, V::sel_which_3), last) ? N(c, V::sel_which_3) + 1 : 0);
        Sound(c, Snd::snd_menublip1);
    }
    const Val entry = Get(c, V::sel_which_3);
    if (EqN(entry, 0))
        MasterVolume(p);
    else
        Switch(p, entry);
    return Scan::Next;
}

void InputScan(Ctx& c)
{
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        const Val page = Get(c, V::go_in);
        Pass p{c, i, EqN(page, 1)};
        Scan s = Scan::Next;
        if (EqN(page, 1))
            s = MainPage(p);
        else if (EqN(page, 2))
            s = HowToPage(p);
        else if (EqN(page, 3))
            s = OptionsPage(p);
        if (s == Scan::End) return;
    }
}

void Fade(Ctx& c, VariableId fd, double base, double rate)
{
    const double v = N(c, fd);
    Set(c, fd, Lt(v, 1) ? v + base + rate * v : 1.0);
}

}  // namespace

void kwl_Object_obj_ingamemenu_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Fade(c, V::fd_1, 0.02, 0.08);
    c.At(2);
    Fade(c, V::fd_2, 0.00833333333333333, 0.1);

    c.At(3);
    if (Is(c, V::go_in, 2)) {
        Set(c, V::howto_fd, 1);
        if (Is(c, V::howto_triggered, 0)) Set(c, V::howto_triggered, 1);
    } else {
        Set(c, V::howto_fd, 0);
    }
    c.At(4);
    const double target = Gt(N(c, V::howto_fd), 0.5) ? 1 : 0;
    c.At(5);
    Set(c, V::howto_fd2, Lerp(N(c, V::howto_fd2), target, 0.1));
    c.At(6);
    Set(c, V::howto_fd3, Lerp(N(c, V::howto_fd3), target, 0.15));

    c.At(7);
    const bool padLost = !EqN(GetOf(Obj::obj_ctrlp, V::gp_lost_on), -1);
    c.At(8);
    if (padLost) Set(c, V::go_in, 1);

    c.At(9);
    if (!Exists(c, Obj::obj_rejoinmenu) && !padLost) {
        if (Lt(N(c, V::input_delay), 1))
            Set(c, V::input_delay, N(c, V::input_delay) + 0.1);
        else if (Is(c, V::restart_going, 0) && Is(c, V::mainmenu_going, 0))
            InputScan(c);
    }

    c.At(10);
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        const double lv = Axis(c, i, GpAxisLV);
        if (Lt(lv, 0.3) && Gt(lv, -0.3)) Set(c, V::gp_can_choose, i, Val(1));
        const double lh = Axis(c, i, GpAxisLH);
        if (Lt(lh, 0.3) && Gt(lh, -0.3)) Set(c, V::gp_can_choose_2, i, Val(1));
        Set(c, V::gp_can_press, i, Val(1));
    }
    c.At(11);
    Set(c, V::i, 4);
    c.At(12);
    Set(c, V::keyed, 0);
    c.At(13);
    Set(c, V::uxb_fd, Gt(N(c, V::uxb_fd), 0) ? N(c, V::uxb_fd) - 0.334 : 0.0);
    c.At(14);
    if (Is(c, V::restart_going, 1) || Is(c, V::mainmenu_going, 1)) GrowClosingCover(c);
}
