// obj_potato Draw: its shadow while airborne, then the potato stood up and turned.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_potato_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    const double z = Lobbed_Z(c);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(5);
    if (Gt(z, 0)) Lobbed_Shadow(c, x, y, 9);
    c.At(6);
    Lobbed_LaidDown(c, x, y, z);
    c.At(7);
    Lobbed_DrawModel(c, Model(V::mdl_potato), x, y, z, Model(V::tex_potato));
}
