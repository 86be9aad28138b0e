// obj_toast Step: the lob, the slide, the fade and a smoke or flame puff
// every fifth step.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_toast_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::my_timey, Get(c, V::my_timey) + Val(1));
    if (Gt(Get(c, V::z).real(), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.07));
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(3));
    } else {
        Set(c, V::z, 0);
        Set(c, V::drop, 0);
        Lob_SlowBody(c, 0.92);
    }
    c.At(3);
    Lob_FadeFd(c, 0.06);
    c.At(5);
    if (Eq(std::fmod(Get(c, V::my_timey).real(), 5.0), 0)) {
        const Val kind = CallBuiltin(c, KWL_BUILTIN("choose"), {Obj::obj_smoke_expl, Obj::obj_flame});
        const Val puff = InstanceCreate(c, X(c), Y(c), kind.i32());
        SetOn(puff.i32(), V::z, Get(c, V::z));
    }
}
