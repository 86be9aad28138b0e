// obj_paperairplane Alarm_0: a new target every 20 steps, paused or not.
#include "game/projectiles/paperairplane.h"

using namespace kwl;

void kwl_Object_obj_paperairplane_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    PaperAirplane_ChooseTarget(c);
    c.At(2);
    SetAlarm(c, 0, 20);
}
