// obj_hammer Draw_0: its model tilted by the swing and turned to its heading.
#include "game/melee/hammer.h"

using namespace kwl;

void kwl_Object_obj_hammer_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Hammer_Draw(c);
}
