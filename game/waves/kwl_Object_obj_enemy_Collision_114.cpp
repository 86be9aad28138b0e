// obj_enemy with obj_freeze_bullet: hurts once (1 more on an enemy not yet
// frozen), freezes with a freezing shot, cries, then the kill rule (so a kill
// by it dies frozen).
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_114(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_TakeHit(c, 1)) return;
    c.At(2);
    if (!Is(Get(c, V::frozen), 1)) Set(c, V::hp, Get(c, V::hp) - Val(1));
    c.At(3);
    if (Gt(GetOther(c, V::freeze).real(), 0.5)) Set(c, V::frozen, 1);
    c.At(4);
    Enemy_HurtSound(c);
    c.At(5);
    CallScript(c, Scr::scr_enem_kill, {});
}
