// obj_battrail Step: fades by 0.05 a step (20 unpaused steps from 1).
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_battrail_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_Step(c, 0.05);
}
