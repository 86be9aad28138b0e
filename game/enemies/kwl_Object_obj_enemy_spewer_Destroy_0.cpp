// obj_enemy_spewer Destroy: the lunch lady bursts into a puddle, a flash and
// three goo balls, counts as a kill and, as the last enemy, ends the wave.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_spewer_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceCreate(c, X(c), Y(c), Obj::obj_goop);
    const Val flash = InstanceCreate(c, X(c), Y(c), Obj::obj_explosion);
    SetOn(flash.i32(), V::size, 55);
    SetOn(flash.i32(), V::z, 40);
    for (int32_t i = 0; i < 3; ++i) {
        c.At(3);
        const int32_t ball = InstanceCreate(c, X(c), Y(c), Obj::obj_gooball).i32();
        SetOn(ball, V::dir, Random(c, 360));
        SetOn(ball, V::spd, Val(100) + Random(c, 100));
        SetOn(ball, V::z, 40);
    }
    c.At(4);
    SetGlobal(V::enemies_killed, GetGlobal(V::enemies_killed) + Val(1));
    c.At(5);
    if (Eq(InstanceNumber(c, Obj::obj_enemy), 1) && Eq(InstanceNumber(c, Obj::obj_portal), 0))
        CallScript(c, Scr::scr_waveend, {});
}
