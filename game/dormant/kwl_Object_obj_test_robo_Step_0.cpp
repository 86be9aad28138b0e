// obj_test_robo Step: the bottom part turns 4 degrees further.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_test_robo_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Val spin = Get(c, V::spin);
    c.At(2);
    Val four(4);
    c.At(3);
    Value_AddAssign(spin.raw(), four.raw());
    c.At(4);
    Set(c, V::spin, spin);
}
