// Menu draw section: Credits (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Credits(Ctx&) {}

}  // namespace mm_draw
