// obj_lightning Create: 6 of life at height 31, a steering spark with its
// links chosen; the first steer comes in 5 steps.
#include "game/projectiles/lightning_links.h"

using namespace kwl;

void kwl_Object_obj_lightning_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 6);
    Set(c, V::z, 31);
    Set(c, V::hit, 0);
    c.At(2);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_elec));
    Set(c, V::seeker, 1);
    Set(c, V::sz, 1);
    Set(c, V::dist_1, 9999);
    Set(c, V::dist_2, 9999);
    Set(c, V::dist_3, 9999);
    c.At(4);
    Lightning_LinkTargets(c);
    SetAlarm(c, 0, 5);
}
