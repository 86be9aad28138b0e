// obj_bat Alarm_1: the hit sound may start again.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_bat_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::anticlip, 0);
}
