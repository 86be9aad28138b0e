// obj_fastball Step: the drop, the slide, the fade and a flame puff every
// fourth step of its first 79.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_fastball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::my_timey, Get(c, V::my_timey) + Val(1));
    if (Gt(Get(c, V::z).real(), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.1));
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
    } else {
        Set(c, V::z, 0);
        Set(c, V::drop, 0);
        Lob_SlowBody(c, 0.92);
    }
    c.At(3);
    Lob_FadeFd(c, 0.025);
    c.At(5);
    const double t = Get(c, V::my_timey).real();
    if (Lt(t, 80) && Eq(std::fmod(t, 4.0), 0)) {
        const Val flame = InstanceCreate(c, X(c), Y(c), Obj::obj_flame);
        SetOn(flame.i32(), V::z, Get(c, V::z));
    }
}
