// obj_frisbee's crate and wall rule: at z >= 0 the hit sound and life capped at 0.5.
#pragma once

#include "game/projectiles/projectile_lob.h"

namespace kwl {

inline void Frisbee_Contact(Ctx& c)
{
    if (Lt(Get(c, V::z).real(), 0)) return;
    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx1), 0.9, 0.2, Snd::snd_hit);
    Lob_CapFd(c, 0.5);
}

}  // namespace kwl
