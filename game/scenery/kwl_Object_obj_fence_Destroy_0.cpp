// obj_fence Destroy: the break-up, shards and one shared break sound.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_fence_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_BreakUp(c, Obj::obj_fence);
}
