// obj_tallfence Draw: the see-through fence, drawn at alpha 0.7 with the alpha
// test on so the holes of its texture stay empty; its transform stays.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_tallfence_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {GetB(c, KWL_BVAR("image_angle"))});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {0.7});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, 0, Get(c, V::tex)});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
}
