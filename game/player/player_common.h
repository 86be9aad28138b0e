// What the player's handlers share: the superpower flags of the match
// controller, and the small built-in wrappers the handlers call many times.
#pragma once

#include "game/kwl/kwl.h"

namespace player {

using namespace kwl;

// A value as a number for arithmetic and tests, through the runtime's own
// conversion: a text reads by its number, undefined as 0, and an unset value
// or one of another kind raises the conversion's error.
inline bool IsNumber(const Val& v) { return v.isNumber(); }
inline double Num(const Val& v) { return v.real(); }
inline int32_t Int(const Val& v) { return v.i32(); }

// Self's variables as numbers on the typed doors: each reads as Num(Get(...))
// does, the conversion's error on a value that is no number included, and
// writes as Set(..., Val(d)) does.
inline double GetBReal(Ctx& c, BuiltinVar& v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    return GetBuiltinReal(c, v, index);
}
inline double X(Ctx& c) { return GetBuiltinReal(c, KWL_BVAR("x")); }
inline double Y(Ctx& c) { return GetBuiltinReal(c, KWL_BVAR("y")); }
inline void SetAlarm(Ctx& c, int32_t alarm, double steps) { SetB(c, KWL_BVAR("alarm"), steps, alarm); }
inline double Num(Ctx& c, VariableId id) { return GetReal(c, id); }
// Is(Get(c, id), k): a real cell is compared on the spot.
inline bool Is(Ctx& c, VariableId id, double k)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL) return Eq(cell->real, k);
    return kwl::Is(Get(c, id), k);
}
// `if (id > 0) id -= k`, the handlers' countdown, converting as Above does.
inline void RunDown(Ctx& c, VariableId id, double k)
{
    if (Gt(GetReal(c, id), 0)) SubtractFrom(c, id, k);
}

// Superpower `row` is active while column 2 of its row of the match
// controller's dream_pool is 1.
inline Val DreamFlag(int32_t row) { return GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(row, 2)); }
inline bool DreamActive(int32_t row) { return Eq(DreamFlag(row), Val(1)); }
// Its column value as a number for formulas.
inline double DreamValue(int32_t row) { return Num(DreamFlag(row)); }

// Argument n of a script call; undefined when the caller passed fewer, as
// the runtime gives a numbered argument beyond the count.
inline Val Argument(int argc, RValue** args, int n) { return n < argc && args[n] ? Val(*args[n]) : Val(); }

// The ammunition counter of each weapon kind, by kind (1 to 41).
inline constexpr VariableId AmmoIds[42] = {
    -1,
    V::ammo_1,
    V::ammo_2,
    V::ammo_3,
    V::ammo_4,
    V::ammo_5,
    V::ammo_6,
    V::ammo_7,
    V::ammo_8,
    V::ammo_9,
    V::ammo_10,
    V::ammo_11,
    V::ammo_12,
    V::ammo_13,
    V::ammo_14,
    V::ammo_15,
    V::ammo_16,
    V::ammo_17,
    V::ammo_18,
    V::ammo_19,
    V::ammo_20,
    V::ammo_21,
    V::ammo_22,
    V::ammo_23,
    V::ammo_24,
    V::ammo_25,
    V::ammo_26,
    V::ammo_27,
    V::ammo_28,
    V::ammo_29,
    V::ammo_30,
    V::ammo_31,
    V::ammo_32,
    V::ammo_33,
    V::ammo_34,
    V::ammo_35,
    V::ammo_36,
    V::ammo_37,
    V::ammo_38,
    V::ammo_39,
    V::ammo_40,
    V::ammo_41,
};

// A value above / below k with the runtime's tolerance, after conversion to a number.
inline bool Above(const Val& v, double k) { return Gt(Num(v), k); }
inline bool Below(const Val& v, double k) { return Lt(Num(v), k); }
// v == k: kwl's one equality.
using kwl::Is;

// random(n): one draw of the shared generator.
inline Val Random(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("random"), {Val(n)});
}
// instance_create: the new instance's id (its Create event has run).
inline int32_t InstanceCreate(Ctx& c, double x, double y, int32_t object)
{
    return Int(CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(x), Val(y), Val(object)}));
}
inline void ApplyLocalImpulse(Ctx& c, double xl, double yl, double fi, double si)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {Val(xl), Val(yl), Val(fi), Val(si)});
}
inline void ApplyImpulse(Ctx& c, double x, double y, double xi, double yi)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_impulse"), {Val(x), Val(y), Val(xi), Val(yi)});
}
inline void Vibrate(Ctx& c, const Val& pad, double strength)
{
    CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {pad, Val(strength), Val(strength)});
}
inline void EmitterPitch(Ctx& c, const Val& emitter, const Val& pitch)
{
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
}
inline void PlayOn(Ctx& c, const Val& emitter, int32_t sound, double priority)
{
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Val(sound), Val(0), Val(priority)});
}

// A blast of `object` at the player's place and height, of the given size
// and rate 4.
inline void Blast(Ctx& c, int32_t object, double size)
{
    const int32_t made = InstanceCreate(c, X(c), Y(c), object);
    SetOn(made, V::z, Get(c, V::z));
    SetOn(made, V::size, size);
    SetOn(made, V::rate, 4);
}
// The grenade's bang on obj_ctrl's sfx1, pitched 0.9 + random(0.1).
inline void BlastSound(Ctx& c)
{
    const Val spread = Random(c, 0.1);
    const Val sfx1 = GetOf(Obj::obj_ctrl, V::sfx1);
    EmitterPitch(c, sfx1, Val(0.9) + spread);
    const Val sound =
        CallBuiltin(c, KWL_BUILTIN("choose"), {Val(Snd::snd_grenade_explode), Val(Snd::snd_grenade_explode2)});
    PlayOn(c, sfx1, sound.i32(), 0);
}

}  // namespace player
