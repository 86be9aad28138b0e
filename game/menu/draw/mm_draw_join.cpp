// Menu draw section: JoinPanels (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void JoinPanels(Ctx&) {}

}  // namespace mm_draw
