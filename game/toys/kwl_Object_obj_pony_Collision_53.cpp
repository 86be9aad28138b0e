// obj_pony Collision with obj_collide: nothing; it makes the pony touch the
// whole obj_collide family.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_pony_Collision_53(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
