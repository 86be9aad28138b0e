// obj_ctrlp Game End.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_Other_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"game ending"});
}
