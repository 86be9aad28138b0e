// The living player's weapon side: the look and gun cheats, the recoil and
// muzzle-flash counters, the weapon script, and pickups in reach with the
// pick-up button.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

constexpr int32_t VkSpace = 32;
constexpr int32_t KeyE = 69;

bool Wheel(Ctx& c, Builtin& b) { return IsTrue(CallBuiltin(c, b, {})); }

}  // namespace

void CheatKeys(Ctx& c, bool cheats)
{
    c.At(260);
    if (!cheats) return;
    const Val pad = Get(c, V::controller_id);
    bool look = KeyPressed(c, Val(VkSpace));
    if (!look) look = PadPressed(c, pad, GpStickL);
    if (look) {
        if (Lt(Num(c, V::customization), 6))
            Set(c, V::customization, Get(c, V::customization) + Val(1));
        else
            Set(c, V::customization, 0);
        const Val worn = Get(c, V::customization);
        Set(c, V::hp_ht, Is(worn, 3) || Is(worn, 5) || Is(worn, 6) ? 14 : 0);
    }
    if (!Is(c, V::gun_cheat, 1)) return;
    CallScript(c, Scr::scr_player_infiniteammo, {});
    const Val highest = GetOf(Obj::obj_ctrl, V::wep_amt);
    bool back = Wheel(c, KWL_BUILTIN("mouse_wheel_up"));
    if (!back) back = PadPressed(c, pad, GpFace4);
    if (back) {
        if (Gt(Num(c, V::weapon), 0))
            Set(c, V::weapon, Get(c, V::weapon) - Val(1));
        else
            Set(c, V::weapon, highest);
    }
    if (Wheel(c, KWL_BUILTIN("mouse_wheel_down"))) {
        if (Lt(Num(c, V::weapon), Num(highest)))
            Set(c, V::weapon, Get(c, V::weapon) + Val(1));
        else
            Set(c, V::weapon, 0);
    }
}

// The counters may end a little below 0; they are not clamped.
void RecoilCountdowns(Ctx& c)
{
    c.At(261);
    if (Gt(Num(c, V::kickback), 0)) Set(c, V::kickback, Get(c, V::kickback) - Val(1));
    if (Gt(Num(c, V::kickback_cymbal), 0)) Set(c, V::kickback_cymbal, Get(c, V::kickback_cymbal) - Val(1));
    if (Gt(Num(c, V::muzzle_flash), 0)) Set(c, V::muzzle_flash, Get(c, V::muzzle_flash) - Val(6));
}

void WeaponScript(Ctx& c)
{
    c.At(262);
    CallScript(c, Scr::scr_weapons, {});
}

// The nearest pickup within 75 units is highlighted and offered; with no
// pickup in the room the last offer stands (the pick-up script checks that
// it still exists).
void Pickups(Ctx& c)
{
    c.At(280);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Val(Obj::obj_pickup)}))) {
        Set(c, V::pickup_closest,
            CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {Val(X(c)), Val(Y(c)), Val(Obj::obj_pickup)}));
        const int32_t closest = Int(Get(c, V::pickup_closest));
        const Val px = GetOfB(closest, KWL_BVAR("x"));
        const Val py = GetOfB(closest, KWL_BVAR("y"));
        const double d = Num(CallBuiltin(c, KWL_BUILTIN("point_distance"), {Val(X(c)), Val(Y(c)), px, py}));
        if (Lt(d, 75)) {
            Set(c, V::pickup_id, Get(c, V::pickup_closest));
            SetOn(closest, V::on_toggle, 1);
        } else {
            Set(c, V::pickup_id, 0);
        }
    }
    c.At(281);
    if (!Is(c, V::ai_on, 0)) return;
    bool pressed = PadPressed(c, Get(c, V::controller_id), GpFace3);
    if (!pressed) pressed = KeyPressed(c, Val(KeyE)) && IsPlayerOne(c);
    if (pressed && !Is(c, V::pickup_id, 0)) CallScript(c, Scr::scr_pickup_do, {});
}

}  // namespace player::step
