// obj_sodacan Draw: blinking while it fades; its shadow while airborne, then the can laid down and turned.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lobbed_Blinked(c, 1)) return;
    c.At(2);
    const double x = X(c);
    c.At(3);
    const double y = Y(c);
    c.At(4);
    const double z = Lobbed_Z(c);
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(6);
    if (Gt(z, 0)) Lobbed_Shadow(c, x, y, 9);
    c.At(7);
    Lobbed_LaidDown(c, x, y, z);
    c.At(8);
    Lobbed_DrawModel(c, Model(V::mdl_sodacan), x, y, z + 2, Get(c, V::tex));
}
