// obj_paperairplane Draw_0: its model turned with the body; it blinks once spent.
#include "game/projectiles/paperairplane.h"

using namespace kwl;

void kwl_Object_obj_paperairplane_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lt(Alpha(c), 0.6) && Eq(std::fmod(Get(c, V::timey).real(), 2), 0)) return;
    c.At(2);
    const double x = X(c);
    c.At(3);
    const double y = Y(c);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {180 - GetB(c, KWL_BVAR("phy_rotation")).real()});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(9);
    const Val model = GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(17, 5));
    c.At(10);
    const Val texture = GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(17, 6));
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x, y, Get(c, V::z), texture});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
