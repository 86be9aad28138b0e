// obj_player Alarm 4: the revive check, three times a second for the whole
// match. A pause skips the check but keeps the rhythm.
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_Alarm_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) CallScript(c, Scr::scr_ai_revive, {});
    c.At(1);
    SetAlarm(c, 4, 20);
}
