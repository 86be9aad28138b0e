// obj_swingseat Draw: shadow, two ropes leaning to the bar, the seat and its
// charge glow.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_swingseat_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Toy_Shadow(c, 16);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(5);
    const double x = X(c);
    const double y = Y(c);
    const double z = GetReal(c, V::z);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {GetReal(c, V::rope_slope) - 90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {90 + GetReal(c, V::rope_dir2) * 90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    const double length = GetReal(c, V::rope_length);
    for (const double end : {-17.0, 17.0}) {
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                    {x - 1, y + end - 1, z, x + 1, y + end + 1, z + length, Texture(c, Bg::bg_white), 1, 1});
    }
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    Toy_TurnZ(c, x, y, 0, GetReal(c, V::spin) - GetB(c, KWL_BVAR("phy_rotation")).real());
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z, Get(c, V::tex)});
    c.At(19);
    const double fast = GetReal(c, V::fast);
    if (Gt(fast, 0)) {
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fast});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                    {x - 9, y - 17, z - 8, x + 9, y + 17, z, Get(c, V::my_tex_glow), 1, 1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    }
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
