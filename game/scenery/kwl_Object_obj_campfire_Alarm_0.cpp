// obj_campfire Alarm 0: every 8 steps a flame, by turns a flame shot (which
// burns enemies and marks itself as the campfire's) and a flame puff; none
// while paused, and the turn waits for the pause to end.
#include "game/scenery/campfire.h"

using namespace kwl;

void kwl_Object_obj_campfire_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) {
        if (Is(Get(c, V::whichflame), 1)) {
            const int32_t shot = Campfire_CreateBy(c, Obj::obj_flame_bullet);
            for (With w(c, shot); w; w.Next()) {
                Set(c, V::z, 15);
                Set(c, V::is_campfireflame, 1);
            }
            Set(c, V::whichflame, 2);
        } else {
            const int32_t puff = Campfire_CreateBy(c, Obj::obj_flame);
            for (With w(c, puff); w; w.Next()) Set(c, V::z, 8);
            Set(c, V::whichflame, 1);
        }
    }
    c.At(8);
    SetAlarm(c, 0, 8);
}
