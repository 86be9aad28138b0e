// Aiming and facing: the keyboard player aims with the pointer, a pad player
// with the right stick; in the first-person cameras both turn the aim and
// tilt the shared camera pitch. A steering human's body faces its motion,
// and every player's drawn head and body ease toward aim and motion.
#include <cmath>

#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

constexpr int32_t FootballPads = 39;

double Call1(Ctx& c, Builtin& b, double a) { return Num(CallBuiltin(c, b, {Val(a)})); }
double Direction(Ctx& c, double x1, double y1, double x2, double y2)
{
    return Num(CallBuiltin(c, KWL_BUILTIN("point_direction"), {Val(x1), Val(y1), Val(x2), Val(y2)}));
}
// The pointer is read in the window's pixels but set and read back on the
// desktop: a window point goes there by the client area's corner, which is
// taken off a desktop point. Without it a window away from the desktop's
// corner has every re-centring pull the pointer that far off the centre, and
// the first-person view spins.
struct ClientCorner {
    double x, y;
};

ClientCorner Corner(Ctx& c)
{
    return {Num(CallBuiltin(c, KWL_BUILTIN("window_get_x"), {})), Num(CallBuiltin(c, KWL_BUILTIN("window_get_y"), {}))};
}

// The pointer lands on whole pixels: the nearest one, as the set would cut a
// fraction off and leave a pointer that came from the left or above 4.5
// short of a centre between two pixels, outside the 4-pixel dead zone, and
// the view creeping.
void MouseSet(Ctx& c, const ClientCorner& corner, double x, double y)
{
    CallBuiltin(c, KWL_BUILTIN("display_mouse_set"),
                {Val(std::floor(corner.x + x + 0.5)), Val(std::floor(corner.y + y + 0.5))});
}

// The shared first-person pitch moves only inside +-300 and eases to level
// while there is no input.
void Pitch(bool input, double change)
{
    const double pitch = Num(GetOf(Obj::obj_ctrl, V::cam_fps_pitch));
    if (input) {
        if (Gt(pitch, -300) && Lt(pitch, 300)) SetOn(Obj::obj_ctrl, V::cam_fps_pitch, pitch + change);
    } else {
        SetOn(Obj::obj_ctrl, V::cam_fps_pitch, pitch + (0 - pitch) * 0.15);
    }
}

void MouseAim(Ctx& c, bool overview)
{
    const double cx = Num(GetGlobal(V::sw)) / 2;
    const double cy = Num(GetGlobal(V::sh)) / 2;
    const double mx = Call1(c, KWL_BUILTIN("device_mouse_raw_x"), 0);
    const double my = Call1(c, KWL_BUILTIN("device_mouse_raw_y"), 0);
    const ClientCorner corner = Corner(c);
    if (overview) {
        if (Gt(std::fabs(cx - mx), 6) || Gt(std::fabs(cy - my), 6))
            Set(c, V::shoot_rot, Direction(c, cx, cy, mx, my) + 135);
        // The pointer is kept on a leash near the centre.
        const double d = Num(CallBuiltin(c, KWL_BUILTIN("point_distance"), {Val(mx), Val(my), Val(cx), Val(cy)}));
        const double a = Direction(c, mx, my, cx, cy);
        if (Gt(d, 100 * Num(GetGlobal(V::scaley))))
            MouseSet(c, corner, mx + LengthdirX(d * 0.25, a), my + LengthdirY(d * 0.25, a));
        const double sw = Num(GetGlobal(V::sw));
        const double sh = Num(GetGlobal(V::sh));
        // The display area's edges, with the pointer read back in the window's pixels.
        const auto pointerX = [&] { return Num(CallBuiltin(c, KWL_BUILTIN("display_mouse_get_x"), {})) - corner.x; };
        const auto pointerY = [&] { return Num(CallBuiltin(c, KWL_BUILTIN("display_mouse_get_y"), {})) - corner.y; };
        if (Lt(pointerX(), 0)) MouseSet(c, corner, 0, my);
        if (Gt(pointerX(), sw)) MouseSet(c, corner, sw, my);
        if (Lt(pointerY(), 0)) MouseSet(c, corner, mx, 0);
        if (Gt(pointerY(), sh)) MouseSet(c, corner, mx, sh);
        return;
    }
    if (Gt(std::fabs(cx - mx), 4)) Set(c, V::shoot_rot, Get(c, V::shoot_rot) + Val((cx - mx) * 0.05));
    MouseSet(c, corner, mx + (cx - mx) * 0.2, my + (cy - my) * 0.2);
    Pitch(Gt(std::fabs(cy - my), 4), (cy - my) * 0.005);
}

void StickAim(Ctx& c, bool overview)
{
    const Val pad = Get(c, V::controller_id);
    const double rh = PadAxis(c, pad, GpAxisRH);
    const double rv = PadAxis(c, pad, GpAxisRV);
    if (overview) {
        if (!Is(c, V::ai_on, 0)) return;
        if (!Gt(std::sqrt(rh * rh + rv * rv), 0.5)) return;
        // While the football pads charge, the stick does not move the aim.
        if (!Gt(Num(c, V::footballcharging), 0))
            Set(c, V::shoot_rot, Direction(c, 0, 0, rh, rv) + 135);
        else if (!Is(c, V::weapon, FootballPads))
            Set(c, V::footballcharging, 0);
        return;
    }
    if (Gt(std::fabs(rh), 0.1)) Set(c, V::shoot_rot, Get(c, V::shoot_rot) - Val(rh * 7));
    Pitch(Gt(std::fabs(rv), 0.1), rv * -0.5);
}

}  // namespace

void Aiming(Ctx& c)
{
    c.At(251);
    const bool overview = Is(GetOf(Obj::obj_ctrl, V::cam_fpsmode), 0);
    const Val controller = Get(c, V::controller);
    if (Is(controller, 0)) {
        if (Is(c, V::player_id, 1) && Is(c, V::ai_on, 0)) MouseAim(c, overview);
    } else {
        StickAim(c, overview);
    }
}

void TurnBody(Ctx& c)
{
    c.At(252);
    if (!Is(c, V::ai_on, 0)) return;
    const Val pad = Get(c, V::controller_id);
    bool steering = Is(c, V::movekey_pressed, 1);
    if (!steering) steering = Gt(std::fabs(PadAxis(c, pad, GpAxisLH)), 0.1);
    if (!steering) steering = Gt(std::fabs(PadAxis(c, pad, GpAxisLV)), 0.1);
    if (!steering) return;
    const double facing = -Num(CallBuiltin(c, KWL_BUILTIN("point_direction"),
                                       {Val(0), Val(0), GetB(c, KWL_BVAR("phy_speed_x")),
                                        GetB(c, KWL_BVAR("phy_speed_y"))}));
    Set(c, V::move_rot, facing);
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
}

void EaseDirections(Ctx& c)
{
    c.At(306);
    Builtin& difference = KWL_BUILTIN("angle_difference");
    const Val head = Get(c, V::head_rot);
    Set(c, V::head_rot, head + CallBuiltin(c, difference, {Get(c, V::shoot_rot), head}) * Val(0.2));
    const Val body = Get(c, V::body_rot);
    Set(c, V::body_rot, body + CallBuiltin(c, difference, {Get(c, V::move_rot), body}) * Val(0.5));
}

}  // namespace player::step
