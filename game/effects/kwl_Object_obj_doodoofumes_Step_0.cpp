// obj_doodoofumes Step: ages, ends at 1 and rises.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_doodoofumes_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_AgeAndRise(c);
}
