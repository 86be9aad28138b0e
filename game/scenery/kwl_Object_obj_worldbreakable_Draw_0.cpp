// obj_worldbreakable Draw: the fence drawing, for a prop without its own Draw.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_fence_draw, {});
}
