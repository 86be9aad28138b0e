// Cost of the instance built-ins on the game's busiest roads: an
// instance_create + instance_destroy pair (a projectile's life, with the
// removal pass amortised in), collision_circle against 500 instances, and
// instance_change in a room that holds many deactivated instances, through
// the built-in table as compiled code calls them.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/assets/sprite.h"
#include "engine/builtins/game_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/archive.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/room_upkeep.h"

namespace {

int IndexOf(const char* name)
{
    static bool registered = [] {
        Game_RegisterBuiltins();
        return true;
    }();
    (void)registered;
    for (int i = 0; i < Code_Function_Count(); ++i)
        if (std::strcmp(Code_Function_Entry(i)->name, name) == 0) return i;
    return -1;
}

// A played room with one object whose instances carry a 16 x 16 sprite.
struct World {
    World()
    {
        Object_ResetTable();
        Sprite_ResetAll();
        auto* sprite = new CSprite();
        sprite->width = sprite->height = 16;
        sprite->bboxRight = sprite->bboxBottom = 15;
        sprite->frameCount = 1;
        const int32_t spriteIndex = Sprite_Append(sprite);
        object = Object_Add();
        Object_Get(object)->sprite = spriteIndex;
        other = Object_Add();
        room = new CRoomData();
        ActiveRoom = room;
        NextInstanceId = 100000;  // instance ids start where object indices end
    }
    ~World()
    {
        Room_DeleteAllInstances(room);
        delete room;
        ActiveRoom = nullptr;
        Object_FreeTable();
        Sprite_ResetAll();
        InstanceIdMap_Get().Clear(HASH_DISPOSE_NONE);
        DestroyedCount = 0;
    }

    int32_t object;
    int32_t other;
    CRoomData* room;
};

void BM_InstanceCreateDestroyPair(benchmark::State& state)
{
    World world;
    const int create = IndexOf("instance_create");
    const int destroy = IndexOf("instance_destroy");
    RValue createArgs[] = {Value_Real(100), Value_Real(120), Value_Real(world.object)};
    RValue* createPointers[] = {&createArgs[0], &createArgs[1], &createArgs[2]};
    RValue id = Value_Undefined();
    RValue* destroyPointers[] = {&id};
    RValue result = Value_Undefined();
    int64_t made = 0;
    for (auto _ : state) {
        Builtin_CallByIndex(nullptr, nullptr, &id, 3, create, createPointers);
        Builtin_CallByIndex(nullptr, nullptr, &result, 1, destroy, destroyPointers);
        // The step's removal pass, once per 256 pairs.
        if ((++made & 255) == 0) {
            world.room->RemoveDestroyedInstances();
            DestroyedCount = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstanceCreateDestroyPair);

// An instance changes its object (back and forth between two, without the
// events), and the change is applied as after every stage of a step, in a
// room whose deactivated list holds state.range(0) instances; on the active
// list the instance stands behind another.
void BM_InstanceChangeBesideDeactivated(benchmark::State& state)
{
    World world;
    const int32_t asleep = Object_Add();
    for (int64_t i = 0; i < state.range(0); ++i) world.room->CreateInstance(float(i % 200) * 8, float(i / 200) * 8, asleep);
    RValue deactivateArgs[] = {Value_Real(asleep)};
    RValue* deactivatePointers[] = {&deactivateArgs[0]};
    RValue result = Value_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, IndexOf("instance_deactivate_object"), deactivatePointers);
    UpdateActiveLists();
    if (world.room->deactivatedCount != state.range(0)) state.SkipWithError("not all deactivated");
    world.room->CreateInstance(80, 120, world.object);
    CInstance* changing = world.room->CreateInstance(100, 120, world.object);
    const int change = IndexOf("instance_change");
    RValue args[2][2] = {{Value_Real(world.other), Value_Real(0)}, {Value_Real(world.object), Value_Real(0)}};
    RValue* pointers[2][2] = {{&args[0][0], &args[0][1]}, {&args[1][0], &args[1][1]}};
    int64_t calls = 0;
    for (auto _ : state) {
        Builtin_CallByIndex(changing, nullptr, &result, 2, change, pointers[calls++ & 1]);
        UpdateActiveLists();
    }
    if (changing->object_index != (calls & 1 ? world.other : world.object) || !changing->roomPrevious)
        state.SkipWithError("no change applied behind another instance");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstanceChangeBesideDeactivated)->Arg(0)->Arg(10000)->Arg(50000);

// 500 instances on a 25 x 20 grid, 24 pixels apart; the circle either misses
// them all (every instance tested) or hits the last one placed.
void CollisionCircle(benchmark::State& state, bool hit)
{
    World world;
    for (int32_t i = 0; i < 500; ++i) world.room->CreateInstance(float(i % 25) * 24, float(i / 25) * 24, world.object);
    CInstance* caller = world.room->CreateInstance(-500, -500, world.other);
    const int index = IndexOf("collision_circle");
    RValue args[] = {Value_Real(hit ? 24 * 24 + 8 : 1000), Value_Real(hit ? 19 * 24 + 8 : 1000), Value_Real(6),
                     Value_Real(world.object), Value_Real(0), Value_Real(1)};
    RValue* pointers[6];
    for (int i = 0; i < 6; ++i) pointers[i] = &args[i];
    RValue result = Value_Undefined();
    for (auto _ : state) {
        Builtin_CallByIndex(caller, nullptr, &result, 6, index, pointers);
        benchmark::DoNotOptimize(result);
    }
    if (hit != (result.real >= 0)) state.SkipWithError("unexpected result");
}

void BM_CollisionCircle500Miss(benchmark::State& state) { CollisionCircle(state, false); }
BENCHMARK(BM_CollisionCircle500Miss);

void BM_CollisionCircle500HitLast(benchmark::State& state) { CollisionCircle(state, true); }
BENCHMARK(BM_CollisionCircle500HitLast);

}  // namespace
