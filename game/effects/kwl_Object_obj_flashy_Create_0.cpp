// obj_flashy Create: a flat blue square of its own random rate; every
// creator sets z at once.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::size, 1);
    c.At(2);
    Set(c, V::time, 0);
    c.At(3);
    const Val r = Random(c, 1);
    c.At(4);
    Set(c, V::rate, r + Val(1));
    c.At(5);
    Set(c, V::z, 40);
    c.At(6);
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_blue));
}
