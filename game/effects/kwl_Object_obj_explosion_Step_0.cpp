// obj_explosion Step: ages by rate sixtieths a step and ends at 1.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_explosion_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_Age(c);
}
