// obj_footdust Create: the dust is gone the moment it is made.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_footdust_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceDestroy(c);
}
