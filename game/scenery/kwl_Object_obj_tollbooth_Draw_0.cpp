// obj_tollbooth Draw: solid and lit with its own texture; while faded (and
// the camera is not first-person) it only darkens what lies behind it, with
// grey or rock flickering while the fade runs and grey once it is done.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_tollbooth_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(4);
    Prop_FadedLook(c);
    c.At(5);
    const double x = X(c);
    const double y = Y(c);
    const double xs = GetB(c, KWL_BVAR("image_xscale")).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {xs, GetB(c, KWL_BVAR("image_yscale")), xs});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {GetOf(Obj::obj_ctrlp, V::mdl_tollbooth), x, y, 0, Get(c, V::tex)});
    c.At(6);
    Prop_FadedLookEnd(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
