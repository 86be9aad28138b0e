// obj_mancannon Create: the pad's square and its white texture.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_mancannon_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    const double x = X(c);
    const double y = Y(c);
    const double sx = GetB(c, KWL_BVAR("image_xscale")).real();
    const double sy = GetB(c, KWL_BVAR("image_yscale")).real();
    Set(c, V::x1, x - 16 * sx);
    Set(c, V::x2, x + 16 * sx);
    Set(c, V::y1, y - 16 * sy);
    Set(c, V::y2, y + 16 * sy);
    Set(c, V::tex, Texture(c, Bg::bg_white));
}
