// obj_enemy_ninja Draw: the shadow, the upper body shifted by a dash or
// lunge, the swaying feet and the sword turned up by its swing, its own red
// hit flash and the ice block.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ninja_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double shadow = Get(c, V::fix_size).real() * 0.7;
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    const double dash = Get(c, V::dash).real();
    const double lunge = Get(c, V::lunge).real();
    const double raise = 90 * Get(c, V::axe_swing_rot).real();
    const Val texture = Get(c, V::bg);
    Enemy_Shadow(c, shadow);
    c.At(2);
    Enemy_ModelState(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(3);
    const double fade = Get(c, V::dead_fd).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {(180 - rot) + 300 * (1 - fade)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"),
                {0.6, 0.6, (0.57 + 0.06 * GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real()) * fade});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_enemy_ninja_upperbody), x + 11 * dash + 9 * lunge, y, 64 - 18 * dash - 8 * lunge, texture});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::move_dir)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_ninja_feet), x, y, 0, texture});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -20});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {rot + 180});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {raise});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-180 - rot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 20});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_enemy_ninja_sword), x + 10 * dash + 8 * lunge, y, 70 - 15 * dash - 8 * lunge, texture});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -20});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {rot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {raise});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-rot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 20});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(11);
    const Val flash = Get(c, V::hitflash);
    if (Above(flash, 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {flash});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        const Val a = Random(c, 4);
        const Val b = Random(c, 4);
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), Val(x - 2) + a, Val(y - 2) + b,
                                                       Get(c, V::hurt_ht) + Val(62), Texture(c, Bg::bg_red2)});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    }
    c.At(12);
    CallScript(c, Scr::scr_enemy_draw_frozen, {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    Enemy_DrawEnds(c);
}
