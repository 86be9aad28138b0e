// obj_hammer Collision_54: a fast hammer sounds on a wall, at most once a second.
#include "game/melee/hammer.h"

using namespace kwl;

void kwl_Object_obj_hammer_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::anticlip), 0) || !Is(Get(c, V::hurtstuff), 1)) return;
    c.At(2);
    Set(c, V::anticlip, 1);
    c.At(3);
    SetAlarm(c, 1, 60);
    c.At(4);
    Melee_HitSound(c, Get(c, V::sfx_sword_hit), Snd::snd_sword_slice);
}
