// obj_dogdoo Alarm 0: a puff of fumes, every 42 to 52 steps; while paused it only re-arms.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Projectile_Paused()) InstanceCreate(c, X(c), Y(c), Obj::obj_doodoofumes);
    c.At(2);
    SetAlarm(c, 0, Val(42) + Random(c, 10));
}
