// obj_snowspatter Create: a snow splat, with the splat family's values for it.
#include "game/effects/splat_family.h"

using namespace kwl;

void kwl_Object_obj_snowspatter_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Splat_Create(c, SplatSnow);
}
