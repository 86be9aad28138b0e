// obj_paperairplane Create_0: its damage, a long life and its first target.
#include "game/projectiles/paperairplane.h"

using namespace kwl;

void kwl_Object_obj_paperairplane_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const bool pitcher = Is(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(35, 2)), 1);
    Set(c, V::dmg_amt, pitcher ? 9 : 6.5);
    SetAlpha(c, 10);
    c.At(3);
    Set(c, V::timey, 0);
    Set(c, V::z, 31);
    Set(c, V::hit, 0);
    Set(c, V::spdboost, 0);
    Set(c, V::target, -1);
    c.At(4);
    PaperAirplane_ChooseTarget(c);
    c.At(5);
    SetAlarm(c, 0, 20);
}
