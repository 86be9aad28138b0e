// obj_tetherball Collision with obj_enemy_dodgeball: the strike, and the
// "BLOOD SPORT!" achievement when it kills.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_tetherball_Collision_19(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const int32_t enemy = GetOtherB(c, KWL_BVAR("id")).i32();
    if (!Tether_Strike(c)) return;
    c.At(10);
    for (With w(c, enemy); w; w.Next()) CallScript(c, Scr::scr_ach_complete, {11});
}
