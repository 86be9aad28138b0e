// obj_sodacan Create: the start of its arc, a default charge of 3 and the spray timer.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    SetAlpha(c, 1);
    Set(c, V::timey, 0);
    Set(c, V::z, 34);
    Set(c, V::drop, 1);
    Set(c, V::tex, Model(V::tex_sodacan));
    Set(c, V::charge, 3);
    SetAlarm(c, 0, 3);
}
