// obj_portal_dust Step: swells in, shrinks away at its rate and drifts.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_portal_dust_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    if (Lt(Get(c, V::born).real(), 1)) Set(c, V::born, Get(c, V::born) + Val(0.1));
    c.At(3);
    Set(c, V::sz, Get(c, V::sz) - Get(c, V::spd) * Val(0.035));
    c.At(4);
    if (!Gt(Get(c, V::sz).real(), 0)) InstanceDestroy(c);
    c.At(5);
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("x")) + Get(c, V::xgo));
    c.At(6);
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("y")) + Get(c, V::ygo));
}
