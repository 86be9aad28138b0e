// obj_snowball's end: a snow burst, the impact sound and the destroy.
#pragma once

#include "game/projectiles/projectile_lob.h"

namespace kwl {

inline void Snowball_ImpactSound(Ctx& c)
{
    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx1), 0.9, 0.2, Snd::snd_snowball_hit);
}

// Crates, trees and walls: at z >= 0 three pieces at its height, then gone.
inline void Snowball_SceneryContact(Ctx& c)
{
    if (Lt(Get(c, V::z).real(), 0)) return;
    Lob_Burst(c, Obj::obj_snowspatter, 3, Get(c, V::z), 90);
    Set(c, V::hit, 1);
    Snowball_ImpactSound(c);
    InstanceDestroy(c);
}

}  // namespace kwl
