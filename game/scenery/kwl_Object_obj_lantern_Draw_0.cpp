// obj_lantern Draw: the lantern, and while it glows a yellow ball of light
// around it, added to what lies behind.
#include "game/scenery/night_light.h"

using namespace kwl;

void kwl_Object_obj_lantern_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {GetB(c, KWL_BVAR("image_angle"))});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {GetOf(Obj::obj_ctrlp, V::mdl_lantern), x, y, 0,
                                                   GetOf(Obj::obj_ctrlp, V::tex_lantern)});
    c.At(4);
    if (Gt(GetReal(c, V::flicker), 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Light_GlowAlpha(c, 0.3, 0.1, 0.15)});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                    {x - 75, y - 75, -75, x + 75, y + 75, 75, Texture(c, Bg::bg_blue), 1, 1, 16});
    }
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
