// obj_musicfx Draw End: the note's picture as the sparkle's.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_musicfx_Draw_73(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_Picture(c, Get(c, V::my_tex));
}
