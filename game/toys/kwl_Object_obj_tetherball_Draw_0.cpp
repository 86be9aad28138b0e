// obj_tetherball Draw: shadow, the rope tilted toward the pole's top, the
// spinning ball and its charge glow.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_tetherball_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Tether_DrawShadow(c);
    c.At(5);
    const double x = X(c);
    const double y = Y(c);
    const double z = GetReal(c, V::z);
    Tether_RopeTransform(c, x, y, z, Get(c, V::rope_dir));
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                {x - 1, y - 1, z, x + 1, y + 1, z + GetReal(c, V::rope_length), Texture(c, Bg::bg_white), 1, 1});
    c.At(12);
    Tether_DrawModel(c, x, y, z, V::my_tex);
    c.At(17);
    Tether_DrawGlow(c, [&] {
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                    {x - 18, y - 18, z - 18, x + 18, y + 18, z + 18, Get(c, V::my_tex_glow), 1, 1, 16});
    });
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
