// obj_enemy_tank Alarm_3: the line-of-sight check and the facing towards the target, every 12 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_tank_Alarm_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmSight(c, 'D', 12);
}
