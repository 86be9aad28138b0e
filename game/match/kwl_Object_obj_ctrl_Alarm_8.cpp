// obj_ctrl Alarm 8: while a foot minion is on the field and the match runs,
// a foot stomps near the living players; the next try comes 300 to 550
// steps later in every case.
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_Alarm_8(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (EqN(GetGlobal(V::game_pause), 0) && Exists(c, Obj::obj_enemy_footminion)) {
        c.At(2);
        const double sx = (GetReal(c, V::xaliveAVG) - 100) + Random(c, 200);
        const double sy = (GetReal(c, V::yaliveAVG) - 100) + Random(c, 200);
        InstanceCreate(c, sx, sy, Obj::obj_footstomp);
    }
    c.At(3);
    const double next = 300 + Random(c, 250);
    SetAlarm(c, 8, next);
}
