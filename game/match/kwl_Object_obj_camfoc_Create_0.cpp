// obj_camfoc Create: the one-player focus (no room places it, nothing
// creates it).
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_camfoc_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::shake, 0);
    c.At(2);
    Set(c, V::player_id, 0);
}
