// Menu draw section: Previews (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Previews(Ctx&) {}

}  // namespace mm_draw
