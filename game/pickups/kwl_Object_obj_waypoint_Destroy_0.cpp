// obj_waypoint Destroy: frees the bot to get a new waypoint.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_waypoint_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetOn(Get(c, V::target).i32(), V::waypoint_id, -1);
}
