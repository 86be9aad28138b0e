// obj_skateboard Step: the nearest player within reach steps onto the board
// with the take button (the board goes; the player rides); a loose board
// faces the way it slides.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_skateboard_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(1);
    const int32_t nearest = Toy_NearestPlayer(c);
    const double x = X(c);
    const double y = Y(c);
    bool inReach = false;
    bool mounted = false;
    for (With w(c, nearest); w; w.Next()) {
        if (!Lt(PointDistance(c, X(c), Y(c), x, y), TakeReach)) continue;
        inReach = true;
        if (Toy_TakePressed(c)) {
            Set(c, V::sk8ing, 1);
            mounted = true;
        }
    }
    if (inReach) Set(c, V::on_toggle, 1);
    if (mounted) InstanceDestroy(c);
    c.At(6);
    if (Gt(GetB(c, KWL_BVAR("phy_speed")).real(), 0.1)) {
        const double vx = GetB(c, KWL_BVAR("phy_speed_x")).real();
        const double vy = GetB(c, KWL_BVAR("phy_speed_y")).real();
        SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, 0, 0, vx, vy));
    }
    c.At(7);
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
    c.At(8);
    const double fd = GetReal(c, V::fd);
    if (Is(Get(c, V::on_toggle), 1)) {
        if (Lt(fd, 1)) Set(c, V::fd, fd + 0.1);
    } else if (Gt(fd, 0)) {
        Set(c, V::fd, 0);
    }
    Set(c, V::on_toggle, 0);
}
