// Movement by impulses of a human player: the left stick or the direction
// pad of its gamepad, or four keys for the slot-1 keyboard player. In the
// overview camera the world is seen along a diagonal, so "up" pushes along
// (+x, -y); in the first-person and chase cameras the body turns with the aim
// and the input pushes it in its own frame. A rider gets a second push.
#include <cmath>

#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

struct Directions {
    bool up, down, left, right;
    bool Any() const { return up || down || left || right; }
};

Directions Pad(Ctx& c, const Val& pad)
{
    return {PadHeld(c, pad, GpPadU), PadHeld(c, pad, GpPadD), PadHeld(c, pad, GpPadL), PadHeld(c, pad, GpPadR)};
}

Directions Keys(Ctx& c)
{
    const bool up = KeyHeld(c, Get(c, V::var_key_up));
    const bool down = KeyHeld(c, Get(c, V::var_key_down));
    const bool left = KeyHeld(c, Get(c, V::var_key_left));
    const bool right = KeyHeld(c, Get(c, V::var_key_right));
    return {up, down, left, right};
}

// The eight-way direction: later rules overwrite earlier ones, which also
// settles opposite directions held together.
double KeyDirection(const Directions& d)
{
    double dir = 0;
    if (d.up) dir = 270;
    if (d.up && d.left) dir = 225;
    if (d.up && d.right) dir = 315;
    if (d.down) dir = 90;
    if (d.down && d.left) dir = 135;
    if (d.down && d.right) dir = 45;
    if (d.right) dir = 0;
    if (d.right && d.up) dir = -45;
    if (d.right && d.down) dir = 45;
    if (d.left) dir = 180;
    if (d.left && d.up) dir = 225;
    if (d.left && d.down) dir = 135;
    return dir;
}

void EightWay(Ctx& c, const Directions& d)
{
    if (!d.Any()) {
        Set(c, V::movekey_pressed, 0);
        return;
    }
    const double dir = -45 - KeyDirection(d);
    Set(c, V::movekey_pressed, 1);
    const double walk = Num(c, V::movespd) * 1.41;
    ApplyImpulse(c, X(c), Y(c), LengthdirX(walk, dir), LengthdirY(walk, dir));
    if (Is(c, V::sk8ing, 1)) {
        const double ride = Num(c, V::sprint_spd) * 1.41;
        ApplyImpulse(c, X(c), Y(c), LengthdirX(ride, dir), LengthdirY(ride, dir));
    }
}

void LocalPushes(Ctx& c, const Directions& d, double size)
{
    if (d.up) ApplyLocalImpulse(c, X(c), Y(c), size, 0);
    if (d.down) ApplyLocalImpulse(c, X(c), Y(c), -size, 0);
    if (d.left) ApplyLocalImpulse(c, X(c), Y(c), 0, -size);
    if (d.right) ApplyLocalImpulse(c, X(c), Y(c), 0, size);
}

// In the first-person cameras the body turns to face away from the aim.
void FaceAim(Ctx& c)
{
    const RValue* aim = SelfCell(c, V::shoot_rot);
    if (aim->kind == VALUE_REAL)
        SetB(c, KWL_BVAR("phy_rotation"), 180 - aim->real);
    else
        SetB(c, KWL_BVAR("phy_rotation"), Val(180) - Get(c, V::shoot_rot));
}

void FirstPerson(Ctx& c, const Directions& d)
{
    LocalPushes(c, d, Num(c, V::movespd));
    if (Is(c, V::sk8ing, 1)) LocalPushes(c, d, Num(c, V::sprint_spd));
}

void Gamepad(Ctx& c, bool overview)
{
    const Val pad = Get(c, V::controller_id);
    const double lh = PadAxis(c, pad, GpAxisLH);
    const double lv = PadAxis(c, pad, GpAxisLV);
    // The dead zone is on the sum of both deflections, not the stick's length.
    const bool moved = Gt(std::fabs(lv) + std::fabs(lh), 0.1);
    const double walk = Num(c, V::movespd);
    const double ride = Num(c, V::sprint_spd);
    const bool riding = Is(c, V::sk8ing, 1);
    if (overview) {
        if (moved) {
            ApplyImpulse(c, X(c), Y(c), lv * -walk + lh * walk, lv * walk + lh * walk);
            if (riding)
                ApplyImpulse(c, X(c), Y(c), lv * -ride * 1.1 + lh * ride * 1.1, lv * ride * 1.1 + lh * ride * 1.1);
        } else {
            EightWay(c, Pad(c, pad));
        }
        return;
    }
    FaceAim(c);
    if (moved) {
        ApplyLocalImpulse(c, X(c), Y(c), lv * -walk, lh * walk);
        if (riding) ApplyLocalImpulse(c, X(c), Y(c), lv * -ride, lh * ride);
    } else {
        FirstPerson(c, Pad(c, pad));
    }
}

}  // namespace

void MovementInput(Ctx& c)
{
    c.At(230);
    if (!Is(c, V::ai_on, 0)) return;
    const bool overview = Is(GetOf(Obj::obj_ctrl, V::cam_fpsmode), 0);
    if (Is(c, V::controller, 1)) {
        Gamepad(c, overview);
    } else if (Is(c, V::player_id, 1)) {
        if (overview) {
            EightWay(c, Keys(c));
        } else {
            FaceAim(c);
            FirstPerson(c, Keys(c));
        }
    }
}

}  // namespace player::step
