// obj_endgamemenu Destroy: the screen leaves only with its room; nothing to
// undo.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_endgamemenu_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
