// obj_xp Create: an orb fully opaque, label not yet faded, cube in black.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_xp_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::z, 25);
    c.At(2);
    Set(c, V::sz, 0);
    c.At(3);
    Set(c, V::fd, 1);
    c.At(4);
    SetB(c, KWL_BVAR("image_alpha"), 1.5);
    c.At(5);
    Set(c, V::tex, Texture(c, Bg::bg_black));
    c.At(6);
    Set(c, V::gototower, 0);
    c.At(7);
    Set(c, V::timey, 0);
}
