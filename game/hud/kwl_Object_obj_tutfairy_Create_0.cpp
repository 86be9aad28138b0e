// obj_tutfairy Create: the guide fairy starts high above the start point,
// white, and gives its first spark within 9 to 12 steps.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_tutfairy_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::sz, 0);
    Set(c, V::pulse, 1);
    Set(c, V::fd, 1);
    Set(c, V::z, 1000);
    Set(c, V::drop, 4);
    Set(c, V::dropped, 0);
    Set(c, V::flyaway, 0);
    Set(c, V::spin, 0);
    Set(c, V::tex, Effect_Texture(c, Bg::bg_white));
    Set(c, V::tex2, Effect_Texture(c, Bg::bg_white));
    SetB(c, KWL_BVAR("image_alpha"), 1.5);
    SetAlarm(c, 0, Val(9) + CallBuiltin(c, KWL_BUILTIN("irandom"), {3}));
}
