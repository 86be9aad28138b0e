// obj_rejoinmenu Destroy: static again; in a match play goes on in the pause
// menu, and the choice screens wait for the controller's input delay.
#include "game/menus_ingame/ingame_menu_input.h"

using namespace kwl;

void kwl_Object_obj_rejoinmenu_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
    c.At(2);
    if (!ingame::Exists(c, Obj::obj_ctrl)) return;
    c.At(3);
    if (!ingame::Exists(c, Obj::obj_ingamemenu)) CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_ingamemenu});
    c.At(4);
    SetOn(Obj::obj_ctrl, V::igm_delay, 1);
}
