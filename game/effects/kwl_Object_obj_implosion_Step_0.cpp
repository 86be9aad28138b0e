// obj_implosion Step: the collapse speeds up; it ends when time reaches size.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_implosion_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_CollapseStep(c);
}
