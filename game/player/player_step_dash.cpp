// The step's side of the dash: the dash timer runs down; while the dash is
// fresh (and all the time on a skateboard, whose stage keeps the timer up)
// the player leaves prints and, with HOT FEET and SLIPPY SLIDE, flames and
// water; a human's dash press calls the dash script.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

constexpr int32_t DoubleDash = 1;
constexpr int32_t HotFeet = 9;
constexpr int32_t SlippySlide = 27;

void Print(Ctx& c, double x, double y, double rotation)
{
    const int32_t print = InstanceCreate(c, x, y, Obj::obj_feettrail);
    SetOn(print, V::rot, 180 - rotation);
    SetOn(print, V::z, 0);
    SetOn(print, V::my_tex, Get(c, V::tex_white));
    SetOn(print, V::my_col, Get(c, V::hud_col));
}

}  // namespace

void DashCountdown(Ctx& c)
{
    c.At(240);
    RunDown(c, V::sprint_timer, 1);
}

void DashWindow(Ctx& c)
{
    c.At(241);
    const double a1 = DreamValue(DoubleDash);
    if (!Gt(Num(c, V::sprint_timer), 20 * (1 + -0.5 * a1))) return;
    if (Is(c, V::sk8ing, 0)) {
        if (DreamActive(HotFeet)) {
            const double rotation = GetBReal(c, KWL_BVAR("phy_rotation"));
            const int32_t flame = InstanceCreate(c, X(c) + LengthdirX(-10, 180 - rotation),
                                                 Y(c) + LengthdirY(-10, 180 - rotation), Obj::obj_flame_bullet);
            for (With w(c, flame); w; w.Next()) {
                const Val spread = Random(c, 30);
                SetB(c, KWL_BVAR("phy_rotation"), Val(rotation + 180 - 15) + spread);
                ApplyLocalImpulse(c, 0, 0, 90, 0);
                Set(c, V::z, 10);
            }
        }
        if (DreamActive(SlippySlide)) {
            const double rotation = GetBReal(c, KWL_BVAR("phy_rotation"));
            const int32_t jet = InstanceCreate(c, X(c), Y(c), Obj::obj_water_bullet);
            for (With w(c, jet); w; w.Next()) {
                const Val spread = Random(c, 40);
                SetB(c, KWL_BVAR("phy_rotation"), Val(rotation - 20) + spread);
                const Val push = Random(c, 15);
                ApplyLocalImpulse(c, 0, 0, 50 + push.real(), 0);
                Set(c, V::z, 8);
                const Val drop = Random(c, 0.1);
                Set(c, V::drop, Val(0.3) + drop);
            }
        }
        const double rotation = GetBReal(c, KWL_BVAR("phy_rotation"));
        for (double side : {9.0, -9.0})
            Print(c, X(c) + LengthdirX(side, 90 - rotation), Y(c) + LengthdirY(side, 90 - rotation), rotation);
        return;
    }
    // Wheel prints, 28 units behind the centre, only while rolling.
    if (!Is(c, V::sk8_flipping, 0) || !Gt(GetBReal(c, KWL_BVAR("phy_speed")), 1)) return;
    const double rotation = GetBReal(c, KWL_BVAR("phy_rotation"));
    for (double side : {6.0, -6.0})
        Print(c, X(c) + LengthdirX(side, 90 - rotation) + LengthdirX(-28, -rotation),
              Y(c) + LengthdirY(side, 90 - rotation) + LengthdirY(-28, -rotation), rotation);
}

void DashInput(Ctx& c)
{
    c.At(245);
    if (!Is(c, V::ai_on, 0)) return;
    bool asked = KeyPressed(c, Get(c, V::var_key_sprint)) && Is(c, V::player_id, 1);
    if (!asked) asked = PadPressed(c, Get(c, V::controller_id), GpFace1);
    if (asked) CallScript(c, Scr::scr_player_sprint, {});
}

}  // namespace player::step
