#include "game/melee/melee_common.h"

namespace kwl {

const SwungWeapon kSword{3,  V::sworded,  V::ammo_3,  V::sworddmgtimer,  V::mdl_sword,  V::tex_sword,
                         Obj::obj_swordtrail, Snd::snd_sword_slice, 60};
const SwungWeapon kBat{22, V::batted, V::ammo_22, V::batdmgtimer, V::mdl_bat, V::tex_bat,
                       Obj::obj_battrail, Snd::snd_bat_hit, 60};
const SwungWeapon kPillow{26, V::pillowed, V::ammo_26, V::pillowdmgtimer, V::mdl_pillow, V::tex_pillow,
                          -1, Snd::snd_pillowhit, 20};

bool Melee_Idle(Ctx& c)
{
    if (!Eq(GetGlobalReal(V::game_pause), 0)) return true;
    return !InstanceExists(c, Owner(c));
}

void Swung_Create(Ctx& c, const SwungWeapon& w)
{
    Set(c, V::player_id, 0);
    SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, w.texture));
    if (&w == &kSword) Set(c, V::sfx_sword_hit, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    if (&w == &kPillow) Set(c, V::which_side, 1);
    Set(c, V::anticlip, 0);
    Set(c, V::hurtstuff, 0);
    Set(c, V::gogogo, 0);
    Set(c, w.dmgTimer, 1);
}

namespace {

// The heading the spring turns toward and the spring's strength.
void SwungSpring(Ctx& c, const SwungWeapon& w, int32_t owner, double& heading, double& factor)
{
    const double rot = GetOf(owner, V::shoot_rot).real();
    const double g = Get(c, V::gogogo).real();
    if (&w == &kSword) {
        heading = rot + 180;
        factor = 500;
    } else if (&w == &kBat) {
        heading = rot + 70 + 165 * g;
        factor = 300 + 780 * g;
    } else {
        const double side = Get(c, V::which_side).real();
        heading = rot + 70 * side + 165 * g * side;
        factor = 1500 + 2000 * g;
    }
}

}  // namespace

void Swung_Step(Ctx& c, const SwungWeapon& w)
{
    if (Melee_Idle(c)) return;
    const int32_t owner = Owner(c);
    c.At(1);
    if (!Is(GetOf(owner, V::weapon), w.kind)) {
        SetOn(owner, w.flag, 0);
        InstanceDestroy(c);
    }
    c.At(2);
    if (!Gt(GetOf(owner, w.ammo).real(), 0)) SetOn(owner, V::weapon, 0);
    c.At(3);
    if (Is(GetOf(owner, V::dead), 1)) InstanceDestroy(c);
    c.At(4);
    bool hurts = Gt(Get(c, V::gogogo).real(), 0);
    if (&w == &kSword) {
        hurts = Gt(std::fabs(GetB(c, KWL_BVAR("phy_angular_velocity")).real()), 640) ||
                Gt(GetOfB(owner, KWL_BVAR("phy_speed")).real(), 2.5) || hurts;
    }
    Set(c, V::hurtstuff, hurts ? 1 : 0);
    c.At(5);
    const double ox = GetOfB(owner, KWL_BVAR("x")).real();
    const double oy = GetOfB(owner, KWL_BVAR("y")).real();
    SetB(c, KWL_BVAR("phy_position_x"), ox);
    SetB(c, KWL_BVAR("phy_position_y"), oy);
    c.At(6);
    double heading = 0;
    double factor = 0;
    SwungSpring(c, w, owner, heading, factor);
    const double turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                    {-GetB(c, KWL_BVAR("phy_rotation")).real(), heading})
                            .real();
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {turn * factor});
    c.At(7);
    const double pull = &w == &kSword ? 150 : 100;
    const double x = X(c);
    const double y = Y(c);
    ApplyImpulse(c, x, y, (ox - x) * pull, (oy - y) * pull);
    c.At(8);
    if (&w == &kSword) {
        if (Gt(Get(c, V::gogogo).real(), 0)) Set(c, V::gogogo, Get(c, V::gogogo) - Val(0.05));
    } else if (Gt(Get(c, V::gogogo).real(), 0)) {
        Set(c, V::gogogo, Get(c, V::gogogo) - Val(0.075));
    } else {
        Set(c, V::gogogo, 0);
    }
    c.At(9);
    if (w.trail < 0) return;
    if (!Is(Get(c, V::hurtstuff), 1) && !Gt(Get(c, V::gogogo).real(), 0)) return;
    if (&w == &kSword) SetOn(owner, V::swordisspinning, 1);
    const int32_t trail = InstanceCreate(c, X(c), Y(c), w.trail).i32();
    SetOn(trail, V::rot, -GetB(c, KWL_BVAR("phy_rotation")).real());
    SetOn(trail, V::z, 32 + GetOf(owner, V::footmove).real() * -2);
}

void Melee_HitSound(Ctx& c, const Val& emitter, int32_t sound)
{
    const Val pitch = Val(0.9) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    PlayOn(c, emitter, sound);
}

namespace {

// The sword sounds on its own emitter, the bat and the pillow on the owner's.
Val HitEmitter(Ctx& c, const SwungWeapon& w)
{
    if (&w == &kSword) return Get(c, V::sfx_sword_hit);
    return GetOf(Owner(c), V::sfx_p_1);
}

void Feathers(Ctx& c)
{
    const double px = GetB(c, KWL_BVAR("phy_collision_x"), 0).real();
    const double py = GetB(c, KWL_BVAR("phy_collision_y"), 0).real();
    for (int i = 0; i < 4; ++i) InstanceCreate(c, px, py, Obj::obj_pillowfeathers);
}

}  // namespace

void Swung_WallHit(Ctx& c, const SwungWeapon& w)
{
    if (!Is(Get(c, V::anticlip), 0) || !Is(Get(c, V::hurtstuff), 1)) return;
    Set(c, V::anticlip, 1);
    SetAlarm(c, 1, w.wallGate);
    if (&w == &kPillow) Feathers(c);
    Melee_HitSound(c, HitEmitter(c, w), w.hitSound);
}

void Melee_Rumble(Ctx& c, double strength)
{
    const int32_t owner = Owner(c);
    CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {GetOf(owner, V::controller_id), strength, strength});
    SetOnB(owner, KWL_BVAR("alarm"), 5, 0);
}

void Swung_EnemyHit(Ctx& c, const SwungWeapon& w)
{
    if (!Is(Get(c, V::hurtstuff), 1)) return;
    c.At(1);
    if (Is(GetOf(Owner(c), V::ai_on), 0)) Melee_Rumble(c);
    c.At(2);
    if (&w == &kSword) {
        Melee_HitSound(c, HitEmitter(c, w), w.hitSound);
    } else {
        if (&w == &kPillow && !Gt(InstanceNumber(c, Obj::obj_pillowfeathers), 49)) Feathers(c);
        if (Is(Get(c, V::anticlip), 0)) {
            Set(c, V::anticlip, 1);
            SetAlarm(c, 1, &w == &kBat ? 30 : 20);
            Melee_HitSound(c, HitEmitter(c, w), w.hitSound);
        }
    }
    c.At(3);
    Enemy_HurtSound(c);
}

void Swung_Draw(Ctx& c, const SwungWeapon& w)
{
    const int32_t owner = Owner(c);
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(4);
    // Without an owner the height falls back to the owner-less 32.
    const double z = GetOf(owner, V::z).real() + 32 + GetOf(owner, V::footmove).real() * -2;
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(w.model), x + 48, y, z, Get(c, V::my_tex)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace kwl
