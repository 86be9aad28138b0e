// obj_enemy_tank with obj_wall: a hard push off the contact point and a twist
// towards the target; outside a dash it remembers the wall to turn faster.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_tank_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    c.At(3);
    const double cx = GetB(c, KWL_BVAR("phy_collision_x"), 0).real();
    c.At(4);
    const double cy = GetB(c, KWL_BVAR("phy_collision_y"), 0).real();
    c.At(5);
    ApplyImpulse(c, x, y, (x - cx) * 100, (y - cy) * 100);
    c.At(6);
    const Val twist = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                  {GetB(c, KWL_BVAR("phy_rotation")), Get(c, V::target_rot) + Val(180)});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {twist * Val(10)});
    c.At(8);
    if (Is(Get(c, V::rhinoing), 0)) Set(c, V::recentlyhitwall, 1);
}
