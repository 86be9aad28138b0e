// obj_skateboard Collision with obj_player: nothing beyond the contact itself; it
// keeps the obj_collide push from applying.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_skateboard_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
