// obj_campfire Alarm 1: a slow smoke puff every 10 to 35 steps; none while
// paused.
#include "game/scenery/campfire.h"

using namespace kwl;

void kwl_Object_obj_campfire_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) {
        const int32_t smoke = Campfire_CreateBy(c, Obj::obj_smoke_expl);
        for (With w(c, smoke); w; w.Next()) {
            Set(c, V::z, 4);
            Set(c, V::spd, 0.1);
            const double dir = GetReal(c, V::dir);
            Set(c, V::xgo, LengthdirX(GetReal(c, V::spd), dir));
            Set(c, V::ygo, LengthdirY(GetReal(c, V::spd), dir));
        }
    }
    c.At(3);
    const Val wait = Random(c, 25);
    SetAlarm(c, 1, wait + Val(10));
}
