// obj_portal Alarm 0: one spawn of a burst, or the end of the cycle (the
// portal closes there once its quota is met). At the enemy cap nothing
// happens: the Step arms the alarm again two steps later.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_portal_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    if (!Lt(InstanceNumber(c, Obj::obj_enemy), GetOf(Obj::obj_ctrl, V::max_enemies).real())) return;

    c.At(1);
    const Val cut = Irandom(c, 3);
    if (Lt(GetReal(c, V::rapid_spawn), GetReal(c, V::rapid_spawn_max) - cut.real())) {
        Set(c, V::rapid_spawn, GetReal(c, V::rapid_spawn) + 1);
        c.At(2);
        CallScript(c, Scr::scr_portal_enemy_spawn, {});
        c.At(3);
        Set(c, V::spawned_amt, GetReal(c, V::spawned_amt) + 1);
        Set(c, V::pop, 1);
        c.At(4);
        const Val kind = Get(c, V::enemy_type);
        if (!Is(kind, 1) && !Is(kind, 2) && !Is(kind, 8) && !Is(kind, 9))
            Set(c, V::rapid_spawn, Get(c, V::rapid_spawn_max));
        c.At(5);
        for (int32_t i = 0; i < 5; ++i) {
            const double dir = GetReal(c, V::dir);
            InstanceCreate(c, X(c) + LengthdirX(16, dir), Y(c) + LengthdirY(16, dir), Obj::obj_portal_dust);
        }
        c.At(6);
        const Val extra = Irandom(c, 2);
        SetAlarm(c, 0, Val(9) + extra);
        return;
    }
    c.At(7);
    if (!Lt(GetReal(c, V::spawned_amt), GetReal(c, V::spawn_amt))) InstanceDestroy(c);
    c.At(8);
    Set(c, V::rapid_spawn, 0);
    Set(c, V::spawn_timer, 0);
    c.At(9);
    if (Gt(GetReal(c, V::spawn_rate), GetReal(c, V::spawn_rate_min)))
        Set(c, V::spawn_rate, GetReal(c, V::spawn_rate) - 8);
}
