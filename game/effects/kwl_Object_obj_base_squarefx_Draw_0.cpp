// obj_base_squarefx Draw: an open additive wall that sinks as it widens.
#include "game/effects/ring_family.h"

using namespace kwl;

void kwl_Object_obj_base_squarefx_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ring_DrawWall(c);
}
