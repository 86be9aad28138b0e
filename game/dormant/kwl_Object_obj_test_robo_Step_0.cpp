// obj_test_robo Step: the bottom part turns 4 degrees further. The constant
// is added as compiled code adds one: a number gains 4 in its own kind, a
// string is an error, and any other value (undefined, unset, an array) is
// left as it is without one.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_test_robo_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    AddConstant(c, V::spin, 4);
}
