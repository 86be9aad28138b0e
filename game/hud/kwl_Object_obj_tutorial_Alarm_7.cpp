// obj_tutorial Alarm 7: the robots are gone; straight on to the farewell.
#include "game/hud/tutorial_support.h"

using namespace kwl;

void kwl_Object_obj_tutorial_Alarm_7(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::tut_pt, 8);
    Set(c, V::tut_fd3, 0);
    const Val talk = tutorial::TalkSound(c);
    tutorial::AlarmChime(c, talk);
}
