// obj_tutfairy Create: the guide fairy starts high above the start point,
// white, and gives its first spark within 9 to 12 steps.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_tutfairy_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::sz, 0);
    c.At(2);
    Set(c, V::pulse, 1);
    c.At(3);
    Set(c, V::fd, 1);
    c.At(4);
    Set(c, V::z, 1000);
    c.At(5);
    Set(c, V::drop, 4);
    c.At(6);
    Set(c, V::dropped, 0);
    c.At(7);
    Set(c, V::flyaway, 0);
    c.At(8);
    Set(c, V::spin, 0);
    c.At(9);
    Set(c, V::tex, Effect_Texture(c, Bg::bg_white));
    c.At(10);
    Set(c, V::tex2, Effect_Texture(c, Bg::bg_white));
    c.At(11);
    SetB(c, KWL_BVAR("image_alpha"), 1.5);
    c.At(12);
    SetAlarm(c, 0, Val(9) + CallBuiltin(c, KWL_BUILTIN("irandom"), {3}));
}
