// obj_firecracker Draw: its shadow, then the model turned with the body; blinking while it fades.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_firecracker_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Lobbed_DrawOpens(c, 0.6)) return;
    const double x = X(c);
    const double y = Y(c);
    c.At(4);
    const double z = Lobbed_Z(c);
    c.At(6);
    Lobbed_Shadow(c, x, y, 11);
    c.At(7);
    Lobbed_TurnZ(c, x, y, z, -Lobbed_PhyRotation(c));
    c.At(8);
    Lobbed_DrawModel(c, Model(V::mdl_firecracker), x, y, z + 2, Get(c, V::tex));
}
