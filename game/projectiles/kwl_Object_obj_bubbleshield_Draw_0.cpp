// obj_bubbleshield Draw: the translucent additive sphere and, in its last 20
// steps, a flickering outer shell.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_bubbleshield_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double grow = Get(c, V::grow).real();
    const double r = Get(c, V::sz).real() * grow;
    const double ctr = Get(c, V::z).real() + 15 * grow;
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {0.3});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {x - r, y - r, ctr + r, x + r, y + r, ctr - r, Get(c, V::tex), 1, 1, 16});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(5);
    const double timer = Get(c, V::timer).real();
    if (Lt(timer, 20)) {
        const double s = r * 1.05;
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {(20 - timer) / 20});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                    {x - s, y - s, ctr + s, x + s, y + s, ctr - s, Get(c, V::my_tex_glow), 1, 1, 16});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    }
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
}
