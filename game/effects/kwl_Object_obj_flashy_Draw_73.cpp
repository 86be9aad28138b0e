// obj_flashy Draw End: a square that narrows and stretches into a column.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy_Draw_73(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val size = Get(c, V::size), time = Get(c, V::time);
    c.At(2);
    Effect_FlashBlock(c, size * (Val(1) - time), Val(30) * size * time);
}
