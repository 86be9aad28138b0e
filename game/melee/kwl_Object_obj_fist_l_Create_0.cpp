// obj_fist_l Create_0: no owner yet, a random angle, the plain fist look.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_fist_l_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Fist_Create(c, true);
}
