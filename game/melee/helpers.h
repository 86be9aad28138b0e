// The two flying helpers: the remote-controlled helicopter and the kite.
#pragma once

#include "game/melee/melee_common.h"

namespace kwl {

void Chopper_Step(Ctx& c);
void Chopper_Draw(Ctx& c);
void Kite_Step(Ctx& c);
void Kite_Draw(Ctx& c);

}  // namespace kwl
