// obj_boxingglove_l Create_0: no owner yet, a random angle, the glove model.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_boxingglove_l_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Glove_Create(c, true);
}
