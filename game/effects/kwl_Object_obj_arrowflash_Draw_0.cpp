// obj_arrowflash Draw: three additive spheres of radius size - time, fading.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_arrowflash_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val size = Get(c, V::size), time = Get(c, V::time);
    c.At(2);
    Effect_Spheres(c, Val(1.25) - time / size, size - time, Get(c, V::z), Get(c, V::my_tex));
}
