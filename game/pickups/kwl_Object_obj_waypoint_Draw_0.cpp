// obj_waypoint Draw: nothing; the waypoint is never seen.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_waypoint_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
