// obj_enemy_wizard Draw: the shadow, the head and book drawing back as the
// bolt charges, the chest swaying with the steps; both sink while dying.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_wizard_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double size = Get(c, V::size).real();
    const double fade = Get(c, V::dead_fd).real();
    const double foot = Get(c, V::footmove).real();
    const double sink = -32 * (1.5 - Get(c, V::height).real());
    const Val texture = Get(c, V::bg);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - size, y - size, 1, x + size, y + size, 1, Texture(c, Bg::bg_shadow), 1, 1});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"),
                {-GetB(c, KWL_BVAR("phy_rotation")).real() + 300 * (1 - fade)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, fade});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_enemy_wizard_headandbook), x + 6 - 0.2 * Get(c, V::shoot_now).real() + std::fabs(foot), y,
                 2 * foot + sink, texture});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_wizard_chest), x, y + 0.25 * foot, sink, texture});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallScript(c, Scr::scr_enemy_draw_hurt, {});
    CallScript(c, Scr::scr_enemy_draw_frozen, {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
