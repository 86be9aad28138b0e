// A small compiled game for engine tests: a descriptor with a few native
// functions that record their calls, name records for variables and
// built-ins, and helpers that load writer-built archives into the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/world/descriptor.h"
#include "tools/lib/archive_writer.h"

// Code indices of the test game's compiled functions.
enum TestGameCode : int32_t {
    TEST_CODE_SCRIPT_A = 0,      // kwl_Script_scr_a: result = sum of its real arguments
    TEST_CODE_SCRIPT_B = 1,      // kwl_Script_scr_b
    TEST_CODE_CREATE = 2,        // kwl_Object_obj_a_Create_0
    TEST_CODE_STEP = 3,          // kwl_Object_obj_a_Step_0
    TEST_CODE_COLLISION = 4,     // kwl_Object_obj_b_Collision_0
    TEST_CODE_ROOM_CC = 5,       // kwl_RoomCC_room0_5_Create
    // Global initialisation codes run as code objects, (self, other): their
    // names are of no script's form, which a code object refuses to call.
    TEST_CODE_GLOBAL_INIT_1 = 6, // global_init_1
    TEST_CODE_GLOBAL_INIT_2 = 7, // global_init_2
    TEST_CODE_COUNT = 8,
};

// Variable records: globals "score", "lives"; instance variables "hp",
// "speed2", "target"; built-in variables "x", "room_speed".
constexpr int32_t TEST_GAME_USER_VARIABLES = 5;

struct TestGameCall {
    int32_t code;
    void* self;
    void* other;
    std::vector<double> arguments;
};

// Calls made to the test game's functions, in order.
std::vector<TestGameCall>& TestGame_Calls();
// The descriptor filler; resets every record's id to its unbound value.
void TestGame_Fill(CompiledGameDescriptor* descriptor);
VariableNameRecord* TestGame_VariableRecord(const char* name);
BuiltinNameRecord* TestGame_BuiltinRecord(const char* name);

// An archive description with the test game's usual content: header, one
// object and one room, no scripts.
ArchiveDescription TestArchive_Basic();

// Loads archive bytes as the start-up does (header pass, then the walk) with
// the test descriptor bound. The bytes stay alive until the next load.
struct TestArchiveResult {
    bool header = false;
    bool walk = false;
};
TestArchiveResult TestArchive_LoadBytes(std::vector<uint8_t> bytes, bool withDescriptor = true);
TestArchiveResult TestArchive_Load(const ArchiveDescription& description, bool withDescriptor = true);
std::vector<uint8_t>& TestArchive_Bytes();
// Loading registers the built-in variables the records name ("x", "y",
// "room_speed", "argument0") when the table lacks them.
// Frees everything the last load made and resets the archive flags.
void TestArchive_Unload();

// Collects what the runner and trace consoles print while in scope.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::string& Runner() const;
    const std::string& Trace() const;
    const std::string& Game() const;

private:
    tagIConsole* savedRunner;
    tagIConsole* savedTrace;
    tagIConsole* savedGame;
};
