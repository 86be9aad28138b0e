// obj_arrow Draw: the unlit model turned to its heading; fading shows only as flicker.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_arrow_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lt(Alpha(c), 1) && Eq(std::fmod(Get(c, V::timey).real(), 2.0), 0)) return;
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_arrow), x, y, Get(c, V::z), Get(c, V::my_tex)});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
