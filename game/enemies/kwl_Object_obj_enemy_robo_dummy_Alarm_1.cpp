// obj_enemy_robo_dummy Alarm_1: the lunge, every 20 to 60 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_robo_dummy_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmLunge(c, 20, 40);
}
