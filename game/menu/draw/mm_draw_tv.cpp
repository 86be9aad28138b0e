// Menu draw section: PromptsAndTv (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void PromptsAndTv(Ctx&) {}

}  // namespace mm_draw
