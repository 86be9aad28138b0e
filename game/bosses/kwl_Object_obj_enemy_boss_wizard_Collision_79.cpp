// obj_enemy_boss_wizard Collision with obj_pottedplant: the wizard sidesteps
// and is pushed off the plant by five times their offset on every contact.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_wizard_Collision_79(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_StartStrafe(c);
    c.At(2);
    const double x = X(c);
    const double y = Y(c);
    const double ox = GetOtherB(c, KWL_BVAR("x")).real();
    const double oy = GetOtherB(c, KWL_BVAR("y")).real();
    ApplyImpulse(c, x, y, (x - ox) * 5, (y - oy) * 5);
}
