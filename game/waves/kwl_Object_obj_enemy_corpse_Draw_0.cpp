// obj_enemy_corpse Draw: a 32 by 32 splat on the floor, turned and scaled
// about its centre. Leaves the alpha test on and culling off.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_corpse_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    const Val scale = Get(c, V::sz) * Get(c, V::born_fd);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Get(c, V::fd)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {scale, scale, 1});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::rot)});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(15);
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_enemybloodsplat});
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x - 16, y - 16, 2, x + 16, y + 16, 2, tex, 1, 1});
    c.At(17);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(19);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(20);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
}
