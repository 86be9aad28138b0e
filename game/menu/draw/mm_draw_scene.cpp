// Menu draw section: SceneModels (not drawn yet).
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void SceneModels(Ctx&) {}

}  // namespace mm_draw
