// obj_tetherball Step: the spring toward the pole, the drive that keeps it
// circling, its height from the swing and the rope to the pole's top.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_tetherball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    Tether_Spring(c);
    c.At(2);
    const double speed = GetB(c, KWL_BVAR("phy_speed")).real();
    Set(c, V::spin, GetReal(c, V::spin) + 0.2 * speed);
    const double x = X(c);
    const double y = Y(c);
    const double sx = GetReal(c, V::x_start);
    const double sy = GetReal(c, V::y_start);
    const float facing = float(90) - float(PointDirection(c, x, y, sx, sy));
    SetB(c, KWL_BVAR("phy_rotation"), double(facing));
    CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 5 * speed, 0});
    c.At(5);
    Set(c, V::z, CallBuiltin(c, KWL_BUILTIN("clamp"), {44 + 0.4 * PointDistance(c, x, y, sx, sy), 44, 174}));
    Tether_Discharge(c);
    c.At(7);
    const int32_t pole = Get(c, V::p_pole).i32();
    const double px = GetOfB(pole, KWL_BVAR("x")).real();
    const double py = GetOfB(pole, KWL_BVAR("y")).real();
    Set(c, V::rope_dir, PointDirection(c, x, y, px, py));
    Tether_HangRope(c, px, py, 130);
}
