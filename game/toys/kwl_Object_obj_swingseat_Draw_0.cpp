// obj_swingseat Draw: shadow, two ropes leaning to the bar, the seat and its
// charge glow.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_swingseat_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Tether_DrawShadow(c);
    c.At(5);
    const double x = X(c);
    const double y = Y(c);
    const double z = GetReal(c, V::z);
    Tether_RopeTransform(c, x, y, z, 90 + GetReal(c, V::rope_dir2) * 90);
    const double length = GetReal(c, V::rope_length);
    for (const double end : {-17.0, 17.0}) {
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                    {x - 1, y + end - 1, z, x + 1, y + end + 1, z + length, Texture(c, Bg::bg_white), 1, 1});
    }
    c.At(14);
    Tether_DrawModel(c, x, y, z, V::tex);
    c.At(19);
    Tether_DrawGlow(c, [&] {
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                    {x - 9, y - 17, z - 8, x + 9, y + 17, z, Get(c, V::my_tex_glow), 1, 1});
    });
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
