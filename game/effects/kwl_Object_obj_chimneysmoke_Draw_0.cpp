// obj_chimneysmoke Draw: the shared smoke cube.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_chimneysmoke_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_smoke_draw, {});
}
