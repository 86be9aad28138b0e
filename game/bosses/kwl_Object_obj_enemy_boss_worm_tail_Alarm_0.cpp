// obj_enemy_boss_worm_tail Alarm_0, every 100 steps: the target the segment
// faces at its burst.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_AlarmRetarget(c);
}
