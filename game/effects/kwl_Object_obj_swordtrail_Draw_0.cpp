// obj_swordtrail Draw: a flat blade 77 long, 14 out from the pivot.
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_swordtrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_DrawQuad(c, V::sword_trail_tex, 14, -4.5, -0.5, 91, 4.5, -0.5);
}
