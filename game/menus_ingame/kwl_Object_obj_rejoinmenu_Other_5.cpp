// obj_rejoinmenu Room End: the next room starts unpaused.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_rejoinmenu_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetGlobal(V::game_pause, 0);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
}
