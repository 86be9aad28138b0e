// obj_player Alarm 0: the rumble started on the player's pad ends (a pad
// index outside the connected pads, as the keyboard player's -1, is ignored).
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Vibrate(c, Get(c, V::controller_id), 0);
}
