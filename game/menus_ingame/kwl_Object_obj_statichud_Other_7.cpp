// obj_statichud Animation End: the burst is over.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_statichud_Other_7(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("action_kill_object"), {});
}
