// The skateboard while riding (getting off, the flip trick, the riding
// height) and every player's height: hops from dashes, flips and going down
// fall back to the ground, which is 12 on a board and 0 otherwise.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

constexpr int32_t DoubleDash = 1;

void GetOff(Ctx& c)
{
    Set(c, V::sk8ing, 0);
    const Val rotation = GetB(c, KWL_BVAR("phy_rotation"));
    const Val vx = GetB(c, KWL_BVAR("phy_linear_velocity_x"));
    const Val vy = GetB(c, KWL_BVAR("phy_linear_velocity_y"));
    const int32_t board = InstanceCreate(c, X(c), Y(c), Obj::obj_skateboard);
    for (With w(c, board); w; w.Next()) {
        SetB(c, KWL_BVAR("phy_rotation"), rotation);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), vx);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), vy);
    }
}

void Flip(Ctx& c)
{
    Set(c, V::sk8_flipping, 1);
    Set(c, V::sk8_flip_delay, 1);
    Set(c, V::dropspd, 6.5);
    Set(c, V::z, 13);
    const Val spread = Random(c, 0.2);
    EmitterPitch(c, Get(c, V::sfx_p_1), Val(0.9) + spread);
    PlayOn(c, Get(c, V::sfx_p_1), Snd::snd_sk8flip, 0);
    const double rotation = GetBReal(c, KWL_BVAR("phy_rotation"));
    for (int k = 0; k < 4; ++k) {
        // The y draw comes before the x draw.
        const Val dy = Random(c, 6);
        const Val dx = Random(c, 6);
        InstanceCreate(c, X(c) - 3 + dx.real() + LengthdirX(-28, -rotation),
                       Y(c) - 3 + dy.real() + LengthdirY(-28, -rotation), Obj::obj_sand_dust);
    }
}

}  // namespace

void Skateboard(Ctx& c)
{
    c.At(270);
    if (!Is(c, V::sk8ing, 1)) return;
    if (Is(c, V::ai_on, 0) && PadPressed(c, Get(c, V::controller_id), GpFace3) && Is(c, V::pickup_id, 0))
        GetOff(c);
    c.At(271);
    if (!Gt(Num(c, V::sk8_flip_delay), 0)) {
        bool dash = KeyPressed(c, Get(c, V::var_key_sprint)) && Is(c, V::player_id, 1);
        if (!dash) dash = PadPressed(c, Get(c, V::controller_id), GpFace1);
        if (dash) Flip(c);
    } else {
        Set(c, V::sk8_flip_delay, Get(c, V::sk8_flip_delay) - Val(0.05));
    }
    c.At(272);
    if (Is(c, V::sk8_flipping, 1)) {
        if (Lt(Num(c, V::sk8_flip), 360)) {
            Set(c, V::sk8_flip, Get(c, V::sk8_flip) + Val(20));
        } else {
            Set(c, V::sk8_flip, 0);
            Set(c, V::sk8_flipping, 0);
        }
    } else {
        if (Lt(Num(c, V::z), 12)) Set(c, V::z, Get(c, V::z) + Val(3));
        if (Gt(Num(c, V::z), 12)) Set(c, V::z, Get(c, V::z) - Val(2));
    }
    c.At(273);
    Set(c, V::footmove, 1);
    // A rider cannot dash: the dash button flips instead, and the dash window stays open.
    Set(c, V::sprint_timer, 30 * (1 - 0.5 * DreamValue(DoubleDash)));
}

void Height(Ctx& c)
{
    c.At(300);
    const Val ground = Val(12) * Get(c, V::sk8ing);
    if (Gt(Num(c, V::z), Num(ground))) {
        if (Gt(Num(c, V::dropspd), -10)) Set(c, V::dropspd, Get(c, V::dropspd) - Val(0.6));
        Set(c, V::z, Get(c, V::z) + Get(c, V::dropspd));
    } else {
        Set(c, V::dropspd, 0);
        Set(c, V::z, ground);
    }
}

}  // namespace player::step
