// obj_tetherballpole Draw: cap, pole and base as closed cylinders.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_tetherballpole_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(3);
    const double x = X(c);
    c.At(4);
    const double y = Y(c);
    c.At(5);
    struct Piece {
        double half, z1, z2;
        int32_t bg;
    };
    c.At(6);
    static const Piece pieces[] = {
        {5, 140, 130, Bg::bg_grey75}, {3, 130, 0, Bg::bg_dkyellow}, {7, 2, 0, Bg::bg_grey75}};
    c.At(7);
    for (const Piece& p : pieces) {
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"),
                    {x - p.half, y - p.half, p.z1, x + p.half, y + p.half, p.z2, Texture(c, p.bg), 1, 1, 1, 12});
    }
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
