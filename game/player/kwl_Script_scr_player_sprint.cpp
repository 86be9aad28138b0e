// scr_player_sprint: the dash. Only when the dash timer has run out: a push
// along the facing, a little hop, and the dash superpowers (DOUBLE DASH,
// HOT FEET, SLIPPY SLIDE, BLINKY). During the tutorial every call counts as
// the player having dashed, dash or not.
#include "engine/physics/physics_queries.h"
#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

namespace {

constexpr int32_t DoubleDash = 1;
constexpr int32_t HotFeet = 9;
constexpr int32_t SlippySlide = 27;
constexpr int32_t Blinky = 31;

double Rotation(Ctx& c) { return GetBReal(c, KWL_BVAR("phy_rotation")); }

// Five flames thrown backwards from 10 units ahead of the player.
void Flames(Ctx& c)
{
    for (int i = 0; i < 5; ++i) {
        const double rotation = Rotation(c);
        const int32_t flame = InstanceCreate(c, X(c) + LengthdirX(-10, 180 - rotation),
                                             Y(c) + LengthdirY(-10, 180 - rotation), Obj::obj_flame_bullet);
        for (With w(c, flame); w; w.Next()) {
            const Val spread = Random(c, 50);
            SetB(c, KWL_BVAR("phy_rotation"), Val(rotation + 180 - 25) + spread);
            const Val push = Random(c, 100);
            ApplyLocalImpulse(c, 0, 0, 250 + push.real(), 0);
            Set(c, V::z, 10);
            const Val drop = Random(c, 1);
            Set(c, V::drop, drop * Val(1.5));
            SetB(c, KWL_BVAR("image_alpha"), Val(3));
            Set(c, V::sz, -10);
        }
    }
}

// Three jets of water squirted forwards.
void Water(Ctx& c)
{
    for (int i = 0; i < 3; ++i) {
        const double rotation = Rotation(c);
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
}

// A short teleport ahead, allowed only where it lands near a portal zone and
// outside the walls; crates on the way are smashed either way.
void Blink(Ctx& c)
{
    for (int i = 0; i < 3; ++i) {
        const Val dx = Random(c, 30);
        const Val dy = Random(c, 30);
        const int32_t sparkle = InstanceCreate(c, X(c) - 15 + dx.real(), Y(c) - 15 + dy.real(), Obj::obj_flashy);
        SetOn(sparkle, V::z, Get(c, V::z) - Val(20));
    }
    c.At(40);
    const int32_t trail = InstanceCreate(c, X(c), Y(c), Obj::obj_playerblinktrail);
    SetOn(trail, V::my_mdl, Get(c, V::head_mdl));
    SetOn(trail, V::rot, Get(c, V::shoot_rot));
    SetOn(trail, V::z, Get(c, V::z) + Val(50));
    SetOn(trail, V::my_col, Get(c, V::hud_col));
    SetOn(trail, V::my_tex, Get(c, V::tex_white));
    c.At(41);
    const Val spread = Random(c, 0.2);
    EmitterPitch(c, Get(c, V::sfx_p_1), Val(0.9) + spread);
    PlayOn(c, Get(c, V::sfx_p_1), Snd::snd_blinky, 0);
    c.At(42);
    const double px = GetBReal(c, KWL_BVAR("phy_position_x"));
    const double py = GetBReal(c, KWL_BVAR("phy_position_y"));
    const double rotation = Rotation(c);
    const double tx = px + LengthdirX(100, -rotation);
    const double ty = py + LengthdirY(100, -rotation);
    for (With w(c, Obj::obj_crate); w; w.Next()) {
        const Val crate = GetB(c, KWL_BVAR("id"));
        const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_line"),
                                    {Val(px), Val(py), Val(tx), Val(ty), crate, Val(1), Val(0)});
        if (Eq(hit, crate)) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    c.At(43);
    const Val zone = CallBuiltin(c, KWL_BUILTIN("collision_circle"),
                                 {Val(tx), Val(ty), Val(110), Val(Obj::obj_portalzone), Val(1), Val(0)});
    // Mend: the jump was checked only against the zones, so it could end
    // inside a house or another wall, whose body then held the player; an
    // end inside a static body the player collides with is refused as one
    // away from the zones is, and the dash goes on without the jump.
    if (!Eq(zone, Val(-4)) && !Physics_PointInStaticBody(c.self, float(tx), float(ty))) {
        SetB(c, KWL_BVAR("phy_position_x"), Val(tx));
        SetB(c, KWL_BVAR("phy_position_y"), Val(ty));
    }
}

}  // namespace

RValue& kwl_Script_scr_player_sprint(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(Num(c, V::sprint_timer), 0)) {
        const double d1 = DreamValue(DoubleDash);
        c.At(2);
        Set(c, V::sprint_timer, 30 * (1 - 0.5 * d1));
        c.At(3);
        ApplyLocalImpulse(c, X(c), Y(c), Num(c, V::sprint_spd) * 32, 0);
        c.At(4);
        if (!DreamActive(Blinky)) Set(c, V::dropspd, DreamActive(DoubleDash) ? 4.0 : 5.8);
        if (Is(c, V::z, 0)) Set(c, V::z, 1);
        c.At(5);
        if (DreamActive(HotFeet)) Flames(c);
        c.At(6);
        if (DreamActive(SlippySlide)) Water(c);
        c.At(7);
        if (DreamActive(Blinky)) {
            Blink(c);
        } else {
            c.At(8);
            const Val spread = Random(c, 0.2);
            EmitterPitch(c, Get(c, V::sfx_p_1), Val(0.9) + spread);
            PlayOn(c, Get(c, V::sfx_p_1), Snd::snd_fist_swing, 0);
        }
    }
    c.At(9);
    if (Is(GetOf(Obj::obj_ctrl, V::tutorial_over), 0)) {
        const int32_t slot = Int(Get(c, V::player_id));
        for (With w(c, Obj::obj_tutorial); w; w.Next()) Set(c, V::tut_sprinted, slot, Val(1));
    }
    return ReturnZero(result);
}
