// obj_flashy2 Draw End: a cube shrinking evenly as it fades.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy2_Draw_73(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val s = Get(c, V::size) * (Val(1) - Get(c, V::time));
    c.At(2);
    Effect_FlashBlock(c, s, s);
}
