// obj_player Alarm 3: nothing arms it; it would end carrying.
#include "game/player/player_common.h"

using namespace kwl;

void kwl_Object_obj_player_Alarm_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::carrying, 0);
}
