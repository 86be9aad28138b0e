// obj_player Alarm 5: a wall bump may be sounded again.
#include "game/player/player_common.h"

using namespace kwl;

void kwl_Object_obj_player_Alarm_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::anticlip5, 0);
}
