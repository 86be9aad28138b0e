// obj_waypoint Create: it lives at most 160 steps.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_waypoint_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlarm(c, 0, 160);
    c.At(2);
    Set(c, V::timer, 0);
}
