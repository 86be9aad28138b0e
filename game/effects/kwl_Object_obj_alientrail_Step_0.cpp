// obj_alientrail Step: fades by 0.02 a step (51 unpaused steps from 1).
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_alientrail_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_Step(c, 0.02);
}
