// Menu draw section: Options (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Options(Ctx&) {}

}  // namespace mm_draw
