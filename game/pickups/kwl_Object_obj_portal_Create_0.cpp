// obj_portal Create: a portal waits out its delay, then charges cycles of
// spawn_rate steps; the first period of a match charges faster.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_portal_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::spawning, 0);
    Set(c, V::my_time, 0);
    const Val charge = Irandom(c, 20);
    Set(c, V::spawn_timer, Val(260) + charge);
    Set(c, V::spawn_rate, 300);
    Set(c, V::spawn_rate_min, 150);
    Set(c, V::pop, 1);
    c.At(7);
    if (Is(GetOf(Obj::obj_ctrl, V::portal_schedule_period), 1)) {
        Set(c, V::spawn_timer, 140);
        Set(c, V::spawn_rate, 180);
    }
    c.At(10);
    Set(c, V::spawned_amt, 0);
    Set(c, V::spawn_amt, 1);
    Set(c, V::rapid_spawn_max, 4);
    Set(c, V::rapid_spawn, 0);
    Set(c, V::enemy_type, 1);
    Set(c, V::force_special, 0);
    Set(c, V::born, 0);
    Set(c, V::delay, 420);
    const Val frame = Irandom(c, 7);
    Set(c, V::my_tex_num, frame);
    Set(c, V::my_tex, CallBuiltin(c, KWL_BUILTIN("sprite_get_texture"), {Spr::spr_portspin, frame}));
    Set(c, V::rate, 1);
    Set(c, V::pulsedir, 1);
    Set(c, V::pulse, 0);
}
