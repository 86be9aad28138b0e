// obj_enemy Destroy: a destroyed enemy leaves a corpse (not when frozen), may
// drop a weapon with superpower 20, counts as a kill, and ends the wave when
// it is the last enemy and no portal is left.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::frozen), 0)) InstanceCreate(c, X(c), Y(c), Obj::obj_enemy_corpse);
    c.At(2);
    if (SuperpowerActive(20) && Gt(Random(c, 1).real(), 0.88)) {
        const Val pickup = InstanceCreate(c, X(c), Y(c), Obj::obj_pickup);
        for (With w(c, pickup.i32()); w; w.Next()) {
            const Val ix = (Random(c, 2) - Val(1)) * Val(100);
            const Val iy = (Random(c, 2) - Val(1)) * Val(100);
            ApplyImpulse(c, X(c), Y(c), ix.real(), iy.real());
            Set(c, V::tex, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_blue}));
        }
    }
    c.At(3);
    SetGlobal(V::enemies_killed, GetGlobal(V::enemies_killed) + Val(1));
    c.At(4);
    if (Eq(InstanceNumber(c, Obj::obj_enemy), 1) && Eq(InstanceNumber(c, Obj::obj_portal), 0))
        CallScript(c, Scr::scr_waveend, {});
}
