// obj_enemy_abe Draw: the shadow, the head, two stepping feet and the axe
// raised about a point above the body; then the hurt flash and ice block.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_abe_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double shadow = 0.66 * Get(c, V::size).real();
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    const double fade = Get(c, V::dead_fd).real();
    const double foot = Get(c, V::footmove).real();
    const double raise = Get(c, V::axe_swing_rot).real();
    const Val texture = Get(c, V::bg);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - shadow, y - shadow, 1, x + shadow, y + shadow, 1, Texture(c, Bg::bg_shadow), 1, 1});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-rot + 300 * (1 - fade)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"),
                {1, 1, (0.96 + 0.06 * GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real()) * fade});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_abehead), x, y, 76, texture});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_abefoot), x + 11 * foot, y - 9, 0, texture});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_abefoot), x - 11 * foot, y + 9, 0, texture});
    c.At(7);
    for (double sign : {-1.0, 1.0}) {
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -20});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {rot});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {sign * 90 * raise});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-rot});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 20});
        if (sign < 0) {
            CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
            CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                        {Model(V::mdl_enemy_abeaxe), x + 25 - 25 * raise, y, 38 - 38 * raise, texture});
        }
    }
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallScript(c, Scr::scr_enemy_draw_hurt, {});
    CallScript(c, Scr::scr_enemy_draw_frozen, {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
