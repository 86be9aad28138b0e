// The shot steps the weapon branches share.
#include "game/weapons/weapon_shot.h"

#include "engine/world/instance.h"

using namespace kwl;

namespace Weapons {

namespace {

BuiltinVar alarmVar("alarm");
BuiltinVar phyRotationVar("phy_rotation");
BuiltinVar phySpeedVar("phy_speed");

VTObjectBase* Obj(CInstance* i) { return reinterpret_cast<VTObjectBase*>(i); }

}  // namespace

bool IsNumber(const Val& v) { return v.isNumber(); }
bool NumGt(const Val& v, double d) { return Gt(v.real(), d); }
bool NumLe(const Val& v, double d)
{
    const double x = v.real();
    return x - d <= kwl::Tolerance;  // NaN fails
}
bool NumEq(const Val& v, double d) { return Is(v, d); }

VariableId AmmoVar(int32_t kind)
{
    static const VariableId ammo[42] = {
        -1,          V::ammo_1,  V::ammo_2,  V::ammo_3,  V::ammo_4,  V::ammo_5,  V::ammo_6,  V::ammo_7,
        V::ammo_8,   V::ammo_9,  V::ammo_10, V::ammo_11, V::ammo_12, V::ammo_13, V::ammo_14, V::ammo_15,
        V::ammo_16,  V::ammo_17, V::ammo_18, V::ammo_19, V::ammo_20, V::ammo_21, V::ammo_22, V::ammo_23,
        V::ammo_24,  V::ammo_25, V::ammo_26, V::ammo_27, V::ammo_28, V::ammo_29, V::ammo_30, V::ammo_31,
        V::ammo_32,  V::ammo_33, V::ammo_34, V::ammo_35, V::ammo_36, V::ammo_37, V::ammo_38, V::ammo_39,
        V::ammo_40,  V::ammo_41,
    };
    return kind >= 1 && kind <= 41 ? ammo[kind] : -1;
}

Val GetBuiltin(Ctx& c, VariableId id, ArrayIndex index) { return GetB(c, id, index); }

void SetBuiltin(Ctx& c, VariableId id, const Val& v, ArrayIndex index) { SetB(c, id, v, index); }

double SelfX(Ctx& c) { return double(c.self->x); }
double SelfY(Ctx& c) { return double(c.self->y); }
double SelfId(Ctx& c) { return double(c.self->id); }
double OtherId(Ctx& c) { return double(c.other->id); }

void SetAlarm(Ctx& c, int32_t alarm, double steps)
{
    Val v(steps);
    Variable_SetById(Obj(c.self), alarmVar.Id(), ArrayIndex_Make(0, alarm), v.raw());
}

void SetPhyRotation(Ctx& c, const Val& degrees)
{
    Val v(degrees);
    Variable_SetById(Obj(c.self), phyRotationVar.Id(), ARRAY_INDEX_NONE, v.raw());
}

Val GetPhySpeed(Ctx& c)
{
    Val v;
    Variable_GetById(Obj(c.self), phySpeedVar.Id(), ARRAY_INDEX_NONE, v.raw());
    return v;
}

Val Random(Ctx& c, double range)
{
    return CallBuiltin(c, KWL_BUILTIN("random"), {range});
}
Val Irandom(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("irandom"), {n});
}

Val InstanceCreate(Ctx& c, double x, double y, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object});
}

void LocalImpulse(Ctx& c, const Val& ix, const Val& iy)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, ix, iy});
}

void AngularImpulse(Ctx& c, const Val& impulse)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {impulse});
}

void ImpulseAtSelf(Ctx& c, double ix, double iy)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_impulse"), {SelfX(c), SelfY(c), ix, iy});
}

void EmitterPitch(Ctx& c, const Val& emitter, const Val& pitch)
{
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
}

void PlayOn(Ctx& c, const Val& emitter, int32_t sound)
{
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, 0});
}

void Vibrate(Ctx& c, const Val& pad, double strength)
{
    CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {pad, strength, strength});
}

bool Ready(Ctx& c, int32_t kind)
{
    return NumGt(Get(c, AmmoVar(kind)), 0) && NumEq(Get(c, V::can_shoot), 1);
}

bool CanShoot(Ctx& c) { return NumEq(Get(c, V::can_shoot), 1); }

void Cooldown(Ctx& c, double steps)
{
    Set(c, V::can_shoot, 0);
    SetAlarm(c, 1, steps);
}

void Recoil(Ctx& c, double length)
{
    const double rot = GetReal(c, V::shoot_rot);
    ImpulseAtSelf(c, LengthdirX(length, rot), LengthdirY(length, rot));
}

void Sound(Ctx& c, double base, double spread, int32_t sound, int32_t line)
{
    if (line) c.At(line);
    const Val draw = Random(c, spread);
    const Val emitter = Get(c, V::sfx_p_1);
    EmitterPitch(c, emitter, Val(base) + draw);
    if (line) c.At(line + 1);
    PlayOn(c, emitter, sound);
}

void WeaponChangeSound(Ctx& c, int32_t sound)
{
    const Val draw = Random(c, 0.2);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx6);
    EmitterPitch(c, emitter, Val(0.9) + draw);
    PlayOn(c, emitter, sound);
}

void Rumble(Ctx& c, double strength, double steps, int32_t line)
{
    if (line) c.At(line);
    if (!NumEq(Get(c, V::ai_on), 0)) return;
    if (line) c.At(line + 1);
    Vibrate(c, Get(c, V::controller_id), strength);
    if (line) c.At(line + 2);
    SetAlarm(c, 0, steps);
}

void ShotPoint(Ctx& c, double ahead, double side, double* x, double* y)
{
    const double rot = GetReal(c, V::shoot_rot);
    double px = SelfX(c) + LengthdirX(-side, rot + 90);
    double py = SelfY(c) + LengthdirY(-side, rot + 90);
    if (ahead != 0) {
        px += LengthdirX(-ahead, rot);
        py += LengthdirY(-ahead, rot);
    }
    *x = px;
    *y = py;
}

Val Spawn(Ctx& c, int32_t object, double ahead, double side)
{
    double x = 0, y = 0;
    ShotPoint(c, ahead, side, &x, &y);
    return InstanceCreate(c, x, y, object);
}

void UseAmmo(Ctx& c, int32_t kind, const Val& used)
{
    const VariableId ammo = AmmoVar(kind);
    Set(c, ammo, Get(c, ammo) - used);
    EndIfEmpty(c, kind);
}

void EndIfEmpty(Ctx& c, int32_t kind)
{
    if (NumLe(Get(c, AmmoVar(kind)), 0)) {
        Set(c, V::weapon, 0);
        CallScript(c, Scr::scr_weapon_end, {});
    }
}

bool RateReady(Ctx& c, VariableId counter, VariableId limit)
{
    const Val have = Get(c, counter);
    const Val need = GetOf(Obj::obj_ctrl, limit);
    return Value_Compare(have.raw(), need.raw(), Tolerance) != -1;
}

void RateAdvance(Ctx& c, VariableId counter) { Set(c, counter, Get(c, counter) + Val(1)); }

bool DreamActive(int32_t row)
{
    return NumEq(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(row, 2)), 1);
}

double Pitched(double plain, double pitched)
{
    constexpr int32_t DreamPitcher = 35;
    return DreamActive(DreamPitcher) ? pitched : plain;
}

Val Facing(Ctx& c, const Val& turn) { return Val(180) - GetOther(c, V::shoot_rot) + turn; }

void Launch(Ctx& c, const Val& turn, const Val& impulse)
{
    SetPhyRotation(c, Facing(c, turn));
    LocalImpulse(c, impulse, 0);
}

bool OwnedByShooter(Ctx& c) { return Eq(Get(c, V::player_id), Val(OtherId(c))); }

void OwnerSwingSound(Ctx& c, double base, double spread)
{
    const Val owner = Get(c, V::player_id);
    const Val draw = Random(c, spread);
    EmitterPitch(c, GetOf(owner.i32(), V::sfx_p_1), Val(base) + draw);
    PlayOn(c, GetOf(owner.i32(), V::sfx_p_1), Snd::snd_fist_swing);
}

// Shared with scr_pickup_do's "TOY LOVE": heal 20 below the maximum, with
// three sparkles; the health is kept within 0..max_hp in every case.
void Heal(Ctx& c)
{
    if (Value_Compare(Get(c, V::hp).raw(), Get(c, V::max_hp).raw(), Tolerance) == -1) {
        Set(c, V::hphealfd, 3);
        Set(c, V::hp, Get(c, V::hp) + Val(20));
        Set(c, V::just_healed_fd, 1);
        for (int i = 0; i < 3; ++i) {
            const Val dy = Random(c, 60);
            const Val dx = Random(c, 60);
            const Val px = Val(SelfX(c) - 30) + dx;
            const Val py = Val(SelfY(c) - 30) + dy;
            const Val fx = InstanceCreate(c, px.real(), py.real(), Obj::obj_hpfx);
            WithInstance(c, fx, [&] { Set(c, V::z, 0); });
        }
    }
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
}

}  // namespace Weapons
