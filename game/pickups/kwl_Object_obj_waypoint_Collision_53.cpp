// obj_waypoint Collision 53 (obj_collide): nothing; a waypoint has no body, so in the
// play rooms this contact never happens.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_waypoint_Collision_53(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
