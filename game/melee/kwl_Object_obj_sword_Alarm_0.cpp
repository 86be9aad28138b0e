// obj_sword Alarm_0: the next damaging hit may charge the owner again.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_sword_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::sworddmgtimer, 1);
}
