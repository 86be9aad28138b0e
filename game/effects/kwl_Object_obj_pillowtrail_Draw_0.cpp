// obj_pillowtrail Draw: a sloping 50 by 32 quad (nothing creates one).
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_pillowtrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_DrawQuad(c, V::pillow_trail_tex, -25, -16, -7, 25, 16, 7);
}
