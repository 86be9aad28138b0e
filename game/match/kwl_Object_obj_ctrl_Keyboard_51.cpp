// obj_ctrl key 3 held: an empty handler of the controller.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_Keyboard_51(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
