// obj_implosion Draw: the arrow flash's spheres without the fade (1.25
// clamps to full alpha).
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_implosion_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_Spheres(c, Val(1.25), Get(c, V::size) - Get(c, V::time), Get(c, V::z), Get(c, V::my_tex));
}
