// obj_enemy_tank Alarm_1: the lunge, every 55 to 70 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_tank_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmLunge(c, 55, 15);
}
