// obj_frisbee with obj_enemy: while it has energy and its delay is over it
// strikes a live enemy, rebounds and plays the hit and the gated hurt cry.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_frisbee_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::dead), 0) || Lt(Get(c, V::z).real(), 0) || !Gt(Get(c, V::fast).real(), 0) ||
        !Is(Get(c, V::justhit), 0))
        return;
    Set(c, V::justhit, 1);
    c.At(3);
    Lob_StrikeEnemy(c, Val(SuperpowerActive(35) ? 6 : 3.5), 2500);
    c.At(4);
    const double back = 180 - PhyRotation(c);
    ApplyImpulse(c, X(c), Y(c), LengthdirX(200, back), LengthdirY(200, back));
    c.At(5);
    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx1), 0.9, 0.2, Snd::snd_hit);
    Enemy_HurtSound(c);
}
