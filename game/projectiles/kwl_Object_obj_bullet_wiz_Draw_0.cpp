// obj_bullet_wiz Draw_0: a cube in a jittering blue glow, turned with its heading.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_Draw_0(CInstance* self, CInstance* other)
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
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_wiz_bullet), x, y, 30, Get(c, V::tex)});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(14);
    // Six jitter draws in their order.
    double a[6];
    c.At(15);
    for (double& v : a) v = 8 + Random(c, 2).real();
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - a[0], y - a[1], 30 - a[2], x + a[3], y + a[4], 30 + a[5],
                                                  Texture(c, Bg::bg_blue2), 1, 1});
    c.At(17);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(19);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(20);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
