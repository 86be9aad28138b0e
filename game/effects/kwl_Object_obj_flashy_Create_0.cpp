// obj_flashy Create: a flat blue square of its own random rate; every
// creator sets z at once.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Effect_Start(c, 1, 1, 1);
    c.At(5);
    Set(c, V::z, 40);
    c.At(6);
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_blue));
}
