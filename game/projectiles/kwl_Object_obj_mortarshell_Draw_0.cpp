// obj_mortarshell Draw: its shadow while airborne, then the ball stood up and turned.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_mortarshell_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    if (Gt(z, 0)) {
        CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x - 9, y - 9, 1, x + 9, y + 9, 1, Texture(c, Bg::bg_shadow), 1, 1});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    }
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z + 6});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_mortarshell), x, y, z + 2, Get(c, V::tex)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
