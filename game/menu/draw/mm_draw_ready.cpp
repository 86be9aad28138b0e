// Menu draw section: Ready (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Ready(Ctx&) {}

}  // namespace mm_draw
