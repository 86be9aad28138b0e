// Values the main menu's logic needs that its description leaves open.
#pragma once

#include <cstdint>

namespace menu {

// The achievements wall's hidden sequence: the tiles (which_ach_item_selected)
// confirmed in this order; chosen as the four corners of the 7 x 2 wall,
// clockwise from the first tile.
inline constexpr int32_t WallSequence[4] = {1, 7, 14, 8};

}  // namespace menu
