// The lunch lady and the wizard step alike: they hold their distance from
// the target, charge, and attack once charged with the target within reach;
// only their gait and their attack are their own.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// Step: the common step after a hit has set runaway, then while alive the
// gait (unless frozen), the charge, `attack` once charged with the target
// nearer than `reach` (the attack resets the charge), and the footsteps; a
// dying one burns where it stands.
inline void RangedEnemy_Step(Ctx& c, const RangedGait& gait, double reach, void (*attack)(Ctx&))
{
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    if (Get(c, V::hitflash).real() >= 0.5 - Tolerance) Set(c, V::runaway, 1);
    c.At(3);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) Enemy_KeepDistance(c, gait);
        c.At(5);
        Enemy_Charge(c);
        if (Enemy_Charged(c) && Below(Get(c, V::target_distance), reach)) attack(c);
        CallScript(c, Scr::scr_enemy_footstep, {});
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(6);
        Enemy_DyingBurn(c);
    }
    c.At(7);
    Enemy_GivePhysicsPosition(c);
}

}  // namespace kwl
