// obj_enemy_boss_wizard Alarm_2: a blast 40 units ahead of the segment. Nothing
// in the game arms this alarm.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Alarm_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double px = X(c) + LengthdirX(40, facing);
    const double py = Y(c) + LengthdirY(40, facing);
    const Val blast = InstanceCreate(c, px, py, Obj::obj_explosion);
    SetOn(blast.i32(), V::size, 32);
    c.At(2);
    const Val implosion = InstanceCreate(c, px, py, Obj::obj_implosion);
    SetOn(implosion.i32(), V::size, 32);
}
