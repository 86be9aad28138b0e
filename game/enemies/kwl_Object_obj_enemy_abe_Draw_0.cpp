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
    Enemy_Shadow(c, shadow);
    c.At(3);
    Enemy_ModelState(c);
    c.At(4);
    Enemy_ModelTransform(c, -rot + 300 * (1 - fade), 1, 1, (0.96 + 0.06 * GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real()) * fade);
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
    Enemy_DrawOverlays(c);
    c.At(11);
    Enemy_DrawEnds(c);
}
