// obj_chopperbullet Draw: a glowing cube 10 on a side, drawn additively.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_chopperbullet_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    const double z = Get(c, V::z).real();
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Alpha(c)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - 5, y - 5, z - 5, x + 5, y + 5, z + 5, Get(c, V::tex), 1, 1});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
}
