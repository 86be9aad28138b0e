// obj_xp Alarm 0: nothing; the orb never removes itself.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_xp_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
