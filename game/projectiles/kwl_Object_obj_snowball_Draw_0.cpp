// obj_snowball Draw: its shadow in the air, the model spinning a degree a step.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_snowball_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double z = Get(c, V::z).real();
    if (Gt(z, 0)) Lob_Shadow(c, 9);
    c.At(2);
    const double x = X(c);
    const double y = Y(c);
    Lob_TurnAbout(c, x, y, z, true, Get(c, V::my_timey).real(), -PhyRotation(c));
    Lob_DrawModel(c, V::mdl_snowball, x, y, z, Get(c, V::my_tex));
}
