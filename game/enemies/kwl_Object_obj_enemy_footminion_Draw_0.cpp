// obj_enemy_footminion Draw: the shadow stays on the floor while the foot,
// squashed after a landing and stretched after a take-off, rides at z.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_footminion_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double size = Get(c, V::size).real();
    const double squish = Get(c, V::stomp_squish).real();
    Enemy_Shadow(c, size);
    c.At(3);
    Enemy_ModelState(c);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"),
                {1 + 0.2 * squish, 1 + 0.2 * squish, Get(c, V::dead_fd).real() - 0.42 * squish});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, Get(c, V::z)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, 0, Get(c, V::bg)});
    c.At(6);
    Enemy_DrawOverlays(c);
    c.At(7);
    Enemy_DrawEnds(c);
}
