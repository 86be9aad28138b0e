// obj_tutorial Alarm 5: a moment after every human holds a weapon, lesson 5
// takes a continue press.
#include "game/hud/tutorial_support.h"

using namespace kwl;

void kwl_Object_obj_tutorial_Alarm_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tut_5_canproceed, 1);
    c.At(2);
    tutorial::AlarmChime(c, Snd::snd_menublip1);
}
