// obj_worldbreakable with the right boxing glove: 12 off hp while it moves fast.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_8(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Punch(c, 12);
}
