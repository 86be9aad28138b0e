// obj_flashy Step: ages, ends at 1, rises by 4 x rate.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_AgeAndRise(c, 4);
}
