// obj_xp Draw: a white ball, a flickering additive cube around its centre
// and, during the first portal period, the indicator label above it.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_xp_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha")) * Get(c, V::fd)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(4);
    const double sz = GetReal(c, V::sz);
    Set(c, V::rando, Random(c, 6 * (sz / 2 + 0.5)));
    const double x = X(c);
    const double y = Y(c);
    const double zc = GetReal(c, V::z) + 8;
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - 6, y - 6, zc - 6, x + 6, y + 6, zc + 6, Texture(c, Bg::bg_white), 1, 1, 4});
    c.At(7);
    const double r = GetReal(c, V::rando);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - r, y - r, zc - r, x + r, y + r, zc + r, Get(c, V::tex), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(11);
    const Val timey = Get(c, V::timey);
    if (Is(Get(c, V::gototower), 0) && !Gt(timey.real(), 30) &&
        Is(GetOf(Obj::obj_ctrl, V::portal_schedule_period), 1)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1 - timey.real() / 30});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        const double z = GetReal(c, V::z);
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"),
                    {x - 8, y - 9, z + 59 + 10 * sz, x + 9, y + 8, z + 35 + 10 * sz, Texture(c, Bg::bg_xpindicator), 1, 1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    }
    c.At(17);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
