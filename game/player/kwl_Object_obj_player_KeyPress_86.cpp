// obj_player Key Press 'V': empties the player's health and hurts it by one
// point, which downs every standing player not shielded by a recent hit.
#include "game/player/player_common.h"

using namespace kwl;

void kwl_Object_obj_player_KeyPress_86(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::hp, 0);
    c.At(1);
    CallScript(c, Scr::scr_player_hurt, {Val(1)});
}
