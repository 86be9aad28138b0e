// obj_fist_r Step_0: leaves when a weapon is taken up, springs to its hand point, plays out a punch.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_fist_r_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Fist_Step(c, false);
}
