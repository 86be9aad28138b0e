// obj_hpfx Create: a healing sparkle of its own random rate; its creators
// put it on the ground at once.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_hpfx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::size, 8);
    Set(c, V::time, 0);
    const Val r = Random(c, 0.75);
    Set(c, V::rate, r + Val(0.5));
    Set(c, V::z, 40);
}
