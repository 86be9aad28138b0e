// obj_mancannon Create: the pad's square and its white texture.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_mancannon_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    const double sx = GetB(c, KWL_BVAR("image_xscale")).real();
    c.At(4);
    const double sy = GetB(c, KWL_BVAR("image_yscale")).real();
    c.At(5);
    Set(c, V::x1, x - 16 * sx);
    c.At(6);
    Set(c, V::x2, x + 16 * sx);
    c.At(7);
    Set(c, V::y1, y - 16 * sy);
    c.At(8);
    Set(c, V::y2, y + 16 * sy);
    c.At(9);
    Set(c, V::tex, Texture(c, Bg::bg_white));
}
