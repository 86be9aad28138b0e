// obj_test_robo Draw: the enemy robot's top turned by rot and its bottom by
// rot + spin, unlit and unblended.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_test_robo_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    const double x = GetB(c, KWL_BVAR("x")).real();
    const double y = GetB(c, KWL_BVAR("y")).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::rot)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val top = GetOf(Obj::obj_ctrlp, V::mdl_enemy_robo_top);
    const Val texture = GetOf(Obj::obj_ctrlp, V::tex_enemy_robo);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {top, GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), 0, texture});
    c.At(10);
    const double x2 = GetB(c, KWL_BVAR("x")).real();
    const double y2 = GetB(c, KWL_BVAR("y")).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x2, -y2, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::spin)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x2, y2, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val bottom = GetOf(Obj::obj_ctrlp, V::mdl_enemy_robo_bottom);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {bottom, GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), 0, texture});
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
