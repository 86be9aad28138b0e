// obj_enemy_boss_wizard Alarm_1: a lunge; the next comes sooner as health
// falls (30 + random(30) x health fraction steps).
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_wizard_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_AlarmLunge(c);
}
