// obj_test_robo Step: the bottom part turns 4 degrees further.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_test_robo_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Val spin = Get(c, V::spin);
    Val four(4);
    Value_AddAssign(spin.raw(), four.raw());
    Set(c, V::spin, spin);
}
