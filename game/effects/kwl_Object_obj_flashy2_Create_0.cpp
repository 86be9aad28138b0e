// obj_flashy2 Create: a revive flash, a cube that drifts its own way.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_flashy2_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::size, 6);
    Set(c, V::time, 0);
    const Val r = Random(c, 1);
    Set(c, V::rate, r + Val(0.75));
    Set(c, V::z, 40);
    Set(c, V::rot, Random(c, 360));
    const Val s = Random(c, 1);
    Set(c, V::spd, s + Val(1));
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_blue));
}
