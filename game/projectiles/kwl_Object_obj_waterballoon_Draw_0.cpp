// obj_waterballoon Draw: its shadow while airborne, then the balloon laid down and turned.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_waterballoon_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    const double x = X(c);
    const double y = Y(c);
    const double z = Lobbed_Z(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    if (Gt(z, 0)) Lobbed_Shadow(c, x, y, 9);
    Lobbed_LaidDown(c, x, y, z);
    Lobbed_DrawModel(c, Model(V::mdl_waterballoon), x, y, z + 2, Get(c, V::tex));
}
