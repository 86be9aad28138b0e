// obj_enemy_dragon Alarm_3: the line-of-sight check and the distance to the target, every 15 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dragon_Alarm_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmSight(c, 'C', 15);
}
