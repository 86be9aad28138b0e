// obj_pickup Step: follows and turns its body, ages (gone after 900 steps
// once the tutorial is over), is pulled by MAGNETIC, bobs, and lights up
// while a player has it as its nearest.
#include "game/pickups/pickup_common.h"

using namespace kwl;

void kwl_Object_obj_pickup_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
    SetB(c, KWL_BVAR("phy_angular_velocity"), 100);
    c.At(4);
    Set(c, V::timer, GetReal(c, V::timer) + 1);
    if (Is(GetOf(Obj::obj_ctrl, V::tutorial_over), 1) && !Lt(GetReal(c, V::timer), 900)) InstanceDestroy(c);

    c.At(6);
    if (SuperpowerActive(5) && PlayersTogether()) {
        const double x = X(c);
        const double y = Y(c);
        const double ax = AliveX();
        const double ay = AliveY();
        const double d = PointDistance(c, x, y, ax, ay);
        if (Lt(d, 650) && Gt(d, 200)) ApplyImpulse(c, x, y, (x - ax) * -0.2, (y - ay) * -0.2);
    }
    c.At(8);
    Set(c, V::z, GetReal(c, V::z_start) + GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real() * 1.5);
    c.At(9);
    const double fd = GetReal(c, V::fd);
    if (Is(Get(c, V::on_toggle), 1)) {
        Set(c, V::fd, Lt(fd, 1) ? fd + 0.125 : 1.0);
    } else if (Gt(fd, 0)) {
        Set(c, V::fd, fd - 0.1);
    }
    Set(c, V::on_toggle, 0);
}
