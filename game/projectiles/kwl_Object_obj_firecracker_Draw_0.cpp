// obj_firecracker Draw: its shadow, then the model turned with the body; blinking while it fades.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_firecracker_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (Lobbed_Blinked(c, 0.6)) return;
    const double x = X(c);
    const double y = Y(c);
    const double z = Lobbed_Z(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    Lobbed_Shadow(c, x, y, 11);
    Lobbed_TurnZ(c, x, y, z, -Lobbed_PhyRotation(c));
    Lobbed_DrawModel(c, Model(V::mdl_firecracker), x, y, z + 2, Get(c, V::tex));
}
