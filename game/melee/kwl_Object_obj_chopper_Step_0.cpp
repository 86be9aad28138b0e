// obj_chopper Step_0: follows the living players and fires every 36th step.
#include "game/melee/helpers.h"

using namespace kwl;

void kwl_Object_obj_chopper_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Chopper_Step(c);
}
