// obj_player Alarm 1: the weapon may fire again.
#include "game/player/player_common.h"

using namespace kwl;

void kwl_Object_obj_player_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::can_shoot, 1);
}
