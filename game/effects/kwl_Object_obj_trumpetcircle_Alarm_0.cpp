// obj_trumpetcircle Alarm 0: a blast pulse that reaches farther and hits
// softer as the ring widens. It does not test the pause flag.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_trumpetcircle_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    const Val fd = Get(c, V::born_fd);
    const Val damage = Get(c, V::dmg) * Val(0.7) * (Val(1.5) - fd);
    const Val radius = Get(c, V::rad) * GetB(c, KWL_BVAR("image_xscale")) * fd;
    const Val push = Val(80) * (Val(1.5) - fd);
    CallScript(c, Scr::scr_explode_dmg_nofire, {damage, radius, push});
    SetAlarm(c, 0, 5);
}
