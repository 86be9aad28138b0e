// obj_sodacan Create: the start of its arc, a default charge of 3 and the spray timer.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1);
    c.At(2);
    Set(c, V::timey, 0);
    c.At(3);
    Set(c, V::z, 34);
    c.At(4);
    Set(c, V::drop, 1);
    c.At(5);
    Set(c, V::tex, Model(V::tex_sodacan));
    c.At(6);
    Set(c, V::charge, 3);
    c.At(7);
    SetAlarm(c, 0, 3);
}
