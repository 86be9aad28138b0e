#include "tests/support/test_game.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/archive.h"
#include "engine/world/object.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tests/support/loaded_game.h"
#include "tests/support/text_console.h"
#include "engine/world/script.h"

namespace {

template <int Code>
void EventFunction(CInstance* self, CInstance* other)
{
    TestGame_Calls().push_back({Code, self, other, {}});
}

template <int Code>
RValue& ScriptFunction(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
{
    TestGameCall call{Code, self, other, {}};
    double sum = 0;
    for (int i = 0; i < argc; ++i) {
        double v = args[i]->kind == VALUE_REAL ? args[i]->real : 0.0;
        call.arguments.push_back(v);
        sum += v;
    }
    TestGame_Calls().push_back(call);
    result = Value_Real(sum);
    return result;
}

template <typename F>
void* Address(F f) { return reinterpret_cast<void*>(f); }

const CompiledFunctionEntry functionTable[TEST_CODE_COUNT] = {
    {"kwl_Script_scr_a", Address(&ScriptFunction<0>)},
    {"kwl_Script_scr_b", Address(&ScriptFunction<1>)},
    {"kwl_Object_obj_a_Create_0", Address(&EventFunction<2>)},
    {"kwl_Object_obj_a_Step_0", Address(&EventFunction<3>)},
    {"kwl_Object_obj_b_Collision_0", Address(&EventFunction<4>)},
    {"kwl_RoomCC_room0_5_Create", Address(&EventFunction<5>)},
    {"global_init_1", Address(&EventFunction<6>)},
    {"global_init_2", Address(&EventFunction<7>)},
};

VariableNameRecord variableRecords[] = {
    {"score", 0}, {"lives", 1}, {"hp", 2}, {"speed2", 3}, {"target", 4}, {"x", -1}, {"room_speed", -1},
};
const int32_t variableUnbound[] = {0, 1, 2, 3, 4, -1, -1};
VariableNameRecord* variableList[] = {&variableRecords[0], &variableRecords[1], &variableRecords[2],
                                      &variableRecords[3], &variableRecords[4], &variableRecords[5],
                                      &variableRecords[6], nullptr};

BuiltinNameRecord builtinRecords[] = {{"test_abs", 0}, {"test_builtin", 0}, {"scr_b", 0}, {"no_such_function", 0}};
BuiltinNameRecord* builtinList[] = {&builtinRecords[0], &builtinRecords[1], &builtinRecords[2], &builtinRecords[3],
                                    nullptr};

CallStackRecord* testCallStackHead = nullptr;

void TestBuiltin(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(1); }

void RegisterTestBuiltins()
{
    int id = -1;
    if (!Code_Function_Lookup("test_abs", &id)) Code_Function_Register("test_abs", &TestBuiltin, 1, 0);
    if (!Code_Function_Lookup("test_builtin", &id)) Code_Function_Register("test_builtin", &TestBuiltin, -1, 0);
}

// Built-in variables the test game's records name; registered when the table lacks them.
void RegisterTestBuiltinVariables()
{
    for (const char* name : {"x", "y", "room_speed", "argument0"})
        if (BuiltinVariable_Find(name) < 0) BuiltinVariable_Register(name, nullptr, nullptr);
}

std::vector<uint8_t> loadedBytes;

TextConsole capturedRunner, capturedTrace, capturedGame;

}  // namespace

std::vector<TestGameCall>& TestGame_Calls()
{
    static std::vector<TestGameCall> calls;
    return calls;
}

void TestGame_Fill(CompiledGameDescriptor* d)
{
    for (size_t i = 0; i < sizeof variableRecords / sizeof variableRecords[0]; ++i)
        variableRecords[i].id = variableUnbound[i];
    for (BuiltinNameRecord& r : builtinRecords) r.id = 0;
    d->archive = nullptr;
    d->archiveLength = 0;
    d->globalCount = TEST_GAME_USER_VARIABLES;
    d->instanceCount = TEST_GAME_USER_VARIABLES;
    d->scriptCount = TEST_CODE_COUNT;
    d->variableNames = variableList;
    d->builtinNames = builtinList;
    d->scriptTable = functionTable;
    d->callStackHead = &testCallStackHead;
}

VariableNameRecord* TestGame_VariableRecord(const char* name)
{
    for (VariableNameRecord& r : variableRecords)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

BuiltinNameRecord* TestGame_BuiltinRecord(const char* name)
{
    for (BuiltinNameRecord& r : builtinRecords)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

ArchiveDescription TestArchive_Basic()
{
    ArchiveDescription d;
    d.header.gameName = "TestGame";
    d.header.roomOrder = {0};
    ObjectDescription object;
    object.name = "obj_a";
    object.events = {{0, 0, TEST_CODE_CREATE}, {3, 0, TEST_CODE_STEP}};
    d.objects.push_back(object);
    RoomDescription room;
    room.name = "room0";
    d.rooms.push_back(room);
    return d;
}

std::vector<uint8_t>& TestArchive_Bytes() { return loadedBytes; }

TestArchiveResult TestArchive_LoadBytes(std::vector<uint8_t> bytes, bool withDescriptor)
{
    TestArchive_Unload();
    RegisterTestBuiltins();
    RegisterTestBuiltinVariables();
    loadedBytes = std::move(bytes);
    if (withDescriptor) {
        GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
        TestGame_Fill(GameDescriptor);
    }
    ArchiveFileName = "test.win";
    TestArchiveResult result;
    result.header = Archive_ReadHeader(loadedBytes.data(), uint32_t(loadedBytes.size()));
    if (result.header) result.walk = LoadGameData();
    return result;
}

TestArchiveResult TestArchive_Load(const ArchiveDescription& description, bool withDescriptor)
{
    return TestArchive_LoadBytes(ArchiveWriter_Build(description), withDescriptor);
}

void TestArchive_Unload()
{
    LoadedGame_Free();
    ObjectTagSeen = false;
    TestGame_Calls().clear();
}

ConsoleCapture::ConsoleCapture() : savedRunner(RunnerConsole), savedTrace(TraceConsole), savedGame(GameConsole)
{
    capturedRunner.text.clear();
    capturedTrace.text.clear();
    capturedGame.text.clear();
    RunnerConsole = &capturedRunner;
    TraceConsole = &capturedTrace;
    GameConsole = &capturedGame;
}

ConsoleCapture::~ConsoleCapture()
{
    RunnerConsole = savedRunner;
    TraceConsole = savedTrace;
    GameConsole = savedGame;
}

const std::string& ConsoleCapture::Runner() const { return capturedRunner.text; }
const std::string& ConsoleCapture::Trace() const { return capturedTrace.text; }
const std::string& ConsoleCapture::Game() const { return capturedGame.text; }
