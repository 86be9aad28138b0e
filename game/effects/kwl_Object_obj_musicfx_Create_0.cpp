// obj_musicfx Create: a note of one of three pictures, chosen once.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_musicfx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::size, 8);
    c.At(2);
    Set(c, V::time, 0);
    c.At(3);
    const Val r = Random(c, 0.75);
    c.At(4);
    Set(c, V::rate, r + Val(0.5));
    c.At(5);
    Set(c, V::z, 35);
    c.At(6);
    const Val picture = Effect_Choose(c, {Bg::bg_musicfx1, Bg::bg_musicfx2, Bg::bg_musicfx3});
    c.At(7);
    Set(c, V::my_tex, Effect_Texture(c, picture.i32()));
}
