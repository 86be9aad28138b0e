// Values the wave and enemy code needs that the game's description leaves
// open, one comment each.
#pragma once

#include <cstdint>

namespace WaveUnstated {

// Draws a portal placement makes before it takes its last drawn point
// anyway: a room whose zones or centre leave no acceptable point would
// otherwise keep the step from ending.
inline constexpr int32_t PortalPlacementTries = 1000;

}  // namespace WaveUnstated
