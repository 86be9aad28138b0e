// obj_doodoofumes Create: a stink puff of its own random rate.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_doodoofumes_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::size, 10);
    c.At(2);
    Set(c, V::time, 0);
    c.At(3);
    const Val r = Random(c, 0.75);
    c.At(4);
    Set(c, V::rate, (r + Val(0.5)) * Val(1.33));
    c.At(5);
    Set(c, V::z, 15);
}
