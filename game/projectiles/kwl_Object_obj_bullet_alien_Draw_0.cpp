// obj_bullet_alien Draw_0: a bar in a flickering green glow, turned with its heading.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_alien_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Alpha(c)});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - 24, y - 5, 25, x + 24, y + 5, 35, Get(c, V::tex), 1, 1});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(14);
    // Six flicker draws in their order.
    double r[6];
    c.At(15);
    for (double& v : r) v = Random(c, 2).real();
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - (27 + r[0]), y - (6 + r[1]), 30 - (6 + r[2]), x + (27 + r[3]),
                                                  y + (6 + r[4]), (6 + r[5]) + 30, Texture(c, Bg::bg_green2), 1, 1});
    c.At(17);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(19);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(20);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
