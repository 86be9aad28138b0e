// obj_enemy_boss_wizard Alarm_1: a lunge; the next comes sooner as health
// falls (30 + random(30) x health fraction steps).
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_alien_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) Set(c, V::lunge, 1);
    c.At(2);
    const Val r = Random(c, 30);
    SetAlarm(c, 1, Val(30) + r * (Get(c, V::hp) / Get(c, V::max_hp)));
}
