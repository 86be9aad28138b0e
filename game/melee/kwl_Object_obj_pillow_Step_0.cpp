// obj_pillow Step_0: stays at its owner, turns with its facing and plays out a swing.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_pillow_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Swung_Step(c, kPillow);
}
