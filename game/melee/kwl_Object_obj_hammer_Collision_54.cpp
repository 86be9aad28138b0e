// obj_hammer Collision_54: a fast hammer sounds on a wall, at most once a second.
#include "game/melee/hammer.h"

using namespace kwl;

void kwl_Object_obj_hammer_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (!Is(Get(c, V::anticlip), 0) || !Is(Get(c, V::hurtstuff), 1)) return;
    Set(c, V::anticlip, 1);
    SetAlarm(c, 1, 60);
    Melee_HitSound(c, Get(c, V::sfx_sword_hit), Snd::snd_sword_slice);
}
