// obj_enemy_dodgeball Draw: its shadow and the ball rolling about a point
// above the ground, then the hurt flash and ice shell without the roll.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dodgeball_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double size = Get(c, V::size).real();
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    Enemy_Shadow(c, size);
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
    c.At(4);
    const double lift = size + 10;
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -lift});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-rot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, lift});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_dodgeball), x, y, 0, Get(c, V::bg)});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -lift});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {-90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {rot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, lift});
    c.At(7);
    Enemy_DrawOverlays(c);
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
