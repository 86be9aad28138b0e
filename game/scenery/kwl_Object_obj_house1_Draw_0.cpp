// obj_house1 Draw: the house model turned to its placed angle; while faded
// (and the camera is not first-person) it only darkens what lies behind it.
#include "game/scenery/prop_fade.h"

using namespace kwl;

void kwl_Object_obj_house1_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(2);
    Prop_FadedLook(c);
    c.At(10);
    Prop_TurnToBody(c);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), 0, Get(c, V::tex)});
    c.At(13);
    Prop_FadedLookEnd(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
}
