// The lantern and the street light: they switch on at night, fade in with a
// flicker, glow with the darkness and fade out by day; with NIGHT LIGHT
// (superpower 17) a light that is on heals the players in its circle.
#pragma once

#include "game/scenery/scenery_props.h"

namespace kwl {

inline void Light_Create(Ctx& c)
{
    Set(c, V::turn_on, 0);
    Set(c, V::flicker, 0);
    SetAlarm(c, 0, 20);
    SetAlarm(c, 1, 50);
    Set(c, V::randovar, 0);
}

// Step: switching and glow level; nothing while paused.
inline void Light_Step(Ctx& c)
{
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    Set(c, V::turn_on, Lt(GetOf(Obj::obj_ctrl, V::day_var).real(), 0.5) ? 1 : 0);
    if (Is(Get(c, V::turn_on), 1) && Lt(GetReal(c, V::flicker), 1)) Set(c, V::flicker, Get(c, V::flicker) + Val(0.08));
    if (Is(Get(c, V::turn_on), 0) && Gt(GetReal(c, V::flicker), 0)) Set(c, V::flicker, Get(c, V::flicker) - Val(0.02));
    if (Gt(GetReal(c, V::flicker), 0)) Set(c, V::randovar, Random(c, 1));
}

// Alarm 1: the dip of a light that is on, every 45 to 60 steps.
inline void Light_Dip(Ctx& c)
{
    if (Is(Get(c, V::turn_on), 1)) Set(c, V::flicker, 0.92);
    const Val wait = Random(c, 15);
    SetAlarm(c, 1, Val(45) + wait);
}

// Alarm 0: the heal test every 35 steps. The circle's centre is the lantern
// itself, or 67 from the street light's pole under its lamp.
inline void Light_Heal(Ctx& c, bool underLamp)
{
    const bool nightLight = Is(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(17, 2)), 1);
    if (nightLight && Is(Get(c, V::turn_on), 1)) {
        for (With w(c, Obj::obj_player); w; w.Next()) {
            double cx = GetOtherB(c, KWL_BVAR("x")).real();
            double cy = GetOtherB(c, KWL_BVAR("y")).real();
            if (underLamp) {
                const double heading = -GetOtherB(c, KWL_BVAR("phy_rotation")).real();
                cx += LengthdirX(67, heading);
                cy += LengthdirY(67, heading);
            }
            const double px = X(c);
            const double py = Y(c);
            if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("point_in_circle"), {px, py, cx, cy, 40}))) continue;
            if (Lt(GetReal(c, V::hp), GetReal(c, V::max_hp))) {
                Set(c, V::hphealfd, 3);
                Set(c, V::hp, Get(c, V::hp) + Val(10));
                Set(c, V::just_healed_fd, 1);
                for (int32_t i = 0; i < 3; ++i) {
                    const Val dy = Random(c, 60);
                    const Val dx = Random(c, 60);
                    const int32_t sparkle =
                        InstanceCreate(c, px - 30 + dx.real(), py - 30 + dy.real(), Obj::obj_hpfx).i32();
                    SetOn(sparkle, V::z, 0);
                }
            }
            Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
        }
    }
    SetAlarm(c, 0, 35);
}

// The glow's draw alpha: steady from flicker 1 up, unsteady below.
inline double Light_GlowAlpha(Ctx& c, double steady, double unsteadyBase, double unsteadySpread)
{
    const double dark = 1 - GetOf(Obj::obj_ctrl, V::day_var).real();
    if (!Lt(GetReal(c, V::flicker), 1)) return steady * dark;
    return unsteadyBase + GetReal(c, V::randovar) * unsteadySpread * dark;
}

}  // namespace kwl
