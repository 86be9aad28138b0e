// Values of the bosses that are the implementer's to choose.
#pragma once

namespace kwl {

// Destination draws the alien's teleport makes before it gives the teleport
// up and stays where it is (a room whose portal zones all lie out of reach of
// the players' average would otherwise search forever).
inline constexpr int AlienTeleportAttempts = 10000;

}  // namespace kwl
