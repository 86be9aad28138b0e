// obj_rock Alarm 0: a water ripple at the rock (none while paused), again in
// 40 to 80 steps. Only rocks whose creation code arms it ever ripple.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_rock_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) InstanceCreate(c, X(c), Y(c), Obj::obj_waterripple);
    c.At(2);
    const Val wait = Random(c, 40);
    SetAlarm(c, 0, wait + Val(40));
}
