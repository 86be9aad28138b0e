// obj_pillow Create_0: no owner yet, a random heading and the gates open.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_pillow_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Swung_Create(c, kPillow);
}
