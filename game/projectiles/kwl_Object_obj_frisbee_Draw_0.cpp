// obj_frisbee Draw: its shadow in the air, the spinning disc and, while it has
// energy, an additive copy that jitters by up to a pixel.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_frisbee_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lob_Hidden(c, V::my_timey)) return;
    const double z = Get(c, V::z).real();
    if (Gt(z, 0)) Lob_Shadow(c, 14);
    c.At(3);
    const double x = X(c);
    const double y = Y(c);
    Lob_TurnAbout(c, x, y, z, false, 0, -PhyRotation(c) + Get(c, V::my_timey).real() * 38);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_frisbee), x, y, z, Get(c, V::my_tex)});
    c.At(4);
    if (Gt(Get(c, V::fast).real(), 0)) {
        Set(c, V::rando_var, Random(c, 2) - Val(1));
        const double r = Get(c, V::rando_var).real();
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_frisbee), x + r, y + r, z + 1 + r, Get(c, V::my_tex_glow)});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    }
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
