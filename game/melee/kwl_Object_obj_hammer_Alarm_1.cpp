// obj_hammer Alarm_1: the wall-hit sound may start again.
#include "game/melee/hammer.h"

using namespace kwl;

void kwl_Object_obj_hammer_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::anticlip, 0);
}
