// obj_ingamemenu Destroy: static again, the match resumes unless a choice
// screen or the end-of-match screen still holds it, and the choice screens
// wait for the controller's input delay.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;

void kwl_Object_obj_ingamemenu_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
    c.At(2);
    if (!ingame::Exists(c, Obj::obj_endgamemenu) && !ingame::Exists(c, Obj::obj_upgrade_screen) &&
        !ingame::Exists(c, Obj::obj_dream_screen)) {
        SetGlobal(V::game_pause, 0);
        CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
    }
    c.At(3);
    ingame::Sound(c, Snd::snd_staticwoosh);
    c.At(4);
    SetOn(Obj::obj_ctrl, V::igm_delay, 1);
}
