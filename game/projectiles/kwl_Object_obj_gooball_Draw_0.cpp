// obj_gooball Draw: the shadow on the ground, a quivering additive shell and
// the green ball at its height.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_gooball_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x - 10, y - 10, 1, x + 10, y + 10, 1, Texture(c, Bg::bg_shadow), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    double r[6];
    for (double& d : r) d = Random(c, 3).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {x - 12 - r[0], y - 12 - r[1], z + 24 + r[2], x + 12 + r[3],
                                                      y + 12 + r[4], z - r[5], Texture(c, Bg::bg_green), 1, 1, 10});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - 12, y - 12, z + 24, x + 12, y + 12, z, Texture(c, Bg::bg_green), 1, 1, 10});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
