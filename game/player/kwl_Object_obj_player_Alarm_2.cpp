// obj_player Alarm 2: a bot's short-lived modes (2.4 and 3) fall back to 2.2.
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_Alarm_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val mode = Get(c, V::ai_mode);
    c.At(2);
    if (Is(c, V::ai_on, 1) && (Is(mode, 2.4) || Is(mode, 3))) Set(c, V::ai_mode, 2.2);
}
