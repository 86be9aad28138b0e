// obj_hammer Step_0: pinned to its owner, rises on a swing and slams.
#include "game/melee/hammer.h"

using namespace kwl;

void kwl_Object_obj_hammer_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Hammer_Step(c);
}
