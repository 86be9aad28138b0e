// obj_enemy_tank with obj_wall: a hard push off the contact point and a twist
// towards the target; outside a dash it remembers the wall to turn faster.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_tank_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_PushOffWall(c, 100);
    c.At(6);
    const Val twist = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                  {GetB(c, KWL_BVAR("phy_rotation")), Get(c, V::target_rot) + Val(180)});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {twist * Val(10)});
    c.At(8);
    if (Is(Get(c, V::rhinoing), 0)) Set(c, V::recentlyhitwall, 1);
}
