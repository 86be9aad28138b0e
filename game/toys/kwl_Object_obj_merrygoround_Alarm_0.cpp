// obj_merrygoround Alarm 0: allows the next squeak every two seconds of play.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_merrygoround_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) Set(c, V::allow_squeak, 1);
    c.At(2);
    SetAlarm(c, 0, 120);
}
