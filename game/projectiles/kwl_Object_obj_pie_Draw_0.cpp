// obj_pie Draw: its shadow while flying free, then the model lying flat in
// the air and upside down on the ground, turned against its heading.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_pie_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lob_Hidden(c, V::my_timey)) return;
    const double z = Get(c, V::z).real();
    if (Is(Get(c, V::stuck), 0) && Gt(z, 0)) Lob_Shadow(c, 14);
    c.At(3);
    const double x = X(c);
    const double y = Y(c);
    Lob_TurnAbout(c, x, y, z, true, Gt(z, 0) ? 90 : 180, 180 - PhyRotation(c));
    Lob_DrawModel(c, V::mdl_pie, x, y, z, Get(c, V::my_tex));
}
