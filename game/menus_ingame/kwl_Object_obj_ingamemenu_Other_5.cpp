// obj_ingamemenu Room End: a room change ends the menu without its Destroy
// event, so the pause is lifted here.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ingamemenu_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetGlobal(V::game_pause, 0);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
}
