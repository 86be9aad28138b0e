// obj_musicfx Create: a note of one of three pictures, chosen once.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_musicfx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Effect_Start(c, 8, 0.5, 0.75);
    c.At(5);
    Set(c, V::z, 35);
    c.At(6);
    const Val picture = Effect_Choose(c, {Bg::bg_musicfx1, Bg::bg_musicfx2, Bg::bg_musicfx3});
    c.At(7);
    Set(c, V::my_tex, Effect_Texture(c, picture.i32()));
}
