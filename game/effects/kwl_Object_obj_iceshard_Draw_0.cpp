// obj_iceshard Draw: an additive square; leaves blending normal, alpha 1.
#include "game/effects/shard_family.h"

using namespace kwl;

void kwl_Object_obj_iceshard_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(3);
    Shard_DrawSquare(c, false);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
}
