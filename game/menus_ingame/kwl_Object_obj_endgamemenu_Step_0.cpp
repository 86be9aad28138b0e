// obj_endgamemenu Step: fades; after a 110-step lock (held while a rejoin
// menu shows) the results fade in and, unless the pause menu is open, one
// pass over gamepads 0-3 (keys in pad 0's turn) takes at most one action.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;
using namespace ingame;

namespace {

void Choose(Ctx& c)
{
    Sound(c, Snd::snd_menublip2);
    if (Is(c, V::sel_which_1, 0)) {
        SetOn(Obj::obj_ctrlp, V::room_protocol, 1);
        Set(c, V::restart_going, 1);
        CallScript(c, Scr::scr_savegame_ini, {});
    } else if (Is(c, V::sel_which_1, 1)) {
        SetOn(Obj::obj_ctrlp, V::room_protocol, 2);
        SetOn(Obj::obj_ctrlp, V::room_protocol_string, 0);
        Set(c, V::mainmenu_going, 1);
        CallScript(c, Scr::scr_savegame_ini, {});
    }
}

void InputPass(Ctx& c)
{
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        const bool up = KeyPressed(c, KeyW) || KeyPressed(c, VkUp) ||
                        (Lt(Axis(c, i, GpAxisLV), -0.8) && Flag(c, V::gp_can_choose, i)) || PadPressed(c, i, GpPadU);
        if (up) {
            Set(c, V::gp_can_choose, i, Val(0));
            if (Gt(N(c, V::sel_which_1), 0)) {
                Set(c, V::sel_which_1, N(c, V::sel_which_1) - 1);
                Sound(c, Snd::snd_menublip1);
            }
            return;
        }
        const bool down = KeyPressed(c, KeyS) || KeyPressed(c, VkDown) ||
                          (Gt(Axis(c, i, GpAxisLV), 0.8) && Flag(c, V::gp_can_choose, i)) || PadPressed(c, i, GpPadD);
        if (down) {
            Set(c, V::gp_can_choose, i, Val(0));
            if (Lt(N(c, V::sel_which_1), 1)) {
                Set(c, V::sel_which_1, N(c, V::sel_which_1) + 1);
                Sound(c, Snd::snd_menublip1);
            }
            return;
        }
        if (KeyPressed(c, VkEnter) || KeyPressed(c, VkSpace) || PadPressed(c, i, GpFace1)) {
            if (Is(c, V::go_in, 1)) Choose(c);
            return;
        }
    }
}

}  // namespace

void kwl_Object_obj_endgamemenu_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double fd1 = N(c, V::fd_1);
    c.At(2);
    Set(c, V::fd_1, Lt(fd1, 1) ? fd1 + 0.02 + 0.1 * fd1 : 1.0);
    c.At(3);
    const double fd2 = N(c, V::fd_2);
    c.At(4);
    Set(c, V::fd_2, Lt(fd2, 1) ? Lerp(fd2, 1, 0.09) : 1.0);

    c.At(5);
    if (!Exists(c, Obj::obj_rejoinmenu)) {
        if (Lt(N(c, V::input_delay), 1)) {
            Set(c, V::input_delay, N(c, V::input_delay) + 1.0 / 110);
        } else {
            const double fd3 = N(c, V::fd_3);
            Set(c, V::fd_3, Lt(fd3, 1) ? fd3 + 0.00833333333333333 + 0.1 * fd3 : 1.0);
            if (!Exists(c, Obj::obj_ingamemenu)) InputPass(c);
        }
    }

    c.At(6);
    RearmStickMoves(c);
    c.At(7);
    if (Is(c, V::restart_going, 1) || Is(c, V::mainmenu_going, 1)) GrowClosingCover(c);
}
