// obj_enemy with obj_bulletparent (bullets, gumballs, chopper bullets,
// confetti, paper planes): hurts once by the shot's dmg_amt, with the cry.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_112(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_TakeHit(c, GetOther(c, V::dmg_amt))) return;
    c.At(2);
    Enemy_HurtSound(c);
    c.At(3);
    CallScript(c, Scr::scr_enem_kill, {});
}
