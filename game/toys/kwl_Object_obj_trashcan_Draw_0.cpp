// obj_trashcan Draw: the model on the ground, turned with its body.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_trashcan_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(5);
    Toy_TurnZ(c, x, y, 0, -GetB(c, KWL_BVAR("phy_rotation")).real());
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, 0, Get(c, V::my_tex)});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
