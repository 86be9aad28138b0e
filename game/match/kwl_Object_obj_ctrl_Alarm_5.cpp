// obj_ctrl Alarm 5: nothing arms it and it does nothing.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_Alarm_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
