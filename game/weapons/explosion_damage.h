// The area damage both explosion scripts share; `withFire` tells the two
// variants apart (fire on enemies and props, the wizard boss's extra reach,
// the popping of the wizard's big bolts).
#pragma once

#include "game/kwl/kwl.h"

namespace Weapons {

// Runs the passes with the centre as self and the arguments (damage, radius,
// knockback).
void ExplodeDamage(kwl::Ctx& c, const kwl::Val& damage, const kwl::Val& radius, const kwl::Val& knockback,
                   bool withFire);

// The body of both scripts: the arguments (damage, radius, knockback), each
// undefined when not passed, then the passes.
void ExplodeDamageScript(kwl::Ctx& c, int argc, RValue** argv, bool withFire);

}  // namespace Weapons
