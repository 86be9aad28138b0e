// obj_mortarshell Alarm 0: a lying shell sprays one water drop along its axis (nothing sets this alarm).
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_mortarshell_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val timey = Get(c, V::timey);
    c.At(2);
    if (Is(Get(c, V::z), 0) && timey.isReal() && Lt(timey.real(), 180))
        Lobbed_SprayDrop(c, 50, 20, Bg::bg_blue2, false);
}
