// Menu draw section: Room (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Room(Ctx&) {}

}  // namespace mm_draw
