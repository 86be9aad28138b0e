// obj_enemy_corpse Draw: a 32 by 32 splat on the floor, turned and scaled
// about its centre. Leaves the alpha test on and culling off.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_corpse_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    const double x = X(c);
    const double y = Y(c);
    const Val scale = Get(c, V::sz) * Get(c, V::born_fd);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Get(c, V::fd)});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {scale, scale, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::rot)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_enemybloodsplat});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x - 16, y - 16, 2, x + 16, y + 16, 2, tex, 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
}
