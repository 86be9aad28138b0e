// obj_sodacan Alarm 0: a can lying on the ground sprays one soda drop along its axis; every 4 steps.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Projectile_Paused() && Is(Get(c, V::z), 0)) {
        Lobbed_SprayDrop(c, 60, 25, Bg::bg_green5, true);
        Lobbed_Sound(c, V::sfx3, 0.9, 0.2, Snd::snd_sodaspray);
    }
    c.At(2);
    SetAlarm(c, 0, 4);
}
