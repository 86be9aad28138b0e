// obj_hpfx Draw End: the sparkle picture, fetched afresh each frame.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_hpfx_Draw_73(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_Picture(c, Effect_Texture(c, Bg::bg_hpfx));
}
