// Menu draw section: Difficulty (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Difficulty(Ctx&) {}

}  // namespace mm_draw
