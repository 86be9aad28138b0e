// obj_bulletlaser Draw_0: a white bar in a flickering red glow, turned with its body.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_bulletlaser_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Alpha(c)});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - 24, y - 5, 25, x + 24, y + 5, 35, Get(c, V::tex), 1, 1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(5);
    // Six flicker draws in their order, then the glow around the core.
    double r[6];
    for (double& v : r) v = Random(c, 2).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - (27 + r[0]), y - (6 + r[1]), 30 - (6 + r[2]), x + (27 + r[3]),
                                                  y + (6 + r[4]), 30 + (6 + r[5]), Texture(c, Bg::bg_red2), 1, 1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
