// obj_pillowfeathers Draw: the turned square at the feather's own alpha,
// which it leaves in force.
#include "game/effects/shard_family.h"

using namespace kwl;

void kwl_Object_obj_pillowfeathers_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha"))});
    c.At(2);
    Shard_DrawSquare(c, true);
}
