// Values the choice screens need that nothing states.
#pragma once

namespace choice {

// A loadout of more than 20 entries scrolls as far as one of 20 (the panel's
// last row count), so `stacking` always holds a number.
inline constexpr double MaxStacking = 3;

}  // namespace choice
