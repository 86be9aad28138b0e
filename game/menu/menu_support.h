// Helpers the main menu's events share: the camera rails (set up by the
// Create event and recomputed by the Step every step).
#pragma once

#include "game/kwl/kwl.h"

namespace menu {

using namespace kwl;

// The two camera rails from the menu's position and its current look values.
void Menu_ComputeRails(Ctx& c);

}  // namespace menu
