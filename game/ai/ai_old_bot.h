// The old bot step (scr_player_ai_OLD) in two parts: the entry with its
// movement, revive and mode blocks, and the aim test with the firing rules.
#pragma once

#include "game/kwl/kwl.h"

// The aim test against target_enem and the firing rule of the held weapon;
// runs once the targeting and firing gates of the step have passed.
void OldBot_AimAndFire(kwl::Ctx& c);
