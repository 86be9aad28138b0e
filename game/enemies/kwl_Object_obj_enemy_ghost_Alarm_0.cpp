// obj_enemy_ghost Alarm_0: the target choice, every 120 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ghost_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_AlarmTarget(c, 120);
}
