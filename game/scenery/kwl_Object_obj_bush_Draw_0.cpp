// obj_bush Draw: the player-rendering script that draws the bush's model.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_bush_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_bush_draw, {});
}
