// obj_player Key Press '8': toggles draw_xpandammo (no drawing reads it).
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_KeyPress_56(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::draw_xpandammo, Is(c, V::draw_xpandammo, 1) ? 0 : 1);
}
