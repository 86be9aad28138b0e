// The breakable props (children of obj_worldbreakable): hits take hp and
// throw wood shards in the prop's texture, the hit that leaves hp at 0 or
// below breaks the prop; a burning prop loses 1 hp every 10 steps; breaking
// throws a burst of shards and one break sound per hold time.
#pragma once

#include "game/pickups/pickup_common.h"
#include "game/scenery/scenery_props.h"

namespace kwl {

// n wood shards at the prop, each given the prop's texture.
inline void Breakable_Shards(Ctx& c, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const int32_t shard = InstanceCreate(c, X(c), Y(c), Obj::obj_woodshard).i32();
        for (With w(c, shard); w; w.Next()) Set(c, V::tex, GetOther(c, V::tex));
    }
}

// The break test: hp at 0 or below destroys the prop (its Destroy runs now).
inline void Breakable_BreakTest(Ctx& c)
{
    if (!Gt(GetReal(c, V::hp), 0)) InstanceDestroy(c);
}

// The common hit: the loss, two shards, the break test.
inline void Breakable_Hit(Ctx& c, const Val& loss)
{
    Set(c, V::hp, Get(c, V::hp) - loss);
    Breakable_Shards(c, 2);
    Breakable_BreakTest(c);
}

// A fist or glove (other) hits only while it moves fast.
inline void Breakable_Punch(Ctx& c, double loss)
{
    if (!Is(GetOther(c, V::fast), 1)) return;
    Breakable_Hit(c, loss);
}

// A swung weapon (other) hits only while it hurts; the hit that breaks the
// prop also wears it, at most once per 15 steps (its timer).
inline void Breakable_Swing(Ctx& c, double loss, VariableId timer, VariableId ammo)
{
    if (!Is(GetOther(c, V::hurtstuff), 1)) return;
    Set(c, V::hp, Get(c, V::hp) - Val(loss));
    Breakable_Shards(c, 2);
    if (Gt(GetReal(c, V::hp), 0)) return;
    Enemy_TimedHit(c, timer, ammo, 0.05);
    InstanceDestroy(c);
}

// Alarm 0 of every breakable prop: the burn tick, re-armed in every case.
inline void Breakable_BurnAlarm(Ctx& c)
{
    if (Is(GetGlobal(V::game_pause), 0) && Is(Get(c, V::onfire), 1)) {
        InstanceCreate(c, X(c), Y(c), Obj::obj_flame);
        Set(c, V::hp, Get(c, V::hp) - Val(1));
        Breakable_Shards(c, 1);
        Breakable_BreakTest(c);
    }
    SetAlarm(c, 0, 10);
}

// The first burn tick comes 10 to 20 steps after creation.
inline void Breakable_ArmBurn(Ctx& c)
{
    const Val wait = Irandom(c, 10);
    SetAlarm(c, 0, wait + Val(10));
}

// The set-up of the forest's shrub and log seat: model and texture from
// obj_ctrlp, shards in `shards`, 35 hp, not burning, the burn tick armed.
inline void Breakable_CreateForestProp(Ctx& c, VariableId model, VariableId texture, int32_t shards)
{
    c.At(1);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, model));
    c.At(2);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, texture));
    c.At(3);
    Set(c, V::tex, Texture(c, shards));
    c.At(4);
    Set(c, V::hp, 35);
    c.At(5);
    Set(c, V::onfire, 0);
    c.At(6);
    Breakable_ArmBurn(c);
}

// The break-up's values per prop.
struct BreakUp {
    int32_t object;
    int32_t shards;
    int32_t sound;
    int32_t hold;     // steps the shared break sound blocks further ones
    bool soundFirst;  // the mailbox sounds before its shards fly
    bool nearOnly;    // the fence breaks up only near the living players
};
inline constexpr BreakUp kBreakUps[] = {
    {Obj::obj_mailbox, 6, Snd::snd_box_break, 2, true, false},
    {Obj::obj_fence, 8, Snd::snd_fence_break, 4, false, true},
    {Obj::obj_bench, 10, Snd::snd_fence_break, 2, false, false},
    {Obj::obj_bush, 8, Snd::snd_bush_break, 2, false, false},
};

// The break sound on obj_ctrl's shared emitter, unless one is holding.
inline void Breakable_Sound(Ctx& c, const BreakUp& b)
{
    if (!BreakSoundGateOpen()) return;
    const Val sfx7 = GetOf(Obj::obj_ctrl, V::sfx7);
    const Val pitch = Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx7, pitch + Val(0.9)});
    PlayOn(c, sfx7, b.sound, 0);
    SetOn(Obj::obj_ctrl, V::anticlip7, 1);
    SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), b.hold, 7);
}

// Destroy of a breakable prop with a break-up.
inline void Breakable_BreakUp(Ctx& c, int32_t object)
{
    const BreakUp* b = &kBreakUps[0];
    for (const BreakUp& row : kBreakUps)
        if (row.object == object) b = &row;
    if (b->nearOnly && !Lt(PointDistance(c, X(c), Y(c), AliveX(), AliveY()), 1000)) return;
    if (b->soundFirst) Breakable_Sound(c, *b);
    Breakable_Shards(c, b->shards);
    if (!b->soundFirst) Breakable_Sound(c, *b);
}

}  // namespace kwl
