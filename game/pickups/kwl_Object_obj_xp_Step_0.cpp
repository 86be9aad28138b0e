// obj_xp Step: the orb has no behaviour of its own; it only draws.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_xp_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
