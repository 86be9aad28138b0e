// obj_trumpetcircle Create: a ring's defaults; the trumpet's shot sets its
// height, direction, speed, damage and radius right after.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_trumpetcircle_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::tex, Effect_Texture(c, Bg::bg_blue));
    for (VariableId v : {V::born_fd, V::x1, V::x2, V::y1, V::y2, V::z1}) Set(c, v, 0);
    Set(c, V::z2, 6);
    Set(c, V::z, 30);
    Set(c, V::dir, 0);
    Set(c, V::spd, 10);
    Set(c, V::dmg, 7);
    Set(c, V::rad, 4);
    SetB(c, KWL_BVAR("image_xscale"), 12);
    SetB(c, KWL_BVAR("image_yscale"), 12);
    SetAlarm(c, 0, 4);
}
