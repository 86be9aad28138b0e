// obj_tutorial Alarm 7: the robots are gone; straight on to the farewell.
#include "game/hud/tutorial_support.h"

using namespace kwl;

void kwl_Object_obj_tutorial_Alarm_7(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tut_pt, 8);
    c.At(2);
    Set(c, V::tut_fd3, 0);
    c.At(3);
    const Val talk = tutorial::TalkSound(c);
    c.At(4);
    tutorial::AlarmChime(c, talk);
}
