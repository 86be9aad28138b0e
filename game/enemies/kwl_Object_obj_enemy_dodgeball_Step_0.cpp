// obj_enemy_dodgeball Step: ramps its speed up, rolls at its target (around
// walls while one is in the way), spins all the time, burns while dying.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dodgeball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    if (Below(Get(c, V::spd_fd), 1)) Set(c, V::spd_fd, Get(c, V::spd_fd) + Get(c, V::spd_fd_rt));
    c.At(3);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(4);
    if (Is(Get(c, V::dead), 0) && Is(Get(c, V::frozen), 0)) {
        const Val step = (Val(0.125) * Get(c, V::spd) + Val(0.5) * Get(c, V::lunge) * Get(c, V::spd)) * Get(c, V::spd_fd);
        if (Is(Get(c, V::state), 1))
            Enemy_WalkAroundWalls(c, TargetX(c), TargetY(c), step);
        else
            Enemy_WalkStraight(c, PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)), step);
    }
    c.At(5);
    if (Is(Get(c, V::dead), 1)) Enemy_DyingBurn(c, 1);
    c.At(6);
    Enemy_GivePhysicsPosition(c);
    SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + Val(5));
}
