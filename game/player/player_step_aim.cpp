// Aiming and facing: the keyboard player aims with the pointer, a pad player
// with the right stick; in the first-person cameras both turn the aim and
// tilt the shared camera pitch. A steering human's body faces its motion,
// and every player's drawn head and body ease toward aim and motion.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/io_state.h"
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

// Where a pointer put back toward the centre comes to rest, in the window's
// pixels: the display area's centre while the screens show the whole window.
// The window hears the pointer only over it and the desktop holds it on the
// screens, so a rest point needs room round it in the part a screen shows.
// A centre off every screen held the pointer at the edge, and each step read
// the edge's distance as a move (a still hand turned the view); a rest on or
// near that edge leaves no room past it, so the view could not turn or look
// that way, nor the top-down aim point there (a 1309 x 736 window at (800,
// 500) on a 1366 x 768 screen turned only left and looked only up). Where
// part of the window lies off every screen, the pointer rests at the centre
// of the part that the screen showing most of the window shows, and moves
// are measured from it.
struct RestPoint {
    double x, y;
};

struct Shown {
    double left, top, right, bottom;
};

// Whether the parts shown together cover the whole w x h window (screens side by
// side each show a part of it; mirrored screens show the same part twice).
bool CoversWindow(const std::vector<Shown>& parts, double w, double h)
{
    std::vector<double> xs{0, w}, ys{0, h};
    for (const Shown& p : parts) {
        xs.insert(xs.end(), {std::clamp(p.left, 0.0, w), std::clamp(p.right, 0.0, w)});
        ys.insert(ys.end(), {std::clamp(p.top, 0.0, h), std::clamp(p.bottom, 0.0, h)});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
            const double x = (xs[i] + xs[i + 1]) / 2, y = (ys[j] + ys[j + 1]) / 2;
            if (std::none_of(parts.begin(), parts.end(), [&](const Shown& p) {
                    return p.left <= x && x < p.right && p.top <= y && y < p.bottom;
                }))
                return false;
        }
    return true;
}

RestPoint Rest(Ctx& c, const ClientCorner& corner, double cx, double cy)
{
    const double sw = Num(GetGlobal(V::sw)), sh = Num(GetGlobal(V::sh));
    const Val rects = CallBuiltin(c, KWL_BUILTIN("window_get_visible_rects"),
                                  {Val(corner.x), Val(corner.y), Val(corner.x + sw), Val(corner.y + sh)});
    const int32_t values = CallBuiltin(c, KWL_BUILTIN("array_length_1d"), {rects}).i32();
    // Each screen gives the part of the window it shows, on the desktop.
    std::vector<Shown> parts;
    for (int32_t i = 0; i + 8 <= values; i += 8) {
        const Shown p{rects.at(0, i).real() - corner.x, rects.at(0, i + 1).real() - corner.y,
                     rects.at(0, i + 2).real() - corner.x, rects.at(0, i + 3).real() - corner.y};
        if (p.right > p.left && p.bottom > p.top) parts.push_back(p);
    }
    RestPoint rest{cx, cy};
    if (CoversWindow(parts, sw, sh)) return rest;
    double most = 0;
    for (const Shown& p : parts) {
        const double area = (p.right - p.left) * (p.bottom - p.top);
        if (area > most) most = area, rest = {(p.left + p.right) / 2, (p.top + p.bottom) / 2};
    }
    return rest;
}

// Callers give whole window pixels: the set cuts a fraction off the desktop
// point, which is the window point's own cut only while the corner is the
// desktop's.
void MouseSet(Ctx& c, const ClientCorner& corner, double x, double y)
{
    CallBuiltin(c, KWL_BUILTIN("display_mouse_set"), {Val(corner.x + x), Val(corner.y + y)});
}

// A pull of the pointer the step read at window point (mx, my) to (x, y),
// while the window stands as it stood when the aim last kept the pointer: a
// move of the hand that comes in while the step runs is kept
// (IO_PullPointer).
void MousePull(const ClientCorner& corner, double mx, double my, double x, double y)
{
    IO_PullPointer(int32_t(corner.x + mx), int32_t(corner.y + my), int32_t(corner.x + x), int32_t(corner.y + y));
}

// Where a first-person step re-centres the pointer along one axis: a fifth of
// the way back to the centre, on the nearest pixel, a half going toward the
// centre.
// Mend: the set cuts its point to the pixel below, which takes up to a pixel
// off each pull of a pointer right of or below the centre and adds up to one
// to each pull from the left or above. A pointer from the left or above came
// to rest 3.5 to 4 pixels out, one from the right or below at the centre, so
// the same hand turned and looked farther left and up than right and down: a
// third as far right for nudges let settle (11.25 degrees against 32.3 per
// 100 pixels in a 1309 x 736 window), and a pointer 4.5 short of a centre
// between two pixels stayed there, outside the 4-pixel dead zone, and the
// view crept on its own. On the nearest pixel it rests within 2 either way.
double Recentred(double m, double centre)
{
    const double to = m + (centre - m) * 0.2;
    const double below = std::floor(to);
    if (std::fabs(to - below - 0.5) < 1e-9) return centre > m ? below + 1 : below;
    return std::floor(to + 0.5);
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
    // The window hears the pointer only while it lies over it, and the
    // pointer the steps set is heard only there too. Over another window
    // above the game or over the window's frame the position heard last
    // stayed the step's pointer and each step read its offset as a move: a
    // still hand turned the first-person view without end, and the
    // re-centring, the leash and the edges pulled the pointer away from where
    // the user worked, so a drag by the title bar left the window where it
    // was and turned the view. There the hand counts as at rest: nothing
    // turns, the look eases to level as it does for a still hand, and the
    // pointer is left alone. Off the window and its frame the steps go on:
    // their pulls bring the pointer back onto the window.
    if (!IO_PointerInPlay()) {
        if (!overview) Pitch(false, 0);
        return;
    }
    const double mx = Call1(c, KWL_BUILTIN("device_mouse_raw_x"), 0);
    const double my = Call1(c, KWL_BUILTIN("device_mouse_raw_y"), 0);
    const ClientCorner corner = Corner(c);
    const RestPoint rest = Rest(c, corner, Num(GetGlobal(V::sw)) / 2, Num(GetGlobal(V::sh)) / 2);
    const double cx = rest.x, cy = rest.y;
    const PointerRest measured{corner.x, corner.y, cx, cy};
    if (overview) {
        // The aim points at the pointer where it lies: it is the game's here,
        // and a first-person step after this one reads it as a move.
        IO_KeepPointer(measured);
        if (Gt(std::fabs(cx - mx), 6) || Gt(std::fabs(cy - my), 6))
            Set(c, V::shoot_rot, Direction(c, cx, cy, mx, my) + 135);
        // The pointer is kept on a leash near the centre.
        const double d = Num(CallBuiltin(c, KWL_BUILTIN("point_distance"), {Val(mx), Val(my), Val(cx), Val(cy)}));
        const double a = Direction(c, mx, my, cx, cy);
        // Cut as the set cuts it with the window at the desktop's corner.
        if (Gt(d, 100 * Num(GetGlobal(V::scaley)))) {
            const double toX = std::trunc(mx + LengthdirX(d * 0.25, a)), toY = std::trunc(my + LengthdirY(d * 0.25, a));
            if (IO_PointerComesIntoPlay(measured))
                MouseSet(c, corner, toX, toY);
            else
                MousePull(corner, mx, my, toX, toY);
        }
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
    // The turn and the look are the pointer's offset from where the steps
    // put it, moved by the hand. A pointer that comes into play (another
    // window gone from over it, a resume, the focus back, the window moved or
    // sized under it) was not put there: its offset turned the view with the
    // hand still (a click back on the game 283 pixels from the centre and a
    // resume turned it 72 degrees, the window moved half off the screen's
    // right edge 84 and back 83).
    // Its place is then the rest: nothing turns in that step, and it goes to
    // the rest point, from which the next step measures the hand's move.
    // The steps put it only where it stays in play: pulled into another
    // window over the centre, it was lost to the game there, and turned the
    // view again when that window closed. Where a pull would leave play the
    // pointer is left alone, and the next step takes it as it comes.
    const bool comes = IO_PointerComesIntoPlay(measured);
    const double fromX = comes ? mx : cx, fromY = comes ? my : cy;
    if (Gt(std::fabs(fromX - mx), 4)) Set(c, V::shoot_rot, Get(c, V::shoot_rot) + Val((fromX - mx) * 0.05));
    const double toX = comes ? std::trunc(cx) : Recentred(mx, cx), toY = comes ? std::trunc(cy) : Recentred(my, cy);
    if (IO_PointerInPlayAt(int32_t(corner.x + toX), int32_t(corner.y + toY))) {
        if (comes)
            MouseSet(c, corner, toX, toY);
        else
            MousePull(corner, mx, my, toX, toY);
        IO_KeepPointer(measured);
    }
    Pitch(Gt(std::fabs(fromY - my), 4), (fromY - my) * 0.005);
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
