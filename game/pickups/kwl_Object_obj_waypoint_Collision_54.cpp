// obj_waypoint Collision 54 (obj_wall): nothing; a waypoint has no body, so in the
// play rooms this contact never happens.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_waypoint_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
