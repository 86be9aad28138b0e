// obj_portal_dust Create: a puff that drifts 2 a step its own way.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_portal_dust_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::sz, 1);
    c.At(2);
    Set(c, V::spd, 0.55);
    c.At(3);
    Set(c, V::dir, Random(c, 360));
    c.At(4);
    Set(c, V::tex, Effect_Texture(c, Bg::bg_portaldust));
    c.At(5);
    Set(c, V::z, 42);
    c.At(6);
    const double dir = Get(c, V::dir).real();
    c.At(7);
    Set(c, V::xgo, LengthdirX(2, dir));
    c.At(8);
    Set(c, V::ygo, LengthdirY(2, dir));
    c.At(9);
    Set(c, V::born, 0);
}
