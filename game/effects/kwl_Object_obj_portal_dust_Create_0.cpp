// obj_portal_dust Create: a puff that drifts 2 a step its own way.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_portal_dust_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::sz, 1);
    Set(c, V::spd, 0.55);
    Set(c, V::dir, Random(c, 360));
    Set(c, V::tex, Effect_Texture(c, Bg::bg_portaldust));
    Set(c, V::z, 42);
    const double dir = Get(c, V::dir).real();
    Set(c, V::xgo, LengthdirX(2, dir));
    Set(c, V::ygo, LengthdirY(2, dir));
    Set(c, V::born, 0);
}
