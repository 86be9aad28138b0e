// obj_implosion Create: the arrow flash's collapse at explosion size; most
// creators set size, rate, z or my_tex at once.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_implosion_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::size, 128);
    c.At(2);
    Set(c, V::time, 0);
    c.At(3);
    Set(c, V::rate, 1);
    c.At(4);
    Set(c, V::z, 0);
    c.At(5);
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_blue2));
}
