// obj_enemy_boss_worm_tail Alarm_1: the lunge flag, which no segment acts on.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_AlarmLunge(c);
}
