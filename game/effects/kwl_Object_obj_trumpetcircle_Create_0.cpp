// obj_trumpetcircle Create: a ring's defaults; the trumpet's shot sets its
// height, direction, speed, damage and radius right after.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_trumpetcircle_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tex, Effect_Texture(c, Bg::bg_blue));
    c.At(2);
    for (VariableId v : {V::born_fd, V::x1, V::x2, V::y1, V::y2, V::z1}) Set(c, v, 0);
    c.At(3);
    Set(c, V::z2, 6);
    c.At(4);
    Set(c, V::z, 30);
    c.At(5);
    Set(c, V::dir, 0);
    c.At(6);
    Set(c, V::spd, 10);
    c.At(7);
    Set(c, V::dmg, 7);
    c.At(8);
    Set(c, V::rad, 4);
    c.At(9);
    SetB(c, KWL_BVAR("image_xscale"), 12);
    c.At(10);
    SetB(c, KWL_BVAR("image_yscale"), 12);
    c.At(11);
    SetAlarm(c, 0, 4);
}
