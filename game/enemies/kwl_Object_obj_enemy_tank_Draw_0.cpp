// obj_enemy_tank Draw: the snowman's shadow, hat, head and body (which sink
// into the charge pose during a dash and bob while walking) and the base
// ball that rolls through a dash; then the hurt flash and the ice block.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_tank_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double size = Get(c, V::size).real();
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    const double charge = Get(c, V::rhino_charge).real();
    const double fade = Get(c, V::dead_fd).real();
    const double z = Get(c, V::z).real();
    const double foot = Get(c, V::footmove).real();
    const double pose = 1 - Get(c, V::rhinoing_fd).real();
    const Val texture = Get(c, V::bg);
    Enemy_Shadow(c, size);
    c.At(3);
    Enemy_ModelState(c);
    c.At(4);
    const Val shake = Random(c, 4 * charge);
    const double turn = (180 - rot) + (-2 * charge + shake.real()) + 300 * (1 - fade);
    Enemy_ModelTransform(c, turn, 1, 1, fade);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Get(c, V::mdl_hat), x - 2, y, z - 65 * pose + 3 * std::fabs(foot), texture});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Get(c, V::mdl_head), x - 2 - 18 * pose, y, z - 84 * pose + 2 * std::fabs(foot), texture});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl_body), x - 2, y + 2 * foot, z - 55 * pose, texture});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -35});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {rot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {Get(c, V::rhinoing).real() * 360 * 6});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-rot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 35});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl_base), x, y, z, texture});
    c.At(8);
    Enemy_DrawOverlays(c);
    c.At(9);
    Enemy_DrawEnds(c);
}
