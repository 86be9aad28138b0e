// obj_enemy_abe Alarm_1: the lunge, every 40 to 80 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_abe_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmLunge(c, 40, 40);
}
