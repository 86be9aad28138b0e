// obj_flashy2 Create: a revive flash, a cube that drifts its own way.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy2_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Effect_Start(c, 6, 0.75, 1);
    c.At(5);
    Set(c, V::z, 40);
    c.At(6);
    Set(c, V::rot, Random(c, 360));
    c.At(7);
    const Val s = Random(c, 1);
    c.At(8);
    Set(c, V::spd, s + Val(1));
    c.At(9);
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_blue));
}
