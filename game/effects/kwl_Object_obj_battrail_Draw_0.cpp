// obj_battrail Draw: a flat blade 78 long, 8 out from the pivot.
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_battrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_DrawQuad(c, V::bat_trail_tex, 8, -4.5, -0.5, 86, 4.5, -0.5);
}
