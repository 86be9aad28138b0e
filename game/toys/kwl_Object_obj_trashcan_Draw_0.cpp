// obj_trashcan Draw: the model on the ground, turned with its body.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_trashcan_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    Toy_TurnZ(c, x, y, 0, -GetB(c, KWL_BVAR("phy_rotation")).real());
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, 0, Get(c, V::my_tex)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
