// Menu draw section: StartPrompts (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void StartPrompts(Ctx&) {}

}  // namespace mm_draw
