// obj_fastball with obj_wall: the first strike at z >= 0 disarms it, caps its
// life at 0.5 and plays the hit.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_fastball_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::hit), 0) || Lt(Get(c, V::z).real(), 0)) return;
    c.At(2);
    Set(c, V::hit, 1);
    c.At(3);
    Lob_CapFd(c, 0.5);
    c.At(4);
    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx1), 0.9, 0.2, Snd::snd_hit);
}
