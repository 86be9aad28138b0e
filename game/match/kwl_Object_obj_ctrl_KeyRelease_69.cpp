// obj_ctrl key release E: an empty handler of the controller.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_KeyRelease_69(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
