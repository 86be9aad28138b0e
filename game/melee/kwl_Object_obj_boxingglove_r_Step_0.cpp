// obj_boxingglove_r Step_0: leaves with the weapon or a downed owner, springs to its hand point, plays out a punch.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_boxingglove_r_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Glove_Step(c, false);
}
