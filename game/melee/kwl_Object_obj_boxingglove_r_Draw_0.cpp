// obj_boxingglove_r Draw_0: its model turned with the body and swollen by the punch.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_boxingglove_r_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Glove_Draw(c);
}
