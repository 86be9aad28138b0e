// Menu draw section: Wall (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Wall(Ctx&) {}

}  // namespace mm_draw
