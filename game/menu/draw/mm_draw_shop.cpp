// Menu draw section: Shop (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Shop(Ctx&) {}

}  // namespace mm_draw
