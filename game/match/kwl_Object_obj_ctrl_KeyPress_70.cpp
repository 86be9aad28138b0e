// obj_ctrl key press 70: an empty handler of the controller.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_KeyPress_70(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
