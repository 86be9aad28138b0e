// Values of the match controller that the game's own data does not fix;
// each is our choice, with the reason beside it.
#pragma once

#include <cstdint>

namespace MatchUnstated {

// Draws a crate or portal placement makes before it is given up (see
// match::NoPlaceFound): the game's rooms pass within a few dozen draws, so
// the bound is reached only where no free place lies within reach, which
// drawing again without end would hang.
inline constexpr int32_t PlacementDrawLimit = 100000;

}  // namespace MatchUnstated
