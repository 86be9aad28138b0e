// obj_ingamemenu Create: the match holds still (physics too) under a burst
// of static while the pause menu opens on its main page.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;

void kwl_Object_obj_ingamemenu_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    ingame::PauseUnderStatic(c);
    c.At(4);
    ingame::Sound(c, Snd::snd_staticwoosh);
    c.At(5);
    for (VariableId v : {V::fd_1, V::fd_2, V::input_delay}) Set(c, v, 0);
    c.At(6);
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::gp_can_choose, i, Val(1));
        Set(c, V::gp_can_choose_2, i, Val(1));
        Set(c, V::gp_can_press, i, Val(1));
    }
    c.At(7);
    Set(c, V::keyed, 0);
    c.At(8);
    Set(c, V::go_in, 1);
    c.At(9);
    Set(c, V::sel_which_1, 0);
    c.At(10);
    Set(c, V::sel_which_3, 0);
    c.At(11);
    Set(c, V::uxb_fd, 1);
    c.At(12);
    for (VariableId v : {V::howto_fd, V::howto_fd2, V::howto_fd3, V::howto_triggered, V::restart_confirm,
                         V::mainmenu_confirm, V::exitgame_confirm, V::restart_going, V::mainmenu_going,
                         V::menu_transition_fd})
        Set(c, v, 0);
}
