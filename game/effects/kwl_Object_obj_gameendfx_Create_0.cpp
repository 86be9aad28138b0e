// obj_gameendfx Create: the first balloon comes five steps after the victory.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_gameendfx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlarm(c, 0, 5);
}
