// obj_house1 Alarm 0: the log cabin's chimney smoke, four puffs every 30 to
// 60 steps; none while paused. Other houses never re-arm.
#include "game/scenery/prop_fade.h"

using namespace kwl;

void kwl_Object_obj_house1_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::is_logcabin), 1)) return;
    c.At(2);
    if (Is(GetGlobal(V::game_pause), 0)) {
        for (int32_t i = 0; i < 4; ++i) {
            const double dir = -90 - GetB(c, KWL_BVAR("phy_rotation")).real();
            InstanceCreate(c, X(c) + LengthdirX(124, dir), Y(c) + LengthdirY(124, dir), Obj::obj_chimneysmoke);
        }
    }
    c.At(4);
    const Val wait = Random(c, 30);
    SetAlarm(c, 0, Val(30) + wait);
}
