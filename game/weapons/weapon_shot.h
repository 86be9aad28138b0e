// The steps every weapon branch of scr_shoot is assembled from (cooldown,
// recoil, sound, rumble, emission, ammunition, rate counters), and the
// branch entries of the weapon groups. Each branch calls the steps in its
// own order, so the order of random draws stays that of the branch.
#pragma once

#include <cstdint>

#include "game/kwl/kwl.h"

namespace Weapons {

using kwl::Ctx;
using kwl::Val;

// ---- Values ---------------------------------------------------------------------

// Numbers are reals, int32, int64 and bools; any other kind fails every
// equality test against a number.
bool IsNumber(const Val& v);
// v > d and v <= d with the runtime's tolerance, after the runtime's own
// conversion to a real with no kind test before it (a string reads by its
// text, undefined as 0; an unset value raises the conversion's error).
bool NumGt(const Val& v, double d);
bool NumLe(const Val& v, double d);
// v == d: kwl's one equality (Is).
bool NumEq(const Val& v, double d);

// The ammunition variable of weapon kind k (1..41); the ids are not in kind
// order, so they come from a table.
VariableId AmmoVar(int32_t kind);

// ---- Built-in variables of the running instance ---------------------------------

// The table index of a built-in variable, found once per call site:
// WEAPON_BUILTIN_VAR("image_alpha").
#define WEAPON_BUILTIN_VAR(name) (KWL_BVAR(name).Id())
// Reads and writes a built-in variable of self (index: an array element).
Val GetBuiltin(Ctx& c, VariableId id, ArrayIndex index = ARRAY_INDEX_NONE);
void SetBuiltin(Ctx& c, VariableId id, const Val& v, ArrayIndex index = ARRAY_INDEX_NONE);

double SelfX(Ctx& c);
double SelfY(Ctx& c);
double SelfId(Ctx& c);
double OtherId(Ctx& c);
void SetAlarm(Ctx& c, int32_t alarm, double steps);
void SetPhyRotation(Ctx& c, const Val& degrees);
Val GetPhySpeed(Ctx& c);

// ---- Built-ins ------------------------------------------------------------------

Val Random(Ctx& c, double range);
Val Irandom(Ctx& c, double n);
// instance_create(x, y, object): the new instance's id.
Val InstanceCreate(Ctx& c, double x, double y, int32_t object);
void LocalImpulse(Ctx& c, const Val& ix, const Val& iy);
void AngularImpulse(Ctx& c, const Val& impulse);
// physics_apply_impulse at the running instance's own position.
void ImpulseAtSelf(Ctx& c, double ix, double iy);
void EmitterPitch(Ctx& c, const Val& emitter, const Val& pitch);
void PlayOn(Ctx& c, const Val& emitter, int32_t sound);
void Vibrate(Ctx& c, const Val& pad, double strength);

// ---- The shot steps, on the firing player (self) ----------------------------------

// ammo_k > 0, then can_shoot == 1.
bool Ready(Ctx& c, int32_t kind);
// can_shoot == 1.
bool CanShoot(Ctx& c);

// can_shoot = 0; alarm[1] = steps.
void Cooldown(Ctx& c, double steps);
// An impulse of length R along shoot_rot at the player's position (a
// negative R pushes forwards, along the firing direction).
void Recoil(Ctx& c, double length);
// Pitch base + random(spread) on sfx_p_1, then the sound, once, priority 0.
// A branch that numbers them passes the pitch's statement number in `line`
// (the sound's is the next one).
void Sound(Ctx& c, double base, double spread, int32_t sound, int32_t line = 0);
// The sound of a weapon taken or ended: on obj_ctrl's sfx6, pitch 0.9 +
// random(0.2), then the sound once.
void WeaponChangeSound(Ctx& c, int32_t sound);
// For a human player only: both motors at strength, alarm[0] = steps.
// A branch that numbers them passes the human test's statement number in
// `line` (the motors' and the alarm's are the next two).
void Rumble(Ctx& c, double strength, double steps, int32_t line = 0);
// The point `ahead` units along the firing direction and `side` units to the
// side; each coordinate is the player's, plus the side term, plus the ahead
// term (an ahead of 0 adds no term).
void ShotPoint(Ctx& c, double ahead, double side, double* x, double* y);
// Creates object at the shot point and returns its id.
Val Spawn(Ctx& c, int32_t object, double ahead, double side);
// ammo_k -= used; then EndIfEmpty.
void UseAmmo(Ctx& c, int32_t kind, const Val& used);
// At ammo_k <= 0: weapon = 0 and scr_weapon_end.
void EndIfEmpty(Ctx& c, int32_t kind);
// The weapon's rate counter against its limit on obj_ctrl (three-way).
bool RateReady(Ctx& c, VariableId counter, VariableId limit);
// counter += 1.
void RateAdvance(Ctx& c, VariableId counter);
// obj_ctrl.dream_pool[row, 2] == 1.
bool DreamActive(int32_t row);
// `pitched` while "PITCHER" is active, else `plain`.
double Pitched(double plain, double pitched);

// The healing of "RECYCLER" and "TOY LOVE": below max_hp, +20 with three
// sparkles; hp is then kept within 0..max_hp in every case.
void Heal(Ctx& c);

// Runs body with each created instance as self and the player as other.
template <typename Body>
void WithInstance(Ctx& c, const Val& instance, Body body)
{
    for (kwl::With w(c, instance.i32()); w; w.Next()) body();
}

// ---- On a created or swung instance (self), the player as other ---------------------

// phy_rotation for a shot: 180 - other.shoot_rot + turn.
Val Facing(Ctx& c, const Val& turn);
// Turned to Facing(turn), then pushed along its own x axis by impulse.
void Launch(Ctx& c, const Val& turn, const Val& impulse);
// player_id == other.id: the instance belongs to the firing player.
bool OwnedByShooter(Ctx& c);
// On the owner's sfx_p_1: pitch base + random(spread), then snd_fist_swing.
void OwnerSwingSound(Ctx& c, double base, double spread);

// ---- The single thrown shot ---------------------------------------------------------

// Ready, cooldown, recoil, kickback 12, flash 24, sound, rumble, the
// projectile at (ahead, 10) launched by `launch` as self, one unit used.
struct Throw {
    int32_t kind;
    double cooldown, recoil;
    double pitch, spread;
    int32_t sound;
    double rumble, rumbleSteps;
    int32_t object;
    double ahead;
};
template <typename LaunchFn>
void ThrowOne(Ctx& c, const Throw& t, LaunchFn launch)
{
    if (!Ready(c, t.kind)) return;
    Cooldown(c, t.cooldown);
    Recoil(c, t.recoil);
    kwl::Set(c, V::kickback, 12);
    kwl::Set(c, V::muzzle_flash, 24);
    Sound(c, t.pitch, t.spread, t.sound);
    Rumble(c, t.rumble, t.rumbleSteps);
    const Val made = Spawn(c, t.object, t.ahead, 10);
    WithInstance(c, made, launch);
    UseAmmo(c, t.kind, 1);
}

// ---- Branches (one per weapon kind, by group file) ---------------------------------

using Branch = void (*)(Ctx&);
// The branch of kind k (1..41); fists are the entry's own.
Branch BranchOf(int32_t kind);

void Shoot_FlashCamera(Ctx& c);
void Shoot_MarshmallowGun(Ctx& c);
void Shoot_WoodenSword(Ctx& c);
void Shoot_BowNArrow(Ctx& c);
void Shoot_HairDryer(Ctx& c);
void Shoot_BottleRocket(Ctx& c);
void Shoot_Boombox(Ctx& c);
void Shoot_ElectricGuitar(Ctx& c);
void Shoot_Boomerang(Ctx& c);
void Shoot_Slingshot(Ctx& c);
void Shoot_SqueakyHammer(Ctx& c);
void Shoot_BubbleGum(Ctx& c);
void Shoot_WaterPistol(Ctx& c);
void Shoot_MegaSoaker(Ctx& c);
void Shoot_DogDoo(Ctx& c);
void Shoot_BoxingGloves(Ctx& c);
void Shoot_PaperAirplane(Ctx& c);
void Shoot_ConfettiPopper(Ctx& c);
void Shoot_SodaCan(Ctx& c);
void Shoot_MomsPie(Ctx& c);
void Shoot_Firecrackers(Ctx& c);
void Shoot_BaseballBat(Ctx& c);
void Shoot_BowlingBall(Ctx& c);
void Shoot_WaterBalloon(Ctx& c);
void Shoot_MortarLauncher(Ctx& c);
void Shoot_Pillow(Ctx& c);
void Shoot_Cymbal(Ctx& c);
void Shoot_Snowball(Ctx& c);
void Shoot_Fastball(Ctx& c);
void Shoot_Toaster(Ctx& c);
void Shoot_Frisbee(Ctx& c);
void Shoot_Pinwheel(Ctx& c);
void Shoot_LaserPointer(Ctx& c);
void Shoot_LightUpShoes(Ctx& c);
void Shoot_GumballMachine(Ctx& c);
void Shoot_NarfGun(Ctx& c);
void Shoot_PotatoCannon(Ctx& c);
void Shoot_MagnifyingGlass(Ctx& c);
void Shoot_FootballPads(Ctx& c);
void Shoot_Trumpet(Ctx& c);
void Shoot_Kite(Ctx& c);

}  // namespace Weapons
