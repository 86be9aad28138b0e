// obj_firewall Draw: a flickering core and a larger additive glow, both
// ellipsoids turned with the wall about its origin.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_firewall_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Effect_TurnAbout(c, GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), GetB(c, KWL_BVAR("image_angle")));
    Effect_BeginFlat(c, 0);
    const Val z2 = Get(c, V::z2), sz = Get(c, V::sz), fd = Get(c, V::born_fd);
    const Val ys = GetB(c, KWL_BVAR("image_yscale"));
    const Val flicker = Random(c, 0.8) + Val(0.2);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {Get(c, V::x1), Get(c, V::y1), Val(0) - z2 * sz, Get(c, V::x2), Get(c, V::y2),
                 z2 * flicker * ys * fd * sz, Get(c, V::tex), 1, 1, 18});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    const Val glow = Random(c, 0.75) + Val(0.25);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {glow});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Val r[6];
    for (Val& v : r) v = Random(c, 2) + Val(1);
    const Val high = z2 * ys;
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {Get(c, V::x1) - r[0], Get(c, V::y1) - r[1], Val(0) - (high + r[2]) * fd * sz, Get(c, V::x2) + r[3],
                 Get(c, V::y2) + r[4], (high + r[5]) * fd * sz, Get(c, V::tex), 1, 1, 18});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
}
