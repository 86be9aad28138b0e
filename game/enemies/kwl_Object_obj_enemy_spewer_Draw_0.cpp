// obj_enemy_spewer Draw: the shadow, the ladle raised as the throw charges,
// and the body swaying with her steps; then the hurt flash and ice block.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_spewer_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double size = Get(c, V::size).real();
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    const double fade = Get(c, V::dead_fd).real();
    const double pulse = GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real();
    const double charge = Get(c, V::shoot_now).real();
    const double foot = Get(c, V::footmove).real();
    const Val texture = Get(c, V::bg);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - size, y - size, 1, x + size, y + size, 1, Texture(c, Bg::bg_shadow), 1, 1});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {-0.5 * charge});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {180 - rot + 300 * (1 - fade)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1.36, 1.36, (1.345 + 0.03 * pulse) * fade});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 122.4});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_lunchlady_ladle), x - 2 + 0.15 * charge, y,
                                                   0.15 * charge - 0.5 * foot, texture});
    c.At(5);
    Enemy_ModelTransform(c, 180 - rot + 9 * foot + 300 * (1 - fade), 1.36, 1.36, (1.33 + 0.06 * pulse) * fade);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, 0, texture});
    c.At(6);
    Enemy_DrawOverlays(c);
    c.At(7);
    Enemy_DrawEnds(c);
}
