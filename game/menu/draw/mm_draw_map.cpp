// Menu draw section: MapSelect (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void MapSelect(Ctx&) {}

}  // namespace mm_draw
