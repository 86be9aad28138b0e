// obj_streetlight Draw: the pole, and while it glows a cone of yellow light
// under the lamp, whose foot is the centre of the healing circle.
#include "game/scenery/night_light.h"

using namespace kwl;

void kwl_Object_obj_streetlight_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double phy = GetB(c, KWL_BVAR("phy_rotation")).real();
    const double scale = GetB(c, KWL_BVAR("image_xscale")).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {180 - phy});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {scale, scale, scale});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {GetOf(Obj::obj_ctrlp, V::mdl_streetlight), x, y, 0,
                                                   GetOf(Obj::obj_ctrlp, V::tex_streetlight)});
    c.At(4);
    if (Gt(GetReal(c, V::flicker), 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Light_GlowAlpha(c, 0.5, 0.2, 0.2)});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
        // Under the pole's transform: out 67 along the lamp's arm.
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {phy - 180});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-67, 0, 0});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {180 - phy});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {GetOf(Obj::obj_ctrlp, V::mdl_streetlight_cone), x, y, 0,
                                                       Texture(c, Bg::bg_blue)});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    }
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
