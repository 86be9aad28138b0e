// obj_gumspatter Draw: a flat unlit square of side 2 x sz.
#include "game/effects/splat_family.h"

using namespace kwl;

void kwl_Object_obj_gumspatter_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Splat_DrawSquare(c);
}
