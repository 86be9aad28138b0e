// obj_logseat Alarm 0: the burn tick, every 10 steps.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_logseat_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_BurnAlarm(c);
}
