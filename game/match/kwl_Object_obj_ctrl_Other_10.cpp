// obj_ctrl User Event 0: an empty handler of the controller.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_Other_10(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
