// obj_superarrow Draw: by a fresh draw, an additive cube scaled at random
// about its position; an old bolt is drawn less often. It adds to the
// current world transform, which the Draw events before it leave at identity.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::rando_var, Random(c, 1));
    c.At(2);
    const double r = Get(c, V::rando_var).real();
    c.At(3);
    const double fd = Get(c, V::fd).real();
    c.At(4);
    if (!Gt(r, (1 - fd) * 0.5)) return;
    c.At(5);
    const double x = X(c);
    c.At(6);
    const double y = Y(c);
    c.At(7);
    const double z = Get(c, V::z).real();
    c.At(8);
    const double s = 1 + r * 4 * fd;
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {s, s, s});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z, Get(c, V::my_tex_glow)});
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(17);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(19);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
