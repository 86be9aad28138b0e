// obj_rejoinmenu Create: the game holds still under static while the lost
// platform user is asked to rejoin.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;

void kwl_Object_obj_rejoinmenu_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    ingame::PauseUnderStatic(c);
    c.At(4);
    for (VariableId v : {V::fd_1, V::fd_2, V::input_delay}) Set(c, v, 0);
    c.At(5);
    for (int32_t i = 0; i < 4; ++i) Set(c, V::gp_can_choose, i, Val(1));
    c.At(6);
    Set(c, V::go_in, 1);
    c.At(7);
    Set(c, V::sel_which_1, 0);
    c.At(8);
    Set(c, V::uxb_fd, 1);
    c.At(9);
    for (VariableId v : {V::mainmenu_confirm, V::mainmenu_going, V::menu_transition_fd}) Set(c, v, 0);
}
