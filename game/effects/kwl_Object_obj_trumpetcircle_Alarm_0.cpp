// obj_trumpetcircle Alarm 0: a blast pulse that reaches farther and hits
// softer as the ring widens. It does not test the pause flag.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_trumpetcircle_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val fd = Get(c, V::born_fd);
    c.At(2);
    const Val damage = Get(c, V::dmg) * Val(0.7) * (Val(1.5) - fd);
    c.At(3);
    const Val radius = Get(c, V::rad) * GetB(c, KWL_BVAR("image_xscale")) * fd;
    c.At(4);
    const Val push = Val(80) * (Val(1.5) - fd);
    c.At(5);
    CallScript(c, Scr::scr_explode_dmg_nofire, {damage, radius, push});
    c.At(6);
    SetAlarm(c, 0, 5);
}
