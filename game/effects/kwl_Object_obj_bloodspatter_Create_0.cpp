// obj_bloodspatter Create: the splat is gone the moment it is made; the
// values it would set are read by nothing.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_bloodspatter_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceDestroy(c);
}
