// obj_snowball with obj_enemy: the first live enemy struck armed is hurt,
// frozen and pushed; a burst, the impact sound, the gated hurt cry, gone.
#include "game/projectiles/snowball_burst.h"

using namespace kwl;

void kwl_Object_obj_snowball_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::dead), 0) || Lt(Get(c, V::z).real(), 0) || !Is(Get(c, V::hit), 0)) return;
    Set(c, V::hit, 1);
    c.At(3);
    const Val fishy = GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(4, 2));
    const Val damage = Val(SuperpowerActive(35) ? 6 : 4) + Val(2) * fishy;
    Lob_StrikeEnemy(c, damage, 500, V::frozen);
    c.At(4);
    Lob_Burst(c, Obj::obj_snowspatter, 5, Get(c, V::z), 90);
    Snowball_ImpactSound(c);
    Enemy_HurtSound(c);
    InstanceDestroy(c);
}
