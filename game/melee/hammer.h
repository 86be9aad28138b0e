// The squeaky hammer's Step and Draw, kept beside its slam.
#pragma once

#include "game/melee/melee_common.h"

namespace kwl {

void Hammer_Step(Ctx& c);
void Hammer_Draw(Ctx& c);

}  // namespace kwl
