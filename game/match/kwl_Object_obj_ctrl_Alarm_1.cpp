// obj_ctrl Alarm 1: opens the sound guard `anticlip` again, two steps after a
// guarded sound closed it, so that sound starts at most once per two steps.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::anticlip, 0);
}
