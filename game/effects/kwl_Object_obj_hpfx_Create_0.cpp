// obj_hpfx Create: a healing sparkle of its own random rate; its creators
// put it on the ground at once.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_hpfx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Effect_Start(c, 8, 0.5, 0.75);
    c.At(5);
    Set(c, V::z, 40);
}
