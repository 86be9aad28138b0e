// A game-like Step loop, 2000 units × 600 steps: each unit moves by
// lengthdir_x/lengthdir_y, wraps at the room edge and loses hit points; a
// controller counts the living with a with statement every step and builds a
// status text every 60 steps. Written twice: on plain C++ structs, and on the
// engine as compiled game code calls it (user variables by id on self, value
// operators, the math built-ins' direct entries, the engine's Step dispatch),
// in three styles: the generic out-of-line doors, the inline self paths, and
// the typed real accessors; and once more in game/kwl, the layer the game's
// code is written in (which must add nothing over the typed doors). Each engine run checks its results against the
// plain loop. Counter "ns_per_instance_step" is the figure to compare.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/timing.h"
#include "engine/builtins/math_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_operators.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_access.h"
#include "engine/world/with.h"
#include "game/kwl/kwl.h"
#include "tests/support/run_game.h"

namespace {

struct SilentConsole : tagIConsole {
    void Print(const char*, ...) override {}
};
SilentConsole silent;

constexpr int32_t UNITS = 2000;
constexpr int32_t STEPS = 600;
constexpr double ROOM = 1000.0;
constexpr double HIT = 0.05;

// Starting values of unit i, shared by both versions.
double StartDir(int32_t i) { return double((i * 37) % 360); }
double StartSpeed(int32_t i) { return 1.0 + (i % 7) * 0.5; }
double StartX(int32_t i) { return (i % 50) * 20.0; }
double StartY(int32_t i) { return (i / 50) * 20.0; }
double StartHp(int32_t i) { return 10.0 + i % 40; }

// ---- Plain C++ ------------------------------------------------------------------------

// The same arithmetic as the built-ins: single-precision angle and result.
inline float PlainSnap(float v)
{
    float whole = std::trunc(v);
    return std::fabs(v - whole) < 0.0001f ? whole : v;
}

struct Unit {
    double x, y, dir, spd, hp;
};

struct PlainResult {
    std::vector<Unit> units;
    int32_t alive = 0;
    std::string status;
};

PlainResult RunPlain()
{
    PlainResult r;
    r.units.resize(UNITS);
    for (int32_t i = 0; i < UNITS; ++i) r.units[size_t(i)] = {StartX(i), StartY(i), StartDir(i), StartSpeed(i), StartHp(i)};
    for (int32_t step = 0; step < STEPS; ++step) {
        // Controller first (it is the first instance), then the units.
        int32_t alive = 0;
        for (const Unit& u : r.units)
            if (u.hp > 1e-10) ++alive;  // the runtime's comparison tolerance
        r.alive = alive;
        if (step % 60 == 0) {
            char text[32];
            std::snprintf(text, sizeof text, "alive: %d", alive);
            r.status = text;
        }
        for (Unit& u : r.units) {
            const float length = float(u.spd);
            const float angle = float(float(u.dir) * kSinglePi / 180.0);
            u.x += PlainSnap(length * float(std::cos(double(angle))));
            u.y += PlainSnap(-(length * float(std::sin(double(angle)))));
            if (u.x < 0) u.x += ROOM;
            else if (u.x >= ROOM) u.x -= ROOM;
            if (u.y < 0) u.y += ROOM;
            else if (u.y >= ROOM) u.y -= ROOM;
            if (u.hp > 0) u.hp -= HIT;
        }
    }
    return r;
}

void BM_GameLoop_PlainCpp(benchmark::State& state)
{
    int32_t alive = 0;
    for (auto _ : state) {
        PlainResult r = RunPlain();
        alive = r.alive;
        benchmark::DoNotOptimize(r.units.data());
    }
    state.counters["alive"] = alive;
    state.counters["ns_per_instance_step"] = benchmark::Counter(double(state.iterations()) * UNITS * STEPS,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameLoop_PlainCpp)->Unit(benchmark::kMillisecond);

// ---- Engine ---------------------------------------------------------------------------

enum Code : int32_t { CTRL_STEP = 1, UNIT_CREATE = 2, UNIT_STEP = 3 };
enum Object : int32_t { CONTROLLER, UNIT };

// User variable ids (slot n is 100000 + n).
constexpr VariableId V_X = 100000, V_Y = 100001, V_DIR = 100002, V_SPD = 100003, V_HP = 100004;
constexpr VariableId V_ALIVE = 100005, V_STATUS = 100006;

int32_t stepNumber = 0;

ArchiveDescription LoopGame()
{
    ArchiveDescription game =
        RunGame::Game({RunGame::Object("obj_controller", {{3, 0, CTRL_STEP}}, -1, 0),
                       RunGame::Object("obj_unit", {{0, 0, UNIT_CREATE}, {3, 0, UNIT_STEP}}, -1, 0)},
                      {RunGame::Room("room0")});
    game.header.lastInstanceId = 100000 + UNITS + 1;
    RoomDescription& room = *game.rooms[0];
    room.width = room.height = int32_t(ROOM);
    room.instances.push_back(RunGame::Placed(CONTROLLER, 100001, 0, 0));
    for (int32_t i = 0; i < UNITS; ++i) room.instances.push_back(RunGame::Placed(UNIT, 100002 + i, 0, 0));
    return game;
}

void UnitCreate(CInstance* self, CInstance*)
{
    const int32_t i = self->id - 100002;
    const VariableId ids[] = {V_X, V_Y, V_DIR, V_SPD, V_HP};
    const double values[] = {StartX(i), StartY(i), StartDir(i), StartSpeed(i), StartHp(i)};
    for (int k = 0; k < 5; ++k) {
        RValue v = Value_Real(values[k]);
        Variable_SetById(self, ids[k], ARRAY_INDEX_NONE, &v);
    }
}

// Status text as compiled code builds it: "alive: " + string(alive).
void BuildStatus(CInstance* self, RValue* alive)
{
    RValue prefix = Value_Undefined();
    Value_SetString(&prefix, "alive: ");
    RValue number = Value_Undefined();
    char* text = Math_ValueToText(alive);
    Value_SetString(&number, text);
    Mem_Free(text);
    RValue status = Value_Undefined();
    Value_Add_ValueValue(&status, &prefix, &number);
    Variable_SetById(self, V_STATUS, ARRAY_INDEX_NONE, &status);
    Value_Clear(&status);
    Value_Clear(&number);
    Value_Clear(&prefix);
}

// -- generic: the out-of-line doors, values everywhere

void CtrlStepGeneric(CInstance* self, CInstance* other)
{
    RValue alive = Value_Real(0);
    RValue hp = Value_Undefined();
    RValue zero = Value_Real(0);
    for (WithIteration w(self, other, UNIT); w.Active(); w.Advance()) {
        Variable_GetById(self, V_HP, ARRAY_INDEX_NONE, &hp);
        if (Value_Compare(&hp, &zero, MathEpsilon) > 0) Value_Add_ValueReal(&alive, &alive, 1.0);
    }
    Variable_SetById(self, V_ALIVE, ARRAY_INDEX_NONE, &alive);
    if (stepNumber % 60 == 0) BuildStatus(self, &alive);
    Value_Clear(&hp);
}

void UnitStepGeneric(CInstance* self, CInstance*)
{
    RValue spd = Value_Undefined(), dir = Value_Undefined(), pos = Value_Undefined(), t = Value_Undefined();
    Variable_GetById(self, V_SPD, ARRAY_INDEX_NONE, &spd);
    Variable_GetById(self, V_DIR, ARRAY_INDEX_NONE, &dir);
    const float length = float(Value_ToReal(&spd)), angle = float(Value_ToReal(&dir));
    const VariableId axes[] = {V_X, V_Y};
    for (int a = 0; a < 2; ++a) {
        Variable_GetById(self, axes[a], ARRAY_INDEX_NONE, &pos);
        Value_Add_ValueReal(&t, &pos, a == 0 ? Math_LengthdirX(length, angle) : Math_LengthdirY(length, angle));
        if (Value_ToReal(&t) < 0)
            Value_Add_ValueReal(&t, &t, ROOM);
        else if (Value_ToReal(&t) >= ROOM)
            Value_Sub_ValueReal(&t, &t, ROOM);
        Variable_SetById(self, axes[a], ARRAY_INDEX_NONE, &t);
    }
    Variable_GetById(self, V_HP, ARRAY_INDEX_NONE, &t);
    if (Value_ToReal(&t) > 0) {
        Value_Sub_ValueReal(&t, &t, HIT);
        Variable_SetById(self, V_HP, ARRAY_INDEX_NONE, &t);
    }
    Value_Clear(&spd);
    Value_Clear(&dir);
    Value_Clear(&pos);
    Value_Clear(&t);
}

// -- inline: the same code through the header-inline doors for self

void CtrlStepInline(CInstance* self, CInstance* other)
{
    RValue alive = Value_Real(0);
    RValue hp = Value_Undefined();
    RValue zero = Value_Real(0);
    for (WithIteration w(self, other, UNIT); w.Active(); w.Advance()) {
        Variable_GetSelf(self, V_HP, &hp);
        if (Value_Compare(&hp, &zero, MathEpsilon) > 0) Value_Add_ValueReal(&alive, &alive, 1.0);
    }
    Variable_SetSelf(self, V_ALIVE, &alive);
    if (stepNumber % 60 == 0) BuildStatus(self, &alive);
    Value_Clear(&hp);
}

void UnitStepInline(CInstance* self, CInstance*)
{
    RValue spd = Value_Undefined(), dir = Value_Undefined(), pos = Value_Undefined(), t = Value_Undefined();
    Variable_GetSelf(self, V_SPD, &spd);
    Variable_GetSelf(self, V_DIR, &dir);
    const float length = float(Value_ToReal(&spd)), angle = float(Value_ToReal(&dir));
    const VariableId axes[] = {V_X, V_Y};
    for (int a = 0; a < 2; ++a) {
        Variable_GetSelf(self, axes[a], &pos);
        Value_Add_ValueReal(&t, &pos, a == 0 ? Math_LengthdirX(length, angle) : Math_LengthdirY(length, angle));
        if (Value_ToReal(&t) < 0)
            Value_Add_ValueReal(&t, &t, ROOM);
        else if (Value_ToReal(&t) >= ROOM)
            Value_Sub_ValueReal(&t, &t, ROOM);
        Variable_SetSelf(self, axes[a], &t);
    }
    Variable_GetSelf(self, V_HP, &t);
    if (Value_ToReal(&t) > 0) {
        Value_Sub_ValueReal(&t, &t, HIT);
        Variable_SetSelf(self, V_HP, &t);
    }
    Value_Clear(&spd);
    Value_Clear(&dir);
    Value_Clear(&pos);
    Value_Clear(&t);
}

// -- typed: reals read and written through the typed accessors

void CtrlStepTyped(CInstance* self, CInstance* other)
{
    double alive = 0;
    for (WithIteration w(self, other, UNIT); w.Active(); w.Advance())
        if (Variable_GetSelfReal(self, V_HP) > MathEpsilon) alive += 1;
    Variable_SetSelfReal(self, V_ALIVE, alive);
    if (stepNumber % 60 == 0) {
        RValue count = Value_Real(alive);
        BuildStatus(self, &count);
    }
}

void UnitStepTyped(CInstance* self, CInstance*)
{
    const float length = float(Variable_GetSelfReal(self, V_SPD)), angle = float(Variable_GetSelfReal(self, V_DIR));
    double x = Variable_GetSelfReal(self, V_X) + Math_LengthdirX(length, angle);
    double y = Variable_GetSelfReal(self, V_Y) + Math_LengthdirY(length, angle);
    if (x < 0) x += ROOM;
    else if (x >= ROOM) x -= ROOM;
    if (y < 0) y += ROOM;
    else if (y >= ROOM) y -= ROOM;
    Variable_SetSelfReal(self, V_X, x);
    Variable_SetSelfReal(self, V_Y, y);
    const double hp = Variable_GetSelfReal(self, V_HP);
    if (hp > 0) Variable_SetSelfReal(self, V_HP, hp - HIT);
}

// -- kwl: the same handlers as the game's code writes them

void CtrlStepKwl(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, "kwl_Object_obj_controller_Step_0");
    double alive = 0;
    for (kwl::With w(c, UNIT); w; w.Next())
        if (kwl::Gt(kwl::GetReal(c, V_HP), 0)) alive += 1;
    c.At(2);
    kwl::Set(c, V_ALIVE, alive);
    if (stepNumber % 60 == 0) {
        c.At(3);
        kwl::Set(c, V_STATUS, kwl::Val("alive: ") + kwl::String(alive));
    }
}

void UnitStepKwl(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, "kwl_Object_obj_unit_Step_0");
    const double length = kwl::GetReal(c, V_SPD), angle = kwl::GetReal(c, V_DIR);
    double x = kwl::GetReal(c, V_X) + kwl::LengthdirX(length, angle);
    double y = kwl::GetReal(c, V_Y) + kwl::LengthdirY(length, angle);
    c.At(3);
    if (x < 0) x += ROOM;
    else if (x >= ROOM) x -= ROOM;
    if (y < 0) y += ROOM;
    else if (y >= ROOM) y -= ROOM;
    kwl::Set(c, V_X, x);
    kwl::Set(c, V_Y, y);
    c.At(6);
    const double hp = kwl::GetReal(c, V_HP);
    if (hp > 0) kwl::Set(c, V_HP, hp - HIT);
}

using Handler = void (*)(CInstance*, CInstance*);

// Loads the game with the given Step handlers bound straight into the
// compiled function table (no test recording on the way).
bool StartLoop(Handler ctrl, Handler unit)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    Timing_Init();
    RunGame::Recording() = false;
    if (!RunGame::Load(LoopGame())) return false;
    auto* table = const_cast<CompiledFunctionEntry*>(GameDescriptor->scriptTable);
    table[CTRL_STEP].function = reinterpret_cast<void*>(ctrl);
    table[UNIT_CREATE].function = reinterpret_cast<void*>(&UnitCreate);
    table[UNIT_STEP].function = reinterpret_cast<void*>(unit);
    Run_Start();
    return true;
}

// True when the engine's units and counts equal the plain loop's.
bool SameAsPlain(const PlainResult& plain, std::string* why)
{
    int32_t checked = 0;
    for (ObjectInstanceNode* node = Object_FamilyHead(ObjectIndex_Lookup(UNIT)); node; node = node->next) {
        CInstance* unit = node->instance;
        const Unit& u = plain.units[size_t(unit->id - 100002)];
        const VariableId ids[] = {V_X, V_Y, V_HP};
        const double want[] = {u.x, u.y, u.hp};
        for (int k = 0; k < 3; ++k) {
            RValue v = Value_Undefined();
            Variable_GetById(unit, ids[k], ARRAY_INDEX_NONE, &v);
            if (Value_Kind(&v) != VALUE_REAL || std::fabs(v.real - want[k]) > 1e-6) {
                *why = "unit " + std::to_string(unit->id) + " variable " + std::to_string(ids[k]) + " differs";
                return false;
            }
        }
        ++checked;
    }
    CInstance* ctrl = Object_FamilyHead(ObjectIndex_Lookup(CONTROLLER))->instance;
    RValue alive = Value_Undefined(), status = Value_Undefined();
    Variable_GetById(ctrl, V_ALIVE, ARRAY_INDEX_NONE, &alive);
    Variable_GetById(ctrl, V_STATUS, ARRAY_INDEX_NONE, &status);
    bool same = checked == UNITS && Value_ToReal(&alive) == plain.alive && Value_StringText(&status) == plain.status;
    if (!same) *why = "counts differ: " + std::to_string(Value_ToReal(&alive)) + " " + Value_StringText(&status);
    Value_Clear(&status);
    return same;
}

void RunEngine(benchmark::State& state, Handler ctrl, Handler unit)
{
    static const PlainResult plain = RunPlain();
    for (auto _ : state) {
        state.PauseTiming();
        if (!StartLoop(ctrl, unit)) {
            state.SkipWithError("the game did not load");
            return;
        }
        state.ResumeTiming();
        for (stepNumber = 0; stepNumber < STEPS; ++stepNumber) HandleStep(0);
        state.PauseTiming();
        std::string why;
        if (!SameAsPlain(plain, &why)) {
            RunGame::Unload();
            state.SkipWithError(why.c_str());
            return;
        }
        RunGame::Unload();
        state.ResumeTiming();
    }
    state.counters["alive"] = plain.alive;
    state.counters["ns_per_instance_step"] = benchmark::Counter(double(state.iterations()) * UNITS * STEPS,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GameLoop_EngineGeneric(benchmark::State& state) { RunEngine(state, CtrlStepGeneric, UnitStepGeneric); }
BENCHMARK(BM_GameLoop_EngineGeneric)->Unit(benchmark::kMillisecond);

void BM_GameLoop_EngineInline(benchmark::State& state) { RunEngine(state, CtrlStepInline, UnitStepInline); }
BENCHMARK(BM_GameLoop_EngineInline)->Unit(benchmark::kMillisecond);

void BM_GameLoop_EngineTyped(benchmark::State& state) { RunEngine(state, CtrlStepTyped, UnitStepTyped); }
BENCHMARK(BM_GameLoop_EngineTyped)->Unit(benchmark::kMillisecond);

void BM_GameLoop_EngineKwl(benchmark::State& state) { RunEngine(state, CtrlStepKwl, UnitStepKwl); }
BENCHMARK(BM_GameLoop_EngineKwl)->Unit(benchmark::kMillisecond);

}  // namespace
