// obj_player Alarm 6: a downed player calls for help again every 150 steps.
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_Alarm_6(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(c, V::dead, 1)) Set(c, V::help_me_fd, 1);
    c.At(1);
    SetAlarm(c, 6, 150);
}
