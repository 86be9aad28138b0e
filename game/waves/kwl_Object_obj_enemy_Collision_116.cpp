// obj_enemy with obj_bulletlaser: the laser hurts once by 5, may set the
// enemy on fire and smokes.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_116(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_TakeHit(c, 5)) return;
    if (Gt(Random(c, 1).real(), 0.7)) Set(c, V::onfire, 1);
    for (int32_t i = 0; i < 3; ++i) {
        c.At(2);
        const Val smoke = InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
        SetOn(smoke.i32(), V::z, 31);
    }
    c.At(3);
    CallScript(c, Scr::scr_enem_kill, {});
}
