// obj_crate Alarm 11: the burn tick every 10 steps; a burning present loses
// 1 hp per tick and breaks at 0.
#include "game/pickups/pickup_common.h"

using namespace kwl;

void kwl_Object_obj_crate_Alarm_11(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0) && Gt(GetReal(c, V::onfire), 0)) {
        const double x = X(c);
        const double y = Y(c);
        InstanceCreate(c, x, y, Obj::obj_flame);
        Set(c, V::hp, GetReal(c, V::hp) - 1);
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t shard = InstanceCreate(c, x, y, Obj::obj_woodshard).i32();
            SetOn(shard, V::tex, Get(c, V::tex));
        }
        c.At(6);
        if (!Gt(GetReal(c, V::hp), 0)) InstanceDestroy(c);
    }
    c.At(7);
    SetAlarm(c, 11, 10);
}
