// obj_base_squarefx Create: the launch pad's ring, with the ring family's values for it.
#include "game/effects/ring_family.h"

using namespace kwl;

void kwl_Object_obj_base_squarefx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ring_Create(c, RingLaunchPad);
}
