// obj_rejoinmenu Step: fades; after ten steps the playing gamepad (and the
// keyboard) moves between "rejoin" and "quit to main menu" and confirms.
// A confirmed quit goes back to the main menu without saving.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;
using namespace ingame;

namespace {

void Confirm(Ctx& c)
{
    Set(c, V::uxb_fd, 1);
    if (Is(c, V::sel_which_1, 0)) {
        for (With p(c, Obj::obj_ctrlp); p; p.Next()) {
            CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"opening account picker from rejoin menu"});
            Set(c, V::async_event_id,
                CallBuiltin(c, KWL_BUILTIN("xboxone_show_account_picker"), {GetGlobal(V::playing_index), 0}));
            SetGlobal(V::showing_account_picker, 1);
        }
    } else if (Is(c, V::sel_which_1, 1)) {
        if (Is(c, V::mainmenu_confirm, 0)) {
            Set(c, V::mainmenu_confirm, 1);
        } else if (Is(c, V::mainmenu_confirm, 1)) {
            SetOn(Obj::obj_ctrlp, V::room_protocol, 4);
            Set(c, V::mainmenu_going, 1);
            SetOnB(Obj::obj_ctrlp, KWL_BVAR("alarm"), 5, ArrayIndex_Make(0, 3));
        }
    }
}

void Input(Ctx& c)
{
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        if (!EqN(GetGlobal(V::playing_index), i)) continue;
        const bool up = KeyPressed(c, KeyW) || KeyPressed(c, VkUp) || PadPressed(c, i, GpPadU) ||
                        (Lt(Axis(c, i, GpAxisLV), -0.8) && Flag(c, V::gp_can_choose, i));
        if (up) {
            Set(c, V::gp_can_choose, i, Val(0));
            Set(c, V::uxb_fd, 1);
            Set(c, V::sel_which_1, Gt(N(c, V::sel_which_1), 0) ? N(c, V::sel_which_1) - 1 : 1.0);
            Set(c, V::mainmenu_confirm, 0);
            continue;
        }
        const bool down = KeyPressed(c, KeyS) || KeyPressed(c, VkDown) || PadPressed(c, i, GpPadD) ||
                          (Gt(Axis(c, i, GpAxisLV), 0.8) && Flag(c, V::gp_can_choose, i));
        if (down) {
            Set(c, V::gp_can_choose, i, Val(0));
            Set(c, V::uxb_fd, 1);
            Set(c, V::sel_which_1, Lt(N(c, V::sel_which_1), 1) ? N(c, V::sel_which_1) + 1 : 0.0);
            Set(c, V::mainmenu_confirm, 0);
            continue;
        }
        if (KeyPressed(c, VkEnter) || KeyPressed(c, VkSpace) || PadPressed(c, i, GpFace1)) Confirm(c);
    }
}

}  // namespace

void kwl_Object_obj_rejoinmenu_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double fd1 = N(c, V::fd_1);
    c.At(2);
    Set(c, V::fd_1, Lt(fd1, 1) ? fd1 + 0.02 + 0.08 * fd1 : 1.0);
    c.At(3);
    const double fd2 = N(c, V::fd_2);
    c.At(4);
    Set(c, V::fd_2, Lt(fd2, 1) ? fd2 + 0.00833333333333333 + 0.1 * fd2 : 1.0);
    c.At(5);
    if (Lt(N(c, V::input_delay), 1))
        Set(c, V::input_delay, N(c, V::input_delay) + 0.1);
    else if (Is(c, V::mainmenu_going, 0))
        Input(c);
    c.At(6);
    RearmStickMoves(c);
    c.At(7);
    Set(c, V::uxb_fd, Gt(N(c, V::uxb_fd), 0) ? N(c, V::uxb_fd) - 0.334 : 0.0);
    c.At(8);
    if (Is(c, V::mainmenu_going, 1)) GrowClosingCover(c);
}
