// obj_superarrow Draw: by a fresh draw, an additive cube scaled at random
// about its position; an old bolt is drawn less often. It adds to the
// current world transform, which the Draw events before it leave at identity.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::rando_var, Random(c, 1));
    const double r = Get(c, V::rando_var).real();
    const double fd = Get(c, V::fd).real();
    if (!Gt(r, (1 - fd) * 0.5)) return;
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    const double s = 1 + r * 4 * fd;
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {s, s, s});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z, Get(c, V::my_tex_glow)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
