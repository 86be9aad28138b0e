// Values of the match controller that the game's own data does not fix;
// each is our choice, with the reason beside it.
#pragma once

#include <cstdint>

namespace MatchUnstated {

// Draws a crate or portal placement makes before it ends the game (see
// match::NoPlaceFound): the game's rooms pass within a few dozen draws, so
// the bound is reached only in a room without a free place, which drawing
// again without end would hang.
inline constexpr int32_t PlacementDrawLimit = 100000;

}  // namespace MatchUnstated
