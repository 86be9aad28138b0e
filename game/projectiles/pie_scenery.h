// obj_pie's scenery contact, shared by its crate, prop and wall events: at
// z >= 0 a side splat, disarmed, life capped at 0.5, caught when `catches`.
#pragma once

#include "game/projectiles/projectile_lob.h"

namespace kwl {

inline bool Pie_SceneryContact(Ctx& c, bool wall)
{
    if (Lt(Get(c, V::z).real(), 0)) return false;
    Lob_Burst(c, Obj::obj_piespatter, 5, Get(c, V::z), 90);
    if (wall) Lob_GatedSound(c, Snd::snd_pie_hit, 0.9, 0.2);
    Set(c, V::hit, 1);
    Lob_CapFd(c, 0.5);
    return true;
}

// Crates and breakable props catch the pie only while their hp is above 0.
inline void Pie_HpContact(Ctx& c)
{
    if (!Pie_SceneryContact(c, false)) return;
    if (Gt(GetOther(c, V::hp).real(), 0) && Is(Get(c, V::stuck), 0)) Set(c, V::stuck, 1);
}

}  // namespace kwl
