// obj_enemy_boss_worm_tail Alarm_2: a blast 40 units ahead of the segment. Nothing
// in the game arms this alarm.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Alarm_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_BlastAhead(c);
}
