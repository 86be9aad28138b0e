// obj_grenade Draw: the shadow on the ground and the green ellipsoid at its height.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_grenade_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Lob_Shadow(c, 8);
    c.At(2);
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - 8, y - 8, z + 24, x + 8, y + 8, z, Texture(c, Bg::bg_green), 1, 1, 8});
}
