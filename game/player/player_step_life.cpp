// Life-state upkeep: a standing player gets its hands back and its downed
// look fades; a downed player has no weapon, drops a ridden skateboard, its
// downed look fades in and the beacon above it climbs.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

void UpUpkeep(Ctx& c)
{
    c.At(220);
    if (Is(c, V::weapon, -1)) Set(c, V::weapon, 0);
    const Val fade = Get(c, V::dead_fd);
    if (Above(fade, 0))
        Set(c, V::dead_fd, fade - (Val(0.05) + Val(0.1) * fade));
    else
        Set(c, V::dead_fd, 0);
}

void DownUpkeep(Ctx& c)
{
    c.At(290);
    Set(c, V::weapon, -1);
    if (Is(c, V::sk8ing, 1)) {
        Set(c, V::sk8ing, 0);
        const Val rotation = GetB(c, KWL_BVAR("phy_rotation"));
        const Val vx = GetB(c, KWL_BVAR("phy_linear_velocity_x"));
        const Val vy = GetB(c, KWL_BVAR("phy_linear_velocity_y"));
        const int32_t board = InstanceCreate(c, X(c), Y(c), Obj::obj_skateboard);
        for (With w(c, board); w; w.Next()) {
            SetB(c, KWL_BVAR("phy_rotation"), rotation);
            const Val spin = Random(c, 2);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {(spin - Val(1)) * Val(10000)});
            SetB(c, KWL_BVAR("phy_linear_velocity_x"), Val(2) * vx);
            SetB(c, KWL_BVAR("phy_linear_velocity_y"), Val(2) * vy);
        }
    }
    c.At(291);
    const Val fade = Get(c, V::dead_fd);
    if (Below(fade, 1))
        Set(c, V::dead_fd, fade + (Val(0.02) + Val(0.04) * fade));
    else
        Set(c, V::dead_fd, 1);
    c.At(292);
    Set(c, V::b_spd, Get(c, V::b_spd) + Val(0.1));
    Set(c, V::b_z, Get(c, V::b_z) + Get(c, V::b_spd));
    Set(c, V::b_r2, Get(c, V::b_r2) + Get(c, V::b_spd));
    if (Gt(Num(c, V::b_z), 800)) {
        Set(c, V::b_z, 0);
        Set(c, V::b_spd, 0);
        Set(c, V::b_r2, 15);
    }
}

}  // namespace player::step
