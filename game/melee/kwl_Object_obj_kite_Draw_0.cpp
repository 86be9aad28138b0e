// obj_kite Draw_0: shadow, kite, the strike bolt and the ground sign.
#include "game/melee/helpers.h"

using namespace kwl;

void kwl_Object_obj_kite_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Kite_Draw(c);
}
