// Cost of the doors compiled code uses to reach variables: user slots by id
// on self and through another instance's id, a built-in variable read, and a
// with statement over the 1000 instances of an object and its children.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "engine/world/with.h"

namespace {

constexpr VariableId SLOT = 100004;

// A played room holding 1000 instances: 400 of a parent object and 300 of
// each of its two children.
struct World {
    World()
    {
        Object_ResetTable();
        NextInstanceId = 100000;  // instance ids start above the object indices
        parent = Object_Add();
        for (int k = 0; k < 2; ++k) {
            int32_t child = Object_Add();
            Object_Get(child)->parentIndex = parent;
            Object_Get(child)->parent = Object_Get(parent);
        }
        room = new CRoomData();
        ActiveRoom = room;
        for (int i = 0; i < 1000; ++i) {
            int32_t object = i < 400 ? parent : parent + 1 + (i % 2);
            CInstance* instance = RoomInstances_Create(room, float(i), 0, object);
            if (!first) first = instance;
            last = instance;
            RValue v = Value_Real(i);
            Variable_SetById(instance, SLOT, ARRAY_INDEX_NONE, &v);
        }
        BuiltinVariables_Init();
    }
    ~World()
    {
        delete room;
        ActiveRoom = nullptr;
        Object_FreeTable();
        BuiltinVariable_FreeAll();
    }
    CRoomData* room = nullptr;
    int32_t parent = 0;
    CInstance* first = nullptr;
    CInstance* last = nullptr;
};

World& TheWorld()
{
    static World world;
    return world;
}

// Times a read into one result value.
template <typename Read>
void TimeReads(benchmark::State& state, Read read)
{
    RValue result = Value_Undefined();
    for (auto _ : state) {
        read(&result);
        benchmark::DoNotOptimize(result);
    }
}

// Times a write of the same value.
template <typename Write>
void TimeWrites(benchmark::State& state, double number, Write write)
{
    RValue value = Value_Real(number);
    for (auto _ : state) {
        write(&value);
        benchmark::ClobberMemory();
    }
}

void BM_GetById_SelfSlot(benchmark::State& state)
{
    CInstance* self = TheWorld().first;
    TimeReads(state, [self](RValue* r) { Variable_GetById(self, SLOT, ARRAY_INDEX_NONE, r); });
}
BENCHMARK(BM_GetById_SelfSlot);

void BM_SetById_SelfSlot(benchmark::State& state)
{
    CInstance* self = TheWorld().first;
    TimeWrites(state, 3.5, [self](RValue* v) { Variable_SetById(self, SLOT, ARRAY_INDEX_NONE, v); });
}
BENCHMARK(BM_SetById_SelfSlot);

// The header-inline doors compiled code uses on self.
void BM_GetSelf_Inline(benchmark::State& state)
{
    CInstance* self = TheWorld().first;
    TimeReads(state, [self](RValue* r) { Variable_GetSelf(self, SLOT, r); });
}
BENCHMARK(BM_GetSelf_Inline);

void BM_SetSelf_Inline(benchmark::State& state)
{
    CInstance* self = TheWorld().first;
    TimeWrites(state, 3.5, [self](RValue* v) { Variable_SetSelf(self, SLOT, v); });
}
BENCHMARK(BM_SetSelf_Inline);

void BM_GetSelfReal_Typed(benchmark::State& state)
{
    CInstance* self = TheWorld().first;
    for (auto _ : state) benchmark::DoNotOptimize(Variable_GetSelfReal(self, SLOT));
}
BENCHMARK(BM_GetSelfReal_Typed);

void BM_SetSelfReal_Typed(benchmark::State& state)
{
    CInstance* self = TheWorld().first;
    double d = 0;
    for (auto _ : state) {
        Variable_SetSelfReal(self, SLOT, d);
        d += 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetSelfReal_Typed);

void BM_GetById_OtherInstanceId(benchmark::State& state)
{
    int32_t id = TheWorld().last->id;
    TimeReads(state, [id](RValue* r) { Variable_GetByIdOfTarget(id, SLOT, ARRAY_INDEX_NONE, r); });
}
BENCHMARK(BM_GetById_OtherInstanceId);

void BM_SetById_OtherInstanceId(benchmark::State& state)
{
    int32_t id = TheWorld().last->id;
    TimeWrites(state, 7, [id](RValue* v) { Variable_SetByIdOnTarget(id, SLOT, ARRAY_INDEX_NONE, v); });
}
BENCHMARK(BM_SetById_OtherInstanceId);

void BM_GetById_BuiltinX(benchmark::State& state)
{
    CInstance* self = TheWorld().first;
    VariableId x = BuiltinVariable_Find("x");
    TimeReads(state, [self, x](RValue* r) { Variable_GetById(self, x, ARRAY_INDEX_NONE, r); });
}
BENCHMARK(BM_GetById_BuiltinX);

// An object without slots keeps each variable in one named member, which
// the by-id doors find by the variable's name.
struct Slotless {
    Slotless() : object(VTObjectBase_Acquire(0, VALUE_UNSET, false)), id(Code_Variable_AddName("bench_member"))
    {
        if (!object->members) object->members = new CVariableList();
        for (int i = 0; i < 16; ++i) {
            RValue v = Value_Real(i);
            object->SetMemberValue(("bench_other" + std::to_string(i)).c_str(), &v, 7);
        }
        RValue v = Value_Real(1);
        Variable_SetById(object, id, ARRAY_INDEX_NONE, &v);
    }
    ~Slotless() { VTObjectBase_Release(object); }
    VTObjectBase* object;
    VariableId id;
};

void BM_GetById_SlotlessMember(benchmark::State& state)
{
    TheWorld();
    Slotless s;
    TimeReads(state, [&s](RValue* r) { Variable_GetById(s.object, s.id, ARRAY_INDEX_NONE, r); });
}
BENCHMARK(BM_GetById_SlotlessMember);

void BM_SetById_SlotlessMember(benchmark::State& state)
{
    TheWorld();
    Slotless s;
    TimeWrites(state, 2.5, [&s](RValue* v) { Variable_SetById(s.object, s.id, ARRAY_INDEX_NONE, v); });
}
BENCHMARK(BM_SetById_SlotlessMember);

void BM_With_ObjectAndChildren1000(benchmark::State& state)
{
    World& world = TheWorld();
    CInstance* self = world.first;
    CInstance* other = world.last;
    double sum = 0;
    for (auto _ : state) {
        for (WithIteration w(self, other, world.parent); w.Active(); w.Advance()) sum += self->x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_With_ObjectAndChildren1000);

}  // namespace
