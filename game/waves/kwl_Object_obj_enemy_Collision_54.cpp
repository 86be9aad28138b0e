// obj_enemy with obj_wall: pushes the enemy off the first contact point.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_54(CInstance* self, CInstance* other)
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
    ApplyImpulse(c, x, y, 16 * (x - cx), 16 * (y - cy));
}
