// obj_boombox Draw: turned to its heading and stretched by the beat: the
// sound ring, the body and, in its last 15 steps, the warning glow.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_boombox_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-PhyRotation(c)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, 1 + Get(c, V::sz).real() * 0.2});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(3);
    const double bz = Get(c, V::b_z).real();
    const double r2 = Get(c, V::b_r2).real();
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {(200 - bz) / 200});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"),
                {x - r2, y - r2, -2, x + r2, y + r2, 4 - bz / 50, Texture(c, Bg::bg_blue), 1, 1, 0, 24});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_boombox), x, y, z, GetOf(Obj::obj_ctrlp, V::tex_boombox)});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(5);
    const double timer = Get(c, V::timer).real();
    if (Lt(timer, 15)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {(15 - timer) / 15});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_boombox), x, y, z, Get(c, V::my_tex_glow)});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    }
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
}
