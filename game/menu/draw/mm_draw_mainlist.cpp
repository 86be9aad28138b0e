// Menu draw section: MainList (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void MainList(Ctx&) {}

}  // namespace mm_draw
