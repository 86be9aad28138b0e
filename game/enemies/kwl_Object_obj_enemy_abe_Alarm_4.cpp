// obj_enemy_abe Alarm 4: starts an axe swing when the target is near and the
// last swing is over; checked every 10 steps, also while paused.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_abe_Alarm_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::dead), 0) && Below(Get(c, V::target_distance), 160) && !Above(Get(c, V::axe_timer), 0)) {
        Set(c, V::axe_swing, 1);
        Set(c, V::axe_timer, Val(60) + Random(c, 10));
    }
    c.At(2);
    SetAlarm(c, 4, 10);
}
