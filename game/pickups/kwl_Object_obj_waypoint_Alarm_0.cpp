// obj_waypoint Alarm 0: the waypoint's time is up.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_waypoint_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceDestroy(c);
}
