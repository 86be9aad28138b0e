// obj_xp Create: an orb fully opaque, label not yet faded, cube in black.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_xp_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::z, 25);
    Set(c, V::sz, 0);
    Set(c, V::fd, 1);
    SetB(c, KWL_BVAR("image_alpha"), 1.5);
    Set(c, V::tex, Texture(c, Bg::bg_black));
    Set(c, V::gototower, 0);
    Set(c, V::timey, 0);
}
