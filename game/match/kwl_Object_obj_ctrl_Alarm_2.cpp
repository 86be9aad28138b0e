// obj_ctrl Alarm 2: opens the sound guard `anticlip2` again, two steps after a
// guarded sound closed it, so that sound starts at most once per two steps.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_Alarm_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::anticlip2, 0);
}
