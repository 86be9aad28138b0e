// Values of the match controller that the game's own data does not fix;
// each is our choice, with the reason beside it.
#pragma once

#include <cstdint>

namespace MatchUnstated {

// Draws a crate or portal placement may make before it gives up on that one
// object: the game's rooms pass within a few dozen draws, so the bound only
// stops a room without a free portal zone from hanging the game.
inline constexpr int32_t PlacementDrawLimit = 100000;

}  // namespace MatchUnstated
