// obj_flametrail Draw: the shared flame cube.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flametrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_flame_draw, {});
}
