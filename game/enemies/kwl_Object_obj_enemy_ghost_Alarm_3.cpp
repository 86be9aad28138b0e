// obj_enemy_ghost Alarm_3: the distance to the target, every 12 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ghost_Alarm_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmSight(c, 'E', 12);
}
