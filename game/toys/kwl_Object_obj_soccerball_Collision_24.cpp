// obj_soccerball Collision with obj_enemy_footminion: the strike, and the
// "GOOOOOOAL!" achievement when it kills.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_soccerball_Collision_24(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const int32_t enemy = GetOtherB(c, KWL_BVAR("id")).i32();
    if (!Ball_StrikeEnemy(c, false)) return;
    c.At(12);
    for (With w(c, enemy); w; w.Next()) CallScript(c, Scr::scr_ach_complete, {9});
}
