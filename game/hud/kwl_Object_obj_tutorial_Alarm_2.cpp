// obj_tutorial Alarm 2: a moment after every player dashed, lesson 2 takes a
// continue press.
#include "game/hud/tutorial_support.h"

using namespace kwl;

void kwl_Object_obj_tutorial_Alarm_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tut_2_canproceed, 1);
    c.At(2);
    tutorial::AlarmChime(c, Snd::snd_menublip1);
}
