// obj_firewall Draw: a flickering core and a larger additive glow, both
// ellipsoids turned with the wall about its origin.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_firewall_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_BeginZone(c);
    c.At(3);
    const Val z2 = Get(c, V::z2), sz = Get(c, V::sz), fd = Get(c, V::born_fd);
    c.At(4);
    const Val ys = GetB(c, KWL_BVAR("image_yscale"));
    c.At(5);
    const Val flicker = Random(c, 0.8) + Val(0.2);
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {Get(c, V::x1), Get(c, V::y1), Val(0) - z2 * sz, Get(c, V::x2), Get(c, V::y2),
                 z2 * flicker * ys * fd * sz, Get(c, V::tex), 1, 1, 18});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(8);
    const Val glow = Random(c, 0.75) + Val(0.25);
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {glow});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(11);
    Val r[6];
    c.At(12);
    for (Val& v : r) v = Random(c, 2) + Val(1);
    c.At(13);
    const Val high = z2 * ys;
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {Get(c, V::x1) - r[0], Get(c, V::y1) - r[1], Val(0) - (high + r[2]) * fd * sz, Get(c, V::x2) + r[3],
                 Get(c, V::y2) + r[4], (high + r[5]) * fd * sz, Get(c, V::tex), 1, 1, 18});
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(17);
    Effect_EndZone(c);
    c.At(20);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
}
