// obj_enemy_footminion Alarm 1: starts a jump, every 81 to 91 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_footminion_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) {
        Set(c, V::lunge, 1);
        Set(c, V::jump, 1);
        Set(c, V::stomp, 0);
        Set(c, V::stomp_squish, -1.5);
    }
    c.At(2);
    SetAlarm(c, 1, Val(81) + Random(c, 10));
}
