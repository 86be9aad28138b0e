// obj_endgamemenu Alarm 0: the jingle of a lost or a won match.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;

void kwl_Object_obj_endgamemenu_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    ingame::Sound(c, ingame::EqN(GetOf(Obj::obj_ctrl, V::game_won), 0) ? Snd::snd_gameover : Snd::snd_victory);
}
