// obj_enemy_boss_worm_tail Alarm_1: the lunge flag, which no segment acts on.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) Set(c, V::lunge, 1);
    c.At(2);
    const Val spread = Random(c, 30);
    c.At(3);
    SetAlarm(c, 1, Val(30) + spread * (Get(c, V::hp) / Get(c, V::max_hp)));
}
