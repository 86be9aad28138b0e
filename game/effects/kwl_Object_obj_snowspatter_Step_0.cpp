// obj_snowspatter Step: flies on its arc, lands, shrinks and ends.
#include "game/effects/splat_family.h"

using namespace kwl;

void kwl_Object_obj_snowspatter_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Splat_Step(c, SplatSnow);
}
