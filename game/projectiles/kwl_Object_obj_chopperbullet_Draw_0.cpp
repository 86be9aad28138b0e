// obj_chopperbullet Draw: a glowing cube 10 on a side, drawn additively.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_chopperbullet_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Alpha(c)});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - 5, y - 5, z - 5, x + 5, y + 5, z + 5, Get(c, V::tex), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
}
