// obj_enemy_spewer Alarm_1: the lunge, every 15 to 50 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_spewer_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmLunge(c, 15, 35);
}
