// obj_portal Step: opening, delay, charging toward the cycle's end (alarm 0
// lets the enemies out) and the wobble of the drawing. Frozen while paused.
#include <cmath>

#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_portal_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;

    c.At(1);
    const double born = GetReal(c, V::born);
    if (Lt(born, 1)) {
        Set(c, V::born, born + (1.05 - born) * 0.02);
        if (!Lt(GetReal(c, V::born), 1)) Set(c, V::born, 1);
    }
    c.At(2);
    if (Gt(GetReal(c, V::delay), 0)) Set(c, V::delay, GetReal(c, V::delay) - 1);

    c.At(3);
    const Val ctrlSpawning = GetOf(Obj::obj_ctrl, V::spawning);
    if (Is(Get(c, V::spawning), 0) && Is(ctrlSpawning, 1))
        Set(c, V::spawning, 1);
    else if (Is(Get(c, V::spawning), 1) && Is(ctrlSpawning, 0))
        Set(c, V::spawning, 0);

    c.At(4);
    if (Is(Get(c, V::spawning), 1) && !Gt(GetReal(c, V::delay), 0)) {
        if (Gt(GetReal(c, V::spawn_timer), GetReal(c, V::spawn_rate) - 15) && Gt(GetReal(c, V::pop), 0.75))
            Set(c, V::pop, GetReal(c, V::pop) - 0.01);
        c.At(5);
        if (Eq(std::fmod(GetReal(c, V::my_time), 20.0), 0)) {
            Set(c, V::dir, Random(c, 360));
            const int32_t dust = InstanceCreate(c, X(c), Y(c), Obj::obj_portal_dust).i32();
            SetOn(dust, V::spd, Val(180.0 / GetReal(c, V::spawn_rate) * 0.5));
        }
        c.At(6);
        Set(c, V::my_time, GetReal(c, V::my_time) + 1);
        if (Eq(std::fmod(GetReal(c, V::my_time), 8.0), 0)) {
            if (Lt(GetReal(c, V::my_tex_num), 7))
                Set(c, V::my_tex_num, GetReal(c, V::my_tex_num) + 1);
            else
                Set(c, V::my_tex_num, 0);
            Set(c, V::my_tex,
                CallBuiltin(c, KWL_BUILTIN("sprite_get_texture"), {Spr::spr_portspin, Get(c, V::my_tex_num)}));
        }
        c.At(7);
        const double rate = GetReal(c, V::spawn_rate);
        if (Lt(GetReal(c, V::spawn_timer), rate)) {
            Set(c, V::spawn_timer, GetReal(c, V::spawn_timer) + 1);
            if (Is(GetOf(Obj::obj_ctrl, V::day_var), 0) && Gt(rate, GetReal(c, V::spawn_rate_min)))
                Set(c, V::spawn_timer, GetReal(c, V::spawn_timer) + 4);
        } else {
            Set(c, V::spawn_timer, rate);
        }
        c.At(8);
        if (Eq(GetReal(c, V::spawn_timer), GetReal(c, V::spawn_rate)) && Is(GetB(c, KWL_BVAR("alarm"), 0), -1))
            SetAlarm(c, 0, 2);
    }

    c.At(9);
    const double pulse = GetReal(c, V::pulse);
    const double rateFactor = GetReal(c, V::rate);
    if (Is(Get(c, V::pulsedir), 1)) {
        if (Lt(pulse, 1))
            Set(c, V::pulse, pulse + 0.02 * rateFactor);
        else
            Set(c, V::pulsedir, -1);
    } else if (Is(Get(c, V::pulsedir), -1)) {
        if (Gt(pulse, -1))
            Set(c, V::pulse, pulse - 0.1 * rateFactor);
        else
            Set(c, V::pulsedir, 1);
    }
}
