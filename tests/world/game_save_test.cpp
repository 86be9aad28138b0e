// The saved game state: a snapshot written and read back restores the
// instances (ids, motion, alarms, variables, the deactivated list), the run
// state and the room; a snapshot cut short, from another format or for
// another game is refused with a message and leaves the game as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/builtins/action_builtins.h"
#include "engine/builtins/builtin_rows.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/transforms.h"
#include "engine/input/virtual_buttons.h"
#include "engine/physics/particle_builtins.h"
#include "engine/physics/particle_layers.h"
#include "engine/physics/particle_shapes.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value_save.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/file_builtins.h"
#include "engine/services/platform_builtins.h"
#include "engine/services/runner_paths.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/error_display.h"
#include "engine/world/frame_world_engine.h"
#include "engine/world/game_step.h"
#include "engine/world/game_save.h"
#include "engine/world/layer_drawing.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "engine/world/save_io.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/builtin_table_kept.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_buffer.h"
#include "tests/support/room_state.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/text_console.h"

namespace {

// Calls a built-in by name as a script does (from self's event when given);
// the groups the saved-state rows use are registered once.
Val Call(const char* name, std::initializer_list<Val> args = {}, CInstance* self = nullptr)
{
    if (Code_Function_Find("game_save") < 0) Game_RegisterBuiltins();
    if (Code_Function_Find("layer_get_all") < 0) Layers_RegisterBuiltins();
    if (Code_Function_Find("part_system_create_layer") < 0) Particle_RegisterBuiltins();
    if (Code_Function_Find("camera_create") < 0) Camera_RegisterBuiltins();
    if (Code_Function_Find("virtual_key_add") < 0) Vantoo_Functions_Register();
    if (Code_Function_Find("buffer_create") < 0) Buffer_Manager_Register();
    // The few of other groups the edited-save rows call, by themselves (their
    // groups would bring hooks and names of a mode the next test may not have).
    static const BuiltinRowSet others[] = {TileBuiltins_Rows(), ResourceWorldBuiltins_Rows(),
                                           ActionMotionBuiltins_Rows(), ActionTestBuiltins_Rows()};
    for (const char* other : {"tile_add", "tile_exists", "room_tile_add", "room_instance_add", "action_set_relative",
                              "action_create_object", "action_set_score", "action_set_life"})
        if (Code_Function_Find(other) < 0) BuiltinRows_RegisterInOrder(&other, 1, others, std::size(others));
    const Val result = Builtins_CallNamed(self, self, name, args);
    ExpectRoomsHold(name);
    return result;
}

// The step of the rows of both fixtures (it stands for the loop's, by name):
// the rooms' invariants are checked after it, as after every built-in call,
// and after each queued load a row applies itself where a step would.
struct CheckedStep {
    static int32_t Run_FrameTick()
    {
        const int32_t result = ::Run_FrameTick();
        ExpectRoomsHold("a step");
        return result;
    }
    static void GameLoad_ProcessQueued()
    {
        ::GameLoad_ProcessQueued();
        ExpectRoomsHold("a load");
    }
};

// Where a saved state's rooms section starts in its bytes: the slot count,
// then the last instance id and the last tile id issued.
size_t RoomsSectionAt(const std::vector<uint8_t>& bytes)
{
    save_io::SaveCursor c(bytes.data(), bytes.size());
    c.S32();  // the version
    SaveState_WalkHeader(&c);
    Variable_WalkSavedGlobals(&c, SaveState_CurrentShape().globalSlots);
    CameraRegistry_WalkSaved(&c);
    EXPECT_FALSE(c.Failed());
    return size_t(c.Position());
}

// Where the step count lies in a saved state's bytes: the header's last
// number but one.
size_t StepCountAt(const std::vector<uint8_t>& bytes)
{
    save_io::SaveCursor c(bytes.data(), bytes.size());
    c.S32();  // the version
    SaveState_WalkHeader(&c);
    EXPECT_FALSE(c.Failed());
    return size_t(c.Position()) - 8;
}

// Writes the s32 at that offset of the bytes, answering the one it replaced.
int32_t ReplaceS32At(std::vector<uint8_t>& bytes, size_t at, int32_t v)
{
    int32_t was = 0;
    EXPECT_LE(at + 4, bytes.size());
    if (at + 4 > bytes.size()) return was;
    std::memcpy(&was, &bytes[at], 4);
    std::memcpy(&bytes[at], &v, 4);
    return was;
}

// Where the first of the s32s lies in the bytes from an offset on (the
// bytes' size when they are not there).
size_t FindS32s(const std::vector<uint8_t>& bytes, size_t from, std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> wanted(values.size() * 4);
    std::memcpy(wanted.data(), std::data(values), wanted.size());
    const auto at = std::search(bytes.begin() + long(from), bytes.end(), wanted.begin(), wanted.end());
    EXPECT_NE(at, bytes.end());
    return size_t(at - bytes.begin());
}

// Where the record of an active instance of object 0 starts: its id, then its
// deactivated flag and its object, after the rooms section's three counts.
size_t InstanceRecordAt(const std::vector<uint8_t>& bytes, int32_t id)
{
    return FindS32s(bytes, RoomsSectionAt(bytes) + 12, {id, 0, 0});
}

// Where the record of the layer of that depth starts: its id, then its depth.
size_t LayerRecordAt(const std::vector<uint8_t>& bytes, int32_t depth)
{
    const size_t at = FindS32s(bytes, 4, {depth});
    EXPECT_GE(at, 4u);
    return at - 4;
}

// The code of obj_a's Step event, and of its Draw event in the game with layers.
constexpr int32_t STEP = 1;
constexpr int32_t DRAW = 2;

class GameSaveTest : public RunGameFixture<>, protected CheckedStep {
protected:
    using CheckedStep::Run_FrameTick;
    using CheckedStep::GameLoad_ProcessQueued;
    void SetUp() override
    {
        RunGameFixture<>::SetUp();
        savedConsole = RunnerConsole;
        RunnerConsole = &console;
        StartGame(Game());
    }
    // obj_a, with a Step event; room0 holds three of them, room1 none. A
    // version with other rooms has a third room, played first, that holds
    // them too. The game with layers has room0 kept (persistent), its three
    // on its layer "Instances" (id 7) above a layer of named sprites, a
    // tilemap layer and a background layer, and obj_a a Draw event.
    static ArchiveDescription Game(bool otherRooms = false, bool layers = false, int32_t lastInstanceId = 100003)
    {
        RoomDescription room = RunGame::Room(
            "room0", {RunGame::Placed(0, 100001, 10, 20), RunGame::Placed(0, 100002, 30, 40), RunGame::Placed(0, 100003)});
        std::vector<EventDescription> events = {{3, 0, STEP}};
        if (layers) {
            room.flags = 2u << 16;
            room.persistent = true;
            RoomLayerDescription actors;
            actors.name = "Instances";
            actors.id = 7;
            actors.instanceIds = {100001, 100002, 100003};
            RoomLayerDescription assets;
            assets.name = "Assets";
            assets.id = 4;
            assets.type = 3;
            assets.depth = 100;
            assets.sprites = {{.name = "tree", .sprite = 43, .x = 10}, {.name = "rock", .sprite = 44, .x = 20}};
            RoomLayerDescription tiles;
            tiles.name = "Tiles";
            tiles.id = 5;
            tiles.type = 4;
            tiles.depth = 200;
            tiles.mapWidth = 2;
            tiles.mapHeight = 1;
            tiles.cells = {1, 2};
            RoomLayerDescription back;
            back.name = "Back";
            back.id = 6;
            back.type = 1;
            back.depth = 300;
            back.backgroundSprite = 40;
            room.layers = {actors, assets, tiles, back};
            events.push_back({8, 0, DRAW});
        }
        std::vector<RoomDescription> rooms = {room, RunGame::Room("room1")};
        if (layers) rooms[1].flags = 2u << 16;
        if (otherRooms) {
            room.name = "room2";
            rooms.push_back(room);
        }
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", events)}, rooms);
        if (otherRooms) game.header.roomOrder = {2, 0, 1};
        game.header.lastInstanceId = lastInstanceId;  // by default those made go on from the placed ones
        if (layers) game.header.major = 2;
        return game;
    }
    void StartGame(const ArchiveDescription& game)
    {
        ASSERT_TRUE(RunGame::Load(game));
        // After the load, which resets the run services; the program's start
        // installs the layers' (their built-ins' registration).
        GameSave_InstallServices();
        Layers_InstallServices();
        // Two user variables on every instance.
        hp = Code_Variable_AddName("hp") - VARIABLE_ID_USER_BASE;
        tag = Code_Variable_AddName("tag") - VARIABLE_ID_USER_BASE;
        BeforeStart();
        Run_Start();
        Run_FrameTick();
        ASSERT_NE(ActiveRoom, nullptr);
        console.text.clear();
    }
    // The game started again, as in a new session; the save area stays. The
    // layer and element ids start as at a program start (put back past any
    // handed out when the test ends).
    void Restart(const ArchiveDescription& game)
    {
        GameLoad_Reset();
        Buffer_FreeAll();
        RunGame::Unload();
        for (auto [counter, highest] : LayerIdCounters()) {
            *highest = std::max(*highest, *counter);
            *counter = 0;
        }
        StartGame(game);
    }
    void TearDown() override
    {
        for (auto [counter, highest] : LayerIdCounters()) *counter = std::max(*highest, *counter);
        GameLoad_Reset();
        Buffer_FreeAll();
        RunnerConsole = savedConsole;
        Runner_SetSaveAreaPrefix(nullptr);  // the save area a row chose
        RunGameFixture<>::TearDown();
    }

    virtual void BeforeStart() {}
    static CInstance* Find(int32_t id) { return InstanceIdMap_Get().Find(id); }

    static std::vector<int32_t> ActiveIds()
    {
        std::vector<int32_t> ids;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) ids.push_back(i->id);
        return ids;
    }

    // The instances the frame draws, as its renderer finds them, by id.
    static std::vector<int32_t> DrawnIds()
    {
        std::vector<int32_t> ids;
        FrameWorld* world = EngineFrameWorld_Get();
        for (CInstance* i = world->DrawListFirst(); i; i = world->DrawListNext(i))
            if (world->IsDrawable(i)) ids.push_back(i->id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static int32_t Snapshot()
    {
        const int32_t index = Buffer_Create(1024, BUFFER_GROW, 1);
        EXPECT_TRUE(SaveGame_ToBuffer(index));
        Buffer_Get(index)->Seek(0, 0);
        return index;
    }

    static void Load(int32_t index)
    {
        ASSERT_TRUE(GameLoad_QueueBuffer(index));
        GameLoad_ProcessQueued();
    }

    std::vector<std::pair<int32_t*, int32_t*>> LayerIdCounters()
    {
        return {{&LastNewLayerId, &highestIds[0]}, {&MaxArchiveLayerId, &highestIds[1]},
                {&NextLayerElementId, &highestIds[2]}};
    }

    TextConsole console;
    tagIConsole* savedConsole = nullptr;
    int32_t hp = 0, tag = 0;
    int32_t highestIds[3] = {0, 0, 0};
};

TEST_F(GameSaveTest, ASnapshotReadBackRestoresInstancesVariablesAndRoom)
{
    CInstance* a = Find(100001);
    ASSERT_NE(a, nullptr);
    ASSERT_GT(a->slotCount, tag);
    a->SetPosition(12.5f, 22.25f);
    a->SetAlarm(3, 17);
    a->hspeed = 2.5f;
    *a->GetSlotRef(hp) = Value_Real(42);
    RValue* text = a->GetSlotRef(tag);
    Value_SetString(text, "knight");
    RValue* grid = Find(100002)->GetSlotRef(hp);
    RValue item = Value_Real(7);
    Value_ArraySet(grid, &item, ArrayIndex_Make(1, 2));
    Find(100003)->SetDeactivated(true);
    ActiveRoom->ApplyActivationChanges();
    ActiveRoom->views[0]->viewX = 10.75f;
    RoomTile tile{};
    tile.depth = 5;
    const int tileIndex = ActiveRoom->AddTile(tile);
    const int32_t tileId = ActiveRoom->tiles[tileIndex].id;
    Score = 250;
    const int32_t nextId = NextInstanceId;
    const int32_t tiles = TileIdCounter;

    const int32_t saved = Snapshot();

    // Not in a snapshot: a new instance starts outside (2) again, the old one
    // kept would still be over (1). Its address cannot tell: the old block
    // may be given to the new instance.
    a->mouseState = 1;
    // Change everything the snapshot holds.
    Score = 0;
    a->SetPosition(0, 0);
    a->SetAlarm(3, -1);
    *a->GetSlotRef(hp) = Value_Real(0);
    RoomInstances_Delete(ActiveRoom, Find(100002));
    RoomInstances_Create(ActiveRoom, 5, 5, 0);
    ActiveRoom->DeleteTile(ActiveRoom->FindTileIndex(tileId));

    Load(saved);

    EXPECT_EQ(console.text, "");
    EXPECT_EQ(Score, 250);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001, 100002}));
    ASSERT_EQ(ActiveRoom->deactivatedCount, 1);
    EXPECT_EQ(ActiveRoom->deactivatedHead->id, 100003);
    CInstance* back = Find(100001);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mouseState, 2);
    EXPECT_EQ(back->x, 12.5f);
    EXPECT_EQ(back->y, 22.25f);
    EXPECT_EQ(back->xstart, 10.0f);
    EXPECT_EQ(back->hspeed, 2.5f);
    EXPECT_EQ(back->GetAlarm(3), 17);
    EXPECT_EQ(back->object_index, 0);
    EXPECT_EQ(Object_FamilyCount(back->object), 2);  // the deactivated one is not in its lists
    EXPECT_EQ(back->GetSlotRef(hp)->real, 42.0);
    EXPECT_STREQ(Value_StringText(back->GetSlotRef(tag)), "knight");
    RValue got = Value_Undefined();
    ASSERT_TRUE(Value_ArrayGet(&got, Find(100002)->GetSlotRef(hp), ArrayIndex_Make(1, 2)));
    EXPECT_EQ(got.real, 7.0);
    EXPECT_EQ(ActiveRoom->views[0]->viewX, 10.0f);
    ASSERT_EQ(ActiveRoom->tileCount, 1);
    EXPECT_EQ(ActiveRoom->tiles[0].id, tileId);
    EXPECT_EQ(TileIdCounter, tiles);
    // Ids go on as they would have.
    EXPECT_EQ(RoomInstances_Create(ActiveRoom, 0, 0, 0)->id, nextId + 1);
    // The game runs on from the loaded room.
    Run_FrameTick();
    EXPECT_EQ(ActiveRoomIndex, 0);
}

// A value the JSON decoder tagged as a nested map's id, read out as it is
// stored (ds_map_set_post hands back the old value whole), is saved with its
// tag and its payload and loaded back whole, and the variables after it with
// it. Mend: the payload follows the kind word whatever its tag bits; a reader
// that ended the value at a tagged kind word read the payload as the next
// value, and everything after it came back wrong.
TEST_F(GameSaveTest, AValueTheJsonDecoderTaggedIsSavedAndLoadedWhole)
{
    if (Code_Function_Find("json_decode") < 0) File_RegisterBuiltins();
    if (Code_Function_Find("ds_map_set_post") < 0) Function_Data_Structures_Register();
    const Val map = Call("json_decode", {"{ \"inner\": { \"a\": 1 } }"});
    ASSERT_GE(map.Real(), 0);
    Val inner = Call("ds_map_set_post", {map, "inner", 0});
    ASSERT_EQ(inner.v.kind, VALUE_REAL | KIND_TAG_MAP);
    CInstance* a = Find(100001);
    ASSERT_NE(a, nullptr);
    ASSERT_LT(hp, tag);  // saved in slot order: the tagged value first
    ASSERT_TRUE(Variable_SetById(a, VARIABLE_ID_USER_BASE + hp, ARRAY_INDEX_NONE, &inner.v));
    Val knight("knight");
    ASSERT_TRUE(Variable_SetById(a, VARIABLE_ID_USER_BASE + tag, ARRAY_INDEX_NONE, &knight.v));
    const int32_t saved = Snapshot();
    *a->GetSlotRef(hp) = Value_Real(0);
    Value_SetString(a->GetSlotRef(tag), "changed");

    Load(saved);

    EXPECT_EQ(console.text, "");
    CInstance* back = Find(100001);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSlotRef(hp)->kind, VALUE_REAL | KIND_TAG_MAP);
    EXPECT_EQ(back->GetSlotRef(hp)->real, inner.Real());
    EXPECT_STREQ(Value_StringText(back->GetSlotRef(tag)), "knight");
    Call("ds_map_destroy", {map});
}

TEST_F(GameSaveTest, AFileSavedIsLoadedOnTheNextStep)
{
    const std::string area = testing::TempDir() + "game_save_test/";
    std::filesystem::create_directories(area);
    Runner_SetSaveAreaPrefix(area.c_str());
    Score = 9;
    ASSERT_TRUE(SaveGame_ToFile("slot1.sav"));
    Score = 1;
    RoomInstances_Delete(ActiveRoom, Find(100001));
    ASSERT_TRUE(GameLoad_FromFile("slot1.sav"));
    EXPECT_EQ(Score, 1);  // queued, not applied yet
    GameLoad_ProcessQueued();
    EXPECT_EQ(Score, 9);
    EXPECT_NE(Find(100001), nullptr);

    // Two loads in one step: the second is refused and its file's buffer
    // goes at once (a mend: the load would keep it as the temporary buffer
    // in place of the first one's); the first one's goes after its load.
    // No buffer is left behind.
    // (Buffers an earlier test left in the table are not these loads'.)
    const auto heldBuffers = [] {
        std::vector<int32_t> held;
        for (int32_t i = 0; i < Buffer_Table.count; ++i)
            if (Buffer_Get(i)) held.push_back(i);
        return held;
    };
    const std::vector<int32_t> heldBefore = heldBuffers();
    console.text.clear();
    Score = 1;
    Call("game_load", {"slot1.sav"});
    Call("game_load", {"slot1.sav"});
    EXPECT_EQ(console.text, "WARNING: Load game being ignored due to load game already queued\n");
    Run_FrameTick();
    EXPECT_EQ(Score, 9);
    EXPECT_EQ(heldBuffers(), heldBefore);
    console.text.clear();

    EXPECT_FALSE(GameLoad_FromFile("missing.sav"));
    EXPECT_FALSE(GameLoad_FromFile(nullptr));
    EXPECT_EQ(console.text, "WARNING: Game load failed, missing.sav not found\n"
                            "WARNING: Game load failed, null filename passed\n");

    // A save that cannot be written (its folder is a file) says nothing: the
    // game is not told either way.
    console.text.clear();
    Call("game_save", {"slot1.sav/inner.sav"});
    EXPECT_FALSE(std::filesystem::exists(area + "slot1.sav/inner.sav"));
    EXPECT_EQ(console.text, "");
    std::filesystem::remove_all(area);
}

TEST_F(GameSaveTest, OnlyOneLoadIsQueued)
{
    const int32_t first = Snapshot();
    Score = 77;
    const int32_t second = Snapshot();
    Score = 5;
    EXPECT_TRUE(GameLoad_QueueBuffer(first));
    EXPECT_FALSE(GameLoad_QueueBuffer(second));
    EXPECT_FALSE(GameLoad_QueueBuffer(999));
    GameLoad_ProcessQueued();
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(console.text, "WARNING: Load game being ignored due to load game already queued\n"
                            "WARNING: No buffer available for 999\n");
}

// Every cut of a snapshot, other formats and a snapshot of another game's
// globals: nothing is applied. A state of another format (another version,
// no version to read, a fast buffer, whose typed reads take single bytes
// only) is left alone silently: the load reads the version and stops there.
// A state of this format cut short would be applied in part over a game
// already deleted; it is refused whole, with the reason printed (a mend: the
// load itself has no such check).
TEST_F(GameSaveTest, DamagedOrForeignSnapshotsLeaveTheGameAlone)
{
    // A variable holding nested arrays of two rows, so that cuts fall in them too.
    RValue* held = Find(100001)->GetSlotRef(tag);
    MakeNestedArray(held, 3, 1);
    RValue text = Value_Undefined();
    Value_SetString(&text, "row two");
    Value_ArraySet(&held->arr->rows[0].items[0], &text, ArrayIndex_Make(1, 1));
    Value_Clear(&text);
    const int32_t saved = Snapshot();
    Buffer* whole = Buffer_Get(saved);
    const std::vector<uint8_t> bytes(whole->data, whole->data + whole->usedSize);
    const SaveStateShape shape = SaveState_CurrentShape();
    ASSERT_EQ(SaveState_Check(bytes.data(), bytes.size(), shape), nullptr);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        ASSERT_NE(SaveState_Check(bytes.data(), cut, shape), nullptr) << cut;

    Score = 3;
    std::vector<uint8_t> foreign = bytes;
    foreign[0] = 0x52;  // version 850
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        int32_t kind;
        std::string message;
        int32_t position;  // after the load
        bool fewerGlobals = false;  // loaded by a game with one global less
        const char* error = "";     // the runtime error reported
    };
    const Case cases[] = {
        {"version 850", foreign, BUFFER_FIXED, "", 4},
        {"two bytes", {0x53, 0x03}, BUFFER_FIXED, "", 0},
        {"in a fast buffer", bytes, BUFFER_FAST, "", 0},
        {"cut", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), BUFFER_FIXED,
         "WARNING: Game load failed, the saved state is truncated or damaged\n", 0},
        // The error is reported and nothing is read on (a mend: the load reads
        // on with the game's own count, every later value out of step).
        {"another game's globals", bytes, BUFFER_FIXED, "", 0, true, "Save game format has changed"},
    };
    ASSERT_GT(GlobalObject->slotCount, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.text.clear();
        const Val index = Call("buffer_create", {int32_t(c.data.size()), c.kind, 1});
        std::copy(c.data.begin(), c.data.end(), Buffer_Get(int32_t(index.Real()))->data);
        Call("game_load_buffer", {index});
        ErrorCapture errors;
        if (c.fewerGlobals) --GlobalObject->slotCount;
        Run_FrameTick();
        if (c.fewerGlobals) ++GlobalObject->slotCount;
        EXPECT_EQ(errors.Last(), c.error);
        EXPECT_EQ(console.text, c.message);
        EXPECT_EQ(Score, 3);
        EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001, 100002, 100003}));
        EXPECT_EQ(Call("buffer_tell", {index}).Real(), c.position);
    }

    SaveStateShape other = shape;
    other.globalSlots += 1;
    EXPECT_EQ(SaveState_Check(bytes.data(), bytes.size(), other), SAVE_STATE_GLOBALS_DIFFER);
}

// A save made in an event as a game makes it, loaded by the game started
// again, through the built-ins: the loaded game plays on from the saved state
// in the loaded room. After the load, instance_activate_all (as a pause menu
// closing) and a step: every instance is drawn, steps and is counted.
// - Deactivated or activated in the saving event: the lists were not yet
//   updated, so the state holds the instance in the list it was leaving; it
//   loads into the list its own flag names (one loaded into the active list
//   was drawn once woken but never stepped nor counted; one loaded into the
//   deactivated list stepped but was never drawn).
// - room_goto, game_end or game_restart before the save: the load leaves no
//   room change pending (the loaded room was left at once, the game ended or
//   restarted every time it was loaded).
// - Saved in a room the loading game does not have (a version with other
//   rooms): refused whole with the warning, the game plays on untouched (a
//   mend: it was loaded as a success and played on in no room of the game,
//   until the first room command ended the game).
TEST_F(GameSaveTest, ASavedStateLoadsIntoAGameThatPlaysOnFromIt)
{
    const std::string area = testing::TempDir() + "game_save_states_test/";
    std::filesystem::create_directories(area);
    Runner_SetSaveAreaPrefix(area.c_str());
    struct Row {
        const char* name;
        std::function<void()> before;              // before the saving step, outside any event
        std::function<void(CInstance*)> act;       // in the saving Step event, before game_save
        bool otherRooms = false;                   // saved by the version with a third room
        const char* warning = "";                  // the load's, when it is refused
        // The order they step in: those woken go after the awake ones, in
        // the order they went to sleep.
        std::vector<int32_t> steps = {100001, 100002, 100003};
        bool layers = false;                       // saved and loaded by the game with layers
        std::function<void()> loaded = nullptr;    // after the loading step, before all are woken
        std::function<void()> after = nullptr;     // after the checks
        std::function<void(std::vector<uint8_t>&)> edit = nullptr;  // the saved file's bytes, before the load
        int32_t score = 250;                       // as loaded
        std::vector<int32_t> drawn = {100001, 100002, 100003};  // after the load
        int32_t lastInstanceId = 100003;           // the archive header's, of the saving and loading game
    };
    // What the edited-save rows note in the saving step.
    int32_t savedLastId = 0, savedSteps = 0, tileMade = -1, background = -1;
    const auto nothing = [] {};
    // The instances whose Draw event the room's layers run.
    const auto drawnByLayers = [] {
        RunGame::Calls().clear();
        Render_DrawLayers(CullRectangle{0, 0, 640, 480});
        std::vector<int32_t> drawn;
        for (const RunGameCall& c : RunGame::CallsOf(DRAW)) drawn.push_back(c.self);
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    };
    // room0's three on its layer "Instances", as layer_has_instance finds them.
    const auto onInstancesLayer = [] {
        std::vector<int32_t> on;
        for (int32_t id : {100001, 100002, 100003})
            if (Call("layer_has_instance", {"Instances", id}).Real() == 1) on.push_back(id);
        return on;
    };
    // Saved again and loaded in a new session.
    const auto saveAndLoadAgain = [&] {
        Call("game_save", {"again.sav"});
        Restart(Game(false, true));
        Call("game_load", {"again.sav"});
        Run_FrameTick();
    };
    const Row rows[] = {
        {"deactivated then saved", nothing, [](CInstance* self) { Call("instance_deactivate_all", {1}, self); }},
        // The one deactivated in the saving event sleeps after the one asleep.
        {"deactivated then saved, one asleep already", [] { Call("instance_deactivate_object", {100003}); },
         [](CInstance* self) { Call("instance_deactivate_all", {1}, self); }, false, "", {100001, 100003, 100002}},
        {"activated then saved", [] { Call("instance_deactivate_object", {100003}); },
         [](CInstance* self) { Call("instance_activate_all", {}, self); }},
        {"room_goto then saved", nothing, [](CInstance* self) { Call("room_goto", {1}, self); }},
        {"game_end then saved", nothing, [](CInstance* self) { Call("game_end", {}, self); }},
        {"game_restart then saved", nothing, [](CInstance* self) { Call("game_restart", {}, self); }},
        {"another version's room", nothing, [](CInstance*) {}, true,
         "WARNING: Game load failed, the saved state's room is not one of this game's\n"},
        // The loaded room's layers have their room's names (the state holds
        // none); one the game made with a name has what the state holds.
        {.name = "layers: found by name after a load",
         .before = nothing,
         .act = [](CInstance* self) { Call("layer_create", {10, "mine"}, self); },
         .layers = true,
         .after =
             [&] {
                 const double found = Call("layer_get_id", {"Instances"}).Real();
                 EXPECT_EQ(found, 7);
                 if (found != 7) return;  // the creation by name would end the game
                 const int32_t made = int32_t(Call("instance_create_layer", {5, 6, "Instances", 0}).Real());
                 EXPECT_GT(made, 100003);
                 EXPECT_EQ(Call("layer_has_instance", {"Instances", made}).Real(), 1);
                 EXPECT_EQ(Call("layer_get_id", {"mine"}).Real(), -1);
                 EXPECT_EQ(Reals(Call("layer_get_all")).size(), 5u);
                 EXPECT_EQ(console.text, "");
             }},
        {.name = "layers: a layer deactivated by name, saved, activated by name",
         .before = nothing,
         .act = [](CInstance* self) { Call("instance_deactivate_layer", {"Instances"}, self); },
         .layers = true,
         .loaded =
             [] {
                 EXPECT_EQ(Call("instance_number", {0}).Real(), 0);
                 Call("instance_activate_layer", {"Instances"});
                 Run_FrameTick();
                 EXPECT_EQ(Call("instance_number", {0}).Real(), 3);
             }},
        // Loaded elements have the names their room gives them (the state
        // holds none), where the state points at the room's: a background
        // changed (and animated since) and a tilemap changed, each alone on
        // its layer, and of two sprites the one left as it was, the other
        // destroyed.
        {.name = "layers: elements found by name after a load",
         .before = nothing,
         .act =
             [](CInstance* self) {
                 Call("layer_background_change", {Call("layer_background_get_id", {"Back"}, self).Real(), 41}, self);
                 Call("tilemap_set", {Call("layer_tilemap_get_id", {"Tiles"}, self).Real(), 7, 0, 0}, self);
                 Call("layer_sprite_destroy", {Call("layer_sprite_get_id", {"Assets", "rock"}, self).Real()}, self);
             },
         .layers = true,
         .after =
             [&] {
                 const double back = Call("layer_background_get_id", {"Back"}).Real();
                 EXPECT_NE(back, -1);
                 EXPECT_EQ(Call("layer_background_get_sprite", {back}).Real(), 41);
                 const double tiles = Call("layer_tilemap_get_id", {"Tiles"}).Real();
                 EXPECT_NE(tiles, -1);
                 EXPECT_EQ(Call("tilemap_get", {tiles, 0, 0}).Real(), 7);
                 const double tree = Call("layer_sprite_get_id", {"Assets", "tree"}).Real();
                 EXPECT_NE(tree, -1);
                 EXPECT_EQ(Call("layer_sprite_get_sprite", {tree}).Real(), 43);
                 EXPECT_EQ(Call("layer_sprite_get_id", {"Assets", "rock"}).Real(), -1);
                 EXPECT_EQ(console.text, "");
             }},
        // Where the state cannot tell which loaded element was the room's, none
        // takes its name (a mend's limit: a run that did not load finds them).
        // A background changed with another made beside it, two sprites
        // moved: by list order, which every load reverses, the second load
        // named the made background "Back" and swapped the sprites' names.
        {.name = "layers: elements the state cannot tell apart, after a load and another",
         .before = nothing,
         .act =
             [](CInstance* self) {
                 Call("layer_background_change", {Call("layer_background_get_id", {"Back"}, self).Real(), 41}, self);
                 Call("layer_background_create", {"Back", 42}, self);
                 Call("layer_sprite_x", {Call("layer_sprite_get_id", {"Assets", "tree"}, self).Real(), 11}, self);
                 Call("layer_sprite_x", {Call("layer_sprite_get_id", {"Assets", "rock"}, self).Real(), 21}, self);
             },
         .layers = true,
         .after =
             [&] {
                 for (const char* load : {"first", "second"}) {
                     SCOPED_TRACE(load);
                     EXPECT_EQ(Call("layer_background_get_id", {"Back"}).Real(), -1);
                     EXPECT_EQ(Call("layer_sprite_get_id", {"Assets", "tree"}).Real(), -1);
                     EXPECT_EQ(Call("layer_sprite_get_id", {"Assets", "rock"}).Real(), -1);
                     if (*load == 'f') saveAndLoadAgain();
                 }
             }},
        // Of two sprites one destroyed and the other moved: the moved one is
        // not the destroyed one (by list order it took its name).
        {.name = "layers: a sprite moved beside one destroyed is not named as that one",
         .before = nothing,
         .act =
             [](CInstance* self) {
                 Call("layer_sprite_destroy", {Call("layer_sprite_get_id", {"Assets", "rock"}, self).Real()}, self);
                 Call("layer_sprite_x", {Call("layer_sprite_get_id", {"Assets", "tree"}, self).Real(), 11}, self);
             },
         .layers = true,
         .after = [] { EXPECT_EQ(Call("layer_sprite_get_id", {"Assets", "rock"}).Real(), -1); }},
        // A sprite made as a twin of one of the room's (the same values): which
        // of the two was the room's cannot be told, and neither is named (by
        // list order the second load named the twin).
        {.name = "layers: a sprite made as a twin of one of the room's, after a load and another",
         .before = nothing,
         .act =
             [](CInstance* self) {
                 const double twin = Call("layer_sprite_create", {"Assets", 20, 0, 44}, self).Real();
                 Call("layer_sprite_blend", {twin, 0xFFFFFF}, self);
             },
         .layers = true,
         .after =
             [&] {
                 EXPECT_EQ(Call("layer_sprite_get_id", {"Assets", "rock"}).Real(), -1);
                 saveAndLoadAgain();
                 EXPECT_EQ(Call("layer_sprite_get_id", {"Assets", "rock"}).Real(), -1);
                 EXPECT_NE(Call("layer_sprite_get_id", {"Assets", "tree"}).Real(), -1);
             }},
        // A layer made in the saving session is loaded with its id; the next
        // one made after the load in a new session has an id of its own.
        {.name = "layers: a layer made after a load in a new session",
         .before = nothing,
         .act = [](CInstance* self) { EXPECT_EQ(Call("layer_create", {10}, self).Real(), 8); },
         .layers = true,
         .after =
             [] {
                 const double made = Call("layer_create", {20}).Real();
                 EXPECT_GT(made, 8);
                 const std::vector<int> all = Reals(Call("layer_get_all"));
                 EXPECT_EQ(std::count(all.begin(), all.end(), made), 1);
                 EXPECT_EQ(std::count(all.begin(), all.end(), 8), 1);
                 EXPECT_EQ(Call("layer_get_depth", {8}).Real(), 10);
             }},
        // A save edited to hold a layer id two below the largest int: the
        // next layer made takes the one below it, the largest id the layer
        // map holds, and is found by it; then none is left, so none is made
        // (a mend: the id after the largest overflowed, and a layer of the
        // largest was found by no id).
        {.name = "layers: an edited save's layer id near the largest int",
         .before = nothing,
         .act = [](CInstance* self) { Call("layer_create", {123456789}, self); },
         .layers = true,
         .after =
             [] {
                 const int32_t edited = INT32_MAX - 2;
                 EXPECT_EQ(Call("layer_get_depth", {edited}).Real(), 123456789);
                 EXPECT_EQ(Call("layer_create", {20}).Real(), INT32_MAX - 1);
                 EXPECT_EQ(Call("layer_get_depth", {INT32_MAX - 1}).Real(), 20);
                 BuiltinVariables_SetLastError("");
                 EXPECT_EQ(Call("layer_create", {30}).Real(), -1);
                 EXPECT_STREQ(LastErrorText ? LastErrorText->text : "", "layer_create() - can't create layer");
                 // The report is this row's: the tests after it start without one.
                 ErrorReported = false;
                 BuiltinVariables_SetLastError("");
                 const std::vector<int> all = Reals(Call("layer_get_all"));
                 EXPECT_EQ(std::count(all.begin(), all.end(), INT32_MAX - 1), 1);
                 EXPECT_EQ(std::count(all.begin(), all.end(), edited), 1);
                 EXPECT_EQ(all.size(), 6u);
                 // The ids before this session's stay counted as handed out
                 // (the fixture keeps the highest); these two are forgotten
                 // with the session, or every later game would make no layer.
                 LastNewLayerId = 0;
             },
         .edit = [](std::vector<uint8_t>& bytes) { ReplaceS32At(bytes, LayerRecordAt(bytes, 123456789), INT32_MAX - 2); }},
        // Saves edited to hold an instance or layer id the id maps cannot
        // hold, the largest int or a negative one: refused as damaged (a
        // mend: loaded, an instance of the largest id left its element on
        // its layer once it went, a layer of it was found by no id, and a
        // negative id is, to the maps, one of those, -2 the one below the
        // largest int).
        {.name = "layers: an edited save's instance id at the largest int",
         .before = nothing,
         .act = [](CInstance*) {},
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .layers = true,
         .edit = [](std::vector<uint8_t>& bytes) { ReplaceS32At(bytes, InstanceRecordAt(bytes, 100003), INT32_MAX); }},
        {.name = "layers: an edited save's negative instance id",
         .before = nothing,
         .act = [](CInstance*) {},
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .layers = true,
         .edit = [](std::vector<uint8_t>& bytes) { ReplaceS32At(bytes, InstanceRecordAt(bytes, 100003), -2); }},
        {.name = "layers: an edited save's layer id at the largest int",
         .before = nothing,
         .act = [](CInstance* self) { Call("layer_create", {123456789}, self); },
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .layers = true,
         .edit = [](std::vector<uint8_t>& bytes) { ReplaceS32At(bytes, LayerRecordAt(bytes, 123456789), INT32_MAX); }},
        {.name = "layers: an edited save's negative layer id",
         .before = nothing,
         .act = [](CInstance* self) { Call("layer_create", {123456789}, self); },
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .layers = true,
         .edit = [](std::vector<uint8_t>& bytes) { ReplaceS32At(bytes, LayerRecordAt(bytes, 123456789), -2); }},
        // Saves edited to repeat an instance id or a layer id within a room:
        // refused as damaged (a mend: loaded, the room held two instances of
        // one id, the id map finding one and the other on no layer, or two
        // layers of one id, one of them out of the layer map's reach).
        {.name = "layers: an edited save's instance id repeated in its room",
         .before = nothing,
         .act = [](CInstance*) {},
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .layers = true,
         .edit = [](std::vector<uint8_t>& bytes) { ReplaceS32At(bytes, InstanceRecordAt(bytes, 100003), 100002); }},
        {.name = "layers: an edited save's layer id repeated in its room",
         .before = nothing,
         .act = [](CInstance* self) { Call("layer_create", {123456789}, self); },
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .layers = true,
         .edit = [](std::vector<uint8_t>& bytes) { ReplaceS32At(bytes, LayerRecordAt(bytes, 123456789), 7); }},
        // The largest ids the maps hold load: the instance is on its layer
        // and leaves nothing there once destroyed, the layer is found by its id.
        {.name = "layers: an edited save's instance and layer ids the largest the maps hold",
         .before = nothing,
         .act = [](CInstance* self) { Call("layer_create", {123456789}, self); },
         .steps = {100001, 100002, ID_MAP_LARGEST_ID},
         .layers = true,
         .after =
             [&] {
                 EXPECT_EQ(Call("layer_get_depth", {ID_MAP_LARGEST_ID}).Real(), 123456789);
                 EXPECT_EQ(Call("layer_has_instance", {"Instances", ID_MAP_LARGEST_ID}).Real(), 1);
                 Call("instance_destroy", {ID_MAP_LARGEST_ID});
                 Run_FrameTick();
                 EXPECT_EQ(Reals(Call("layer_get_all_elements", {"Instances"})).size(), 2u);
                 EXPECT_EQ(console.text, "");
                 LastNewLayerId = 0;  // as the row with the layer id near the largest int
             },
         .edit =
             [](std::vector<uint8_t>& bytes) {
                 ReplaceS32At(bytes, InstanceRecordAt(bytes, 100003), ID_MAP_LARGEST_ID);
                 ReplaceS32At(bytes, LayerRecordAt(bytes, 123456789), ID_MAP_LARGEST_ID);
             },
         .drawn = {100001, 100002, ID_MAP_LARGEST_ID}},
        // A save edited to hold a last instance id two below the largest
        // int: the next instance made takes the one below it, the largest id
        // the layers' maps hold, and then none is left, so no creation makes
        // one (a mend: the id after the largest overflowed, and each made
        // after took a negative id; one of the largest id left its element
        // on its layer when it was deleted).
        {.name = "an edited save's last instance id near the largest int",
         .before = nothing,
         .act = [&](CInstance*) { savedLastId = NextInstanceId; },
         .layers = true,
         .after =
             [&] {
                 EXPECT_EQ(Call("instance_create_depth", {0, 0, 0, 0}).Real(), INT32_MAX - 1);
                 EXPECT_EQ(Call("instance_create_depth", {0, 0, 0, 0}).Real(), -1);
                 EXPECT_EQ(Call("instance_create_layer", {0, 0, "Instances", 0}).Real(), -4);
                 CInstance* first = Find(100001);
                 ASSERT_NE(first, nullptr);
                 EXPECT_EQ(Call("instance_copy", {1}, first).Real(), -4);
                 Call("action_create_object", {0, 0, 0}, first);
                 EXPECT_EQ(Call("room_instance_add", {1, 0, 0, 0}).Real(), -1);
                 const PlacedInstanceBlock* placed = Room_Get(1)->placedInstances;
                 EXPECT_EQ(placed ? placed->count : 0, 0);
                 EXPECT_EQ(Call("instance_number", {0}).Real(), 4);
                 EXPECT_EQ(NextInstanceId, INT32_MAX - 1);
                 EXPECT_EQ(console.text, "");
                 NextInstanceId = savedLastId;
             },
         .edit =
             [&](std::vector<uint8_t>& bytes) {
                 EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 4, INT32_MAX - 2), savedLastId);
             }},
        // Saves edited to hold a last instance id below the first id an
        // instance takes: refused as damaged (a mend: loaded, the next
        // instances took ids that every query reads as object indexes, -1
        // and 0, and instance_destroy(0) destroyed object 0's instances).
        {.name = "an edited save's last instance id below the first instance id",
         .before = nothing,
         .act = [](CInstance*) {},
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .edit =
             [](std::vector<uint8_t>& bytes) { EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 4, -2), 100003); }},
        {.name = "an edited save's last instance id two below the first instance id",
         .before = nothing,
         .act = [](CInstance*) {},
         .warning = "WARNING: Game load failed, the saved state is truncated or damaged\n",
         .edit =
             [](std::vector<uint8_t>& bytes) {
                 EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 4, TARGET_FIRST_INSTANCE_ID - 2), 100003);
             }},
        // A game whose archive's header holds a last instance id below the
        // first instance id (the header may hold any count, and the archive
        // writer takes the one its description gives) saves that count
        // itself: its own save is no edited one and loads, and the next
        // instance takes an id past the loaded ones (a mend: the check
        // refused every count below one under the first id, this one too).
        {.name = "a game whose archive counts its instances from 0 loads its own save",
         .before = [] { EXPECT_EQ(NextInstanceId, 0); },
         .act = [](CInstance*) {},
         .after =
             [&] {
                 EXPECT_EQ(Call("instance_create_depth", {0, 0, 0, 0}).Real(), 100004);
                 EXPECT_EQ(console.text, "");
             },
         .lastInstanceId = 0},
        // ... or from -2: the first instance made, copied or placed takes 0,
        // passing over -1, which is no instance id (self to every query,
        // what a creation that made none gives, no key of the layers' maps);
        // it was taken for none left, and nothing was made. Those made go
        // before the save.
        {.name = "a game whose archive counts its instances from -2 makes its first",
         .before =
             [] {
                 for (int path = 0; path < 2; ++path) {
                     NextInstanceId = -2;
                     EXPECT_EQ(path == 0 ? Call("instance_create_depth", {0, 0, 0, 0}).Real()
                                         : Call("instance_copy", {0}, Find(100001)).Real(),
                               0);
                     CInstance* made = nullptr;
                     for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
                         if (i->id == 0 && i->Usable()) made = i;
                     ASSERT_NE(made, nullptr);
                     EXPECT_EQ(made->object_index, 0);
                     Call("instance_destroy", {}, made);
                     // Reaped before the counter is wound back again: left
                     // flagged, it was a second instance of id 0 in the room
                     // beside the next path's, which no game makes (ids never
                     // repeat) and the saved-state check refuses as damaged.
                     ActiveRoom->RemoveDestroyedInstances();
                 }
                 NextInstanceId = -2;
                 EXPECT_EQ(Call("room_instance_add", {1, 0, 0, 0}).Real(), 0);
                 const PlacedInstanceBlock* placed = Room_Get(1)->placedInstances;
                 ASSERT_NE(placed, nullptr);
                 EXPECT_EQ(placed->records[0]->id, 0);
                 EXPECT_EQ(NextInstanceId, 0);
             },
         .act = [](CInstance*) {},
         .lastInstanceId = -2},
        // The one just below the first id is what a game whose archive counts
        // from there saves before it makes an instance: it loads, and the
        // next one made takes an id past the loaded ones. (The check
        // refused it as damaged.)
        {.name = "a last instance id one below the first instance id",
         .before = nothing,
         .act = [](CInstance*) {},
         .after =
             [&] {
                 EXPECT_EQ(Call("instance_create_depth", {0, 0, 0, 0}).Real(), 100004);
                 EXPECT_EQ(console.text, "");
             },
         .edit =
             [](std::vector<uint8_t>& bytes) {
                 EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 4, TARGET_FIRST_INSTANCE_ID - 1), 100003);
             }},
        // ... or one at or below the ids of its instances: the next one made
        // takes an id no loaded instance has, nor any the rooms place, which
        // entering them makes again (a mend: it took 100001, a second
        // instance of a loaded one's id, on no layer).
        {.name = "layers: an edited save's last instance id below its instances' ids",
         .before = nothing,
         .act = [](CInstance*) {},
         .layers = true,
         .after =
             [&] {
                 const int32_t made = int32_t(Call("instance_create_layer", {0, 0, "Instances", 0}).Real());
                 EXPECT_GT(made, 100003);
                 EXPECT_EQ(Call("layer_has_instance", {"Instances", made}).Real(), 1);
                 EXPECT_EQ(Call("instance_number", {0}).Real(), 4);
                 EXPECT_EQ(console.text, "");
             },
         .edit =
             [](std::vector<uint8_t>& bytes) {
                 EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 4, 100000), 100003);
             }},
        {.name = "an edited save's last instance id below the ids a room places",
         .before =
             [] {
                 Call("room_goto", {1});
                 Run_FrameTick();
                 Call("instance_create_depth", {0, 0, 0, 0});
             },
         .act = [](CInstance*) {},
         .loaded =
             [] {
                 const int32_t made = int32_t(Call("instance_create_depth", {0, 0, 0, 0}).Real());
                 EXPECT_GT(made, 100003);
                 Call("room_goto", {0});
                 Run_FrameTick();
             },
         .edit =
             [](std::vector<uint8_t>& bytes) {
                 EXPECT_EQ(ReplaceS32At(bytes, InstanceRecordAt(bytes, 100004), 100000), 100004);
                 EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 4, 100000), 100004);
             }},
        // A save edited to hold the largest int as its last tile id, with a
        // tile: the tile loads with its own id, and no tile is added after
        // (a mend: the load counted an id up and down again past the
        // largest, and the next tile added took a negative id).
        {.name = "an edited save's last tile id at the largest int",
         .before = [&] { background = Background_CreateBlank(); },
         .act =
             [&](CInstance* self) {
                 tileMade = int32_t(Call("tile_add", {background, 0, 0, 8, 8, 10, 20, 500}, self).Real());
                 savedLastId = TileIdCounter;
             },
         .after =
             [&] {
                 EXPECT_EQ(Call("tile_exists", {tileMade}).Real(), 1);
                 background = Background_CreateBlank();
                 EXPECT_EQ(Call("tile_add", {background, 0, 0, 8, 8, 30, 20, 500}).Real(), -1);
                 EXPECT_EQ(Call("room_tile_add", {1, background, 0, 0, 8, 8, 30, 20, 500}).Real(), -1);
                 const PlacedTileBlock* placed = Room_Get(1)->placedTiles;
                 EXPECT_EQ(placed ? placed->count : 0, 0);
                 EXPECT_EQ(ActiveRoom->tileCount, 1);
                 EXPECT_EQ(TileIdCounter, INT32_MAX);
                 TileIdCounter = savedLastId;
                 Background_ResetAll();
             },
         .edit =
             [&](std::vector<uint8_t>& bytes) {
                 ASSERT_GT(tileMade, 0);
                 EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 8, INT32_MAX), savedLastId);
             }},
        // ... or -2: the next tile takes -1, an id like the others, and the
        // one after it 0 (the mend's "none left" was the id -1 itself, and
        // the tile was not made).
        {.name = "an edited save's last tile id of -2",
         .before = [&] { background = Background_CreateBlank(); },
         .act =
             [&](CInstance* self) {
                 tileMade = int32_t(Call("tile_add", {background, 0, 0, 8, 8, 10, 20, 500}, self).Real());
                 savedLastId = TileIdCounter;
             },
         .after =
             [&] {
                 background = Background_CreateBlank();
                 EXPECT_EQ(Call("tile_add", {background, 0, 0, 8, 8, 30, 20, 500}).Real(), -1);
                 EXPECT_EQ(ActiveRoom->tileCount, 2);
                 EXPECT_EQ(Call("tile_exists", {-1}).Real(), 1);
                 EXPECT_EQ(Call("room_tile_add", {1, background, 0, 0, 8, 8, 30, 20, 500}).Real(), 0);
                 const PlacedTileBlock* placed = Room_Get(1)->placedTiles;
                 EXPECT_EQ(placed ? placed->count : 0, 1);
                 TileIdCounter = savedLastId;
                 Background_ResetAll();
             },
         .edit =
             [&](std::vector<uint8_t>& bytes) {
                 ASSERT_GT(tileMade, 0);
                 EXPECT_EQ(ReplaceS32At(bytes, RoomsSectionAt(bytes) + 8, -2), savedLastId);
             }},
        // A save edited to hold the largest int as its step count: the steps
        // after the load keep it there (a mend: the next step overflowed
        // into a negative count).
        {.name = "an edited save's step count at the largest int",
         .before = nothing,
         .act = [&](CInstance*) { savedSteps = StepCounter; },
         .after =
             [&] {
                 EXPECT_EQ(StepCounter, INT32_MAX);
                 StepCounter = savedSteps;
             },
         .edit =
             [&](std::vector<uint8_t>& bytes) {
                 EXPECT_EQ(ReplaceS32At(bytes, StepCountAt(bytes), INT32_MAX), savedSteps);
             }},
        // Saved with the largest score, loaded, a relative 1 added: the score
        // stays the largest (a mend: it overflowed to the most negative).
        {.name = "the largest score saved, then added to",
         .before = nothing,
         .act = [](CInstance* self) { Call("action_set_score", {INT32_MAX}, self); },
         .after =
             [] {
                 Call("action_set_relative", {1});
                 Call("action_set_score", {1});
                 EXPECT_EQ(Score, INT32_MAX);
                 Call("action_set_score", {-2});
                 EXPECT_EQ(Score, INT32_MAX - 2);
                 Call("action_set_relative", {0});
                 Score = 250;
             },
         .score = INT32_MAX},
        // Saved with the largest life count, loaded, a relative 1 added: the
        // count stays the largest (a mend: it overflowed to the most negative).
        {.name = "the largest life count saved, then added to",
         .before = nothing,
         .act = [](CInstance* self) { Call("action_set_life", {INT32_MAX}, self); },
         .after =
             [] {
                 EXPECT_EQ(Lives, INT32_MAX);
                 Call("action_set_relative", {1});
                 Call("action_set_life", {1});
                 EXPECT_EQ(Lives, INT32_MAX);
                 Call("action_set_life", {-2});
                 EXPECT_EQ(Lives, INT32_MAX - 2);
                 Call("action_set_relative", {0});
                 Lives = -1;
             }},
        // Saved in room1 after a persistent instance left kept room0 from a
        // dynamic layer of its depth, loaded, its depth set anew, room0
        // entered again: no dynamic layer of its old depth is left there. (The
        // layer records hold no instance elements: that layer, holding only
        // the element it left there for its return, was loaded empty, and
        // stayed so once it came back at another depth.)
        {.name = "layers: a kept room's dynamic layer left for a persistent instance, through a save in another room",
         .before =
             [] {
                 CInstance* traveller = Find(100003);
                 traveller->persistent = 1;
                 traveller->depth = -50;  // as its depth variable sets it
                 Layer_OnDepthChanged(ActiveRoom, traveller);
                 DeferredDepthList.AddOnce(traveller);
                 Call("room_goto", {1});
                 Run_FrameTick();
             },
         .act = [](CInstance*) {},
         .layers = true,
         .loaded =
             [] {
                 CInstance* traveller = Find(100003);
                 traveller->depth = -60;
                 Layer_OnDepthChanged(ActiveRoom, traveller);
                 Call("room_goto", {0});
                 Run_FrameTick();
             },
         .after =
             [&] {
                 EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {-50})), std::vector<int32_t>{-1});
                 EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {-60})).size(), 1u);
                 EXPECT_EQ(console.text, "");
             }},
        // Saved in room1 with room0 kept, one of its instances asleep,
        // loaded, room0 entered again: its instances are on its layer as they
        // were, and hidden with it. (The saving step is that of an instance
        // of room1.)
        {.name = "layers: a kept room's instances on their layer through a save in another room",
         .before =
             [] {
                 Call("instance_deactivate_object", {100003});
                 Call("room_goto", {1});
                 Run_FrameTick();
                 Call("instance_create_depth", {0, 0, 0, 0});
             },
         .act = [](CInstance*) {},
         .layers = true,
         .loaded =
             [] {
                 Call("room_goto", {0});
                 Run_FrameTick();
             },
         .after =
             [&] {
                 EXPECT_EQ(onInstancesLayer(), (std::vector<int32_t>{100001, 100002, 100003}));
                 EXPECT_EQ(drawnByLayers(), (std::vector<int32_t>{100001, 100002, 100003}));
                 Call("layer_set_visible", {"Instances", 0});
                 EXPECT_EQ(drawnByLayers(), (std::vector<int32_t>{}));
                 EXPECT_NE(Call("layer_background_get_id", {"Back"}).Real(), -1);  // a kept room's elements named too
                 EXPECT_EQ(console.text, "");
             }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart(Game(row.otherRooms, row.layers, row.lastInstanceId));
        ASSERT_FALSE(HasFatalFailure());
        row.before();
        bool saving = true;
        // The first instance to step saves (in room0 100001).
        RunGame::Handlers()[STEP] = [&](CInstance* self, CInstance*) {
            if (!saving) return;
            saving = false;
            row.act(self);
            Call("game_save", {"state.sav"}, self);
        };
        Score = 250;
        Run_FrameTick();
        ASSERT_FALSE(saving);

        if (row.edit) {
            const std::string file = area + "state.sav";
            std::vector<uint8_t> bytes(size_t(std::filesystem::file_size(file)));
            FILE* f = std::fopen(file.c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
            row.edit(bytes);
            std::rewind(f);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
            std::fclose(f);
            ASSERT_FALSE(HasFatalFailure());
        }
        Restart(Game(false, row.layers, row.lastInstanceId));
        ASSERT_FALSE(HasFatalFailure());
        const bool refused = *row.warning != '\0';
        Score = 3;
        Call("game_load", {"state.sav"});
        Run_FrameTick();
        if (row.loaded) row.loaded();
        Call("instance_activate_all");
        RunGame::Calls().clear();
        Run_FrameTick();

        EXPECT_EQ(console.text, row.warning);
        EXPECT_TRUE(GameRunning);
        EXPECT_EQ(ActiveRoomIndex, 0);
        EXPECT_EQ(Score, refused ? 3 : row.score);
        EXPECT_EQ(DrawnIds(), refused ? (std::vector<int32_t>{100001, 100002, 100003}) : row.drawn);
        std::vector<int32_t> stepped;
        for (const RunGameCall& c : RunGame::CallsOf(STEP)) stepped.push_back(c.self);
        EXPECT_EQ(stepped, row.steps);
        EXPECT_EQ(Call("instance_number", {0}).Real(), 3);
        if (row.after) row.after();
    }
    std::filesystem::remove_all(area);
}

// With script objects every instance carries its named members, and the
// check passes them as the member list writes them.
class GameSaveScriptObjectTest : public GameSaveTest {
protected:
    void BeforeStart() override { ScriptObjectMode = true; }
    void TearDown() override
    {
        GameSaveTest::TearDown();
        ScriptObjectMode = false;
    }
};

TEST_F(GameSaveScriptObjectTest, TheCheckPassesNamedMembersAsTheyAreWritten)
{
    CInstance* a = Find(100001);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->members, nullptr);
    // Accessor members of the built-in variables, when any are known, and
    // two kept by names no variable has: a text and an array.
    const int32_t accessors = a->members->count;
    a->SetMemberString("title", "knight", 0);
    RValue rows = Value_Undefined();
    MakeNestedArray(&rows, 2, 3);
    a->SetMemberValue("rows", &rows, 0);
    Value_Clear(&rows);
    ASSERT_EQ(a->members->count, accessors + 2);
    *a->GetSlotRef(hp) = Value_Real(4);
    const int32_t saved = Snapshot();
    Buffer* whole = Buffer_Get(saved);
    const std::vector<uint8_t> bytes(whole->data, whole->data + whole->usedSize);
    const SaveStateShape shape = SaveState_CurrentShape();
    ASSERT_TRUE(shape.namedMembers);
    ASSERT_EQ(SaveState_Check(bytes.data(), bytes.size(), shape), nullptr);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        ASSERT_NE(SaveState_Check(bytes.data(), cut, shape), nullptr) << cut;
    // Without members in the shape the bytes are not the layout it expects.
    SaveStateShape plain = shape;
    plain.namedMembers = false;
    EXPECT_NE(SaveState_Check(bytes.data(), bytes.size(), plain), nullptr);

    *a->GetSlotRef(hp) = Value_Real(0);
    Load(saved);
    EXPECT_EQ(Find(100001)->GetSlotRef(hp)->real, 4.0);
    EXPECT_NE(console.text.find("WARNING: Load game failed to find variable \"title\"\n"), std::string::npos);
    EXPECT_NE(console.text.find("WARNING: Load game failed to find variable \"rows\"\n"), std::string::npos);
}

// A game without instance slots, outside script-object mode: the records
// hold neither members nor slots, whatever an instance came to hold (a
// member list from the interpreter's store on a scope without slots, slots
// the game got only after its instances were made, through a by-name write).
// Each snapshot is accepted and loaded; the old record written from each
// instance's own state was refused as damaged.
class GameSaveNoSlotsTest : public GameSaveTest {
protected:
    void BeforeStart() override { InstanceNameTable.Resize(0); }
};

TEST_F(GameSaveNoSlotsTest, RecordsHoldWhatTheGameGivesEveryInstanceWhateverOneCameToHold)
{
    CInstance* a = Find(100001);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->slotCount, 0);
    ASSERT_FALSE(SaveState_CurrentShape().namedMembers);
    const auto step = [&](const char* what, const std::function<void()>& change, const char* warnings) {
        SCOPED_TRACE(what);
        change();
        a->SetPosition(12, 34);
        Score = 61;
        const int32_t saved = Snapshot();
        Buffer* whole = Buffer_Get(saved);
        const std::vector<uint8_t> bytes(whole->data, whole->data + whole->usedSize);
        EXPECT_EQ(SaveState_Check(bytes.data(), bytes.size(), SaveState_CurrentShape()), nullptr);
        Score = 0;
        a->SetPosition(0, 0);
        console.text.clear();
        Load(saved);
        EXPECT_EQ(console.text, warnings);
        EXPECT_EQ(Score, 61);
        EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001, 100002, 100003}));
        a = Find(100001);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->x, 12.0f);
        EXPECT_EQ(a->y, 34.0f);
    };
    step("a member from the interpreter's store",
         [&] {
             VMScope scope = {a, nullptr};
             VMScopeChain = &scope;
             RValue five = Value_Real(5);
             VM_SetScopedVariable(Code_Variable_AddName("stored"), ARRAY_INDEX_NONE, &five);
             VMScopeChain = nullptr;
             ASSERT_NE(a->members, nullptr);
         },
         "");
    // Outside script-object mode a loaded instance keeps no member list, so
    // none is written (a mend: the writer wrote the list, which no load reads).
    EXPECT_EQ(a->members, nullptr);
    // Each instance made without slots has none saved: the load says so.
    const std::string mismatch = "WARNING! game_load variable mismatch - unpredictable results!\n";
    step("slots the game got after its instances",
         [&] {
             if (Code_Function_Find("variable_instance_set") < 0) Misc_RegisterBuiltins();
             Call("variable_instance_set", {100002, "fresh", 1});
             ASSERT_GT(SaveState_CurrentShape().instanceSlots, 0);
         },
         (mismatch + mismatch + mismatch).c_str());
}

// The check's walk of one saved value takes exactly the bytes the value
// writer wrote, for each kind, and refuses them cut anywhere (with the item
// that follows every value in a saved state: a string cut before its zero
// byte is read, as the buffer reads it, to the end of the bytes, and what
// follows it is then not there).
TEST(SaveCursorValue, EachKindIsWalkedAsTheValueWriterWroteIt)
{
    RValue nested = Value_Undefined();
    MakeNestedArray(&nested, 3, 2);
    RValue text = Value_Undefined();
    Value_SetString(&text, "saved");
    RValue empty = Value_Undefined();
    empty.kind = VALUE_ARRAY;  // no rows
    RValue object = Value_Undefined();
    object.kind = VALUE_OBJECT;  // written as its kind alone
    const std::vector<std::pair<const char*, RValue>> kinds = {
        {"real", Value_Real(-2.5)},
        {"bool", Value_Bool(true)},
        {"int32", Value_Int32(-7)},
        {"int64", Value_Int64(int64_t(1) << 40)},
        {"pointer", Value_Pointer(&text)},
        {"undefined", Value_Undefined()},
        {"string", text},
        {"array", nested},
        {"empty array", empty},
        {"object", object},
    };
    for (const auto& [name, value] : kinds) {
        MemoryBuffer buffer;
        Value_WriteToBuffer(&value, &buffer);
        const size_t length = buffer.bytes.size();
        const RValue next = Value_Real(851);
        buffer.Write(BUFFER_S32, &next);
        save_io::SaveCursor whole(buffer.bytes.data(), length);
        EXPECT_TRUE(whole.Value()) << name;
        EXPECT_EQ(whole.Left(), 0u) << name;
        for (size_t cut = 0; cut < length + 4; ++cut) {
            save_io::SaveCursor part(buffer.bytes.data(), cut);
            EXPECT_FALSE(part.Value() && part.S32() == 851 && !part.Failed()) << name << " cut at " << cut;
        }
    }
    Value_Clear(&nested);
    Value_Clear(&text);
}

// Calls a built-in by name with one text argument, as a script does.
void CallWithText(const char* name, const char* text)
{
    if (Code_Function_Find(name) < 0) Game_RegisterBuiltins();
    RValue argument = Value_Undefined(), result = Value_Undefined();
    Value_SetString(&argument, text);
    RValue* arguments[] = {&argument};
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, Code_Function_Find(name), arguments);
    Value_Clear(&argument);
    Value_Clear(&result);
}

// A variable holding arrays nested as deep as a script builds them (a loop
// wrapping an array in another, a container text read back) is saved and
// loaded back whole: what game_save writes, game_load takes.
TEST_F(GameSaveTest, ArraysNestedAsDeepAsAScriptBuildsThemAreSavedAndLoaded)
{
    const std::string area = testing::TempDir() + "game_save_deep_test/";
    std::filesystem::create_directories(area);
    Runner_SetSaveAreaPrefix(area.c_str());
    for (int depth : {1001, 100000}) {
        CInstance* a = Find(100001);
        ASSERT_NE(a, nullptr);
        MakeNestedArray(a->GetSlotRef(tag), depth, 5);
        Score = 250;
        CallWithText("game_save", "deep.sav");

        Score = 3;
        Value_Clear(a->GetSlotRef(tag));
        CallWithText("game_load", "deep.sav");
        GameLoad_ProcessQueued();
        EXPECT_EQ(console.text, "") << depth;
        EXPECT_EQ(Score, 250) << depth;
        a = Find(100001);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(TextOf(a->GetSlotRef(tag)) == NestedArrayText(depth, "5")) << depth;  // not printed: 1 MB
        Value_Clear(a->GetSlotRef(tag));
    }
    std::filesystem::remove_all(area);
}

// ---- Rooms with layers -------------------------------------------------------------------

// A persistent room left with a deactivated instance keeps that instance in
// its copy, out of the id map while it sleeps. A load replaces the kept copy
// and deletes the sleeping instance with it, once.
TEST_F(GameSaveTest, AKeptRoomWithADeactivatedInstanceIsReplacedByALoad)
{
    ActiveRoom->persistent = 1;
    Find(100003)->SetDeactivated(true);
    ActiveRoom->ApplyActivationChanges();
    Call("room_goto", {1});
    Run_FrameTick();
    ASSERT_EQ(ActiveRoomIndex, 1);
    ASSERT_NE(RoomCopies.items[0]->deactivatedHead, nullptr);
    EXPECT_EQ(RoomCopies.items[0]->deactivatedHead->id, 100003);
    EXPECT_EQ(Find(100003), nullptr);
    const int32_t saved = Snapshot();
    for (const char* load : {"first", "second"}) {
        SCOPED_TRACE(load);
        Buffer_Get(saved)->Seek(0, 0);
        Load(saved);
        EXPECT_EQ(console.text, "");
        ASSERT_NE(RoomCopies.items[0], nullptr);
        EXPECT_EQ(RoomCopies.items[0]->activeCount, 2);
        ASSERT_EQ(RoomCopies.items[0]->deactivatedCount, 1);
        EXPECT_EQ(RoomCopies.items[0]->deactivatedHead->id, 100003);
    }
    Call("room_goto", {0});
    Run_FrameTick();
    ASSERT_EQ(ActiveRoomIndex, 0);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100001, 100002}));
}

// The played room holds a layer of every saved element kind: backgrounds,
// sprites, tiles, a tile map, instances (placed, created on a layer and
// deactivated) and a particle system, with a live tile, cameras and virtual
// buttons beside them, a global variable and instance variables of every
// value kind.
class GameSaveLayersTest : public RunGameFixture<>, protected CheckedStep {
protected:
    using CheckedStep::Run_FrameTick;
    using CheckedStep::GameLoad_ProcessQueued;
    static constexpr int32_t CODE_B_STEP = 1;
    static constexpr int32_t CODE_B_DESTROY = 2;
    static constexpr int32_t CODE_B_CLEAN_UP = 3;
    void SetUp() override
    {
        RunGameFixture<>::SetUp();
        savedConsole = RunnerConsole;
        RunnerConsole = &console;
        StartGame();
    }
    void StartGame()
    {
        RoomDescription room = RunGame::Room("room0", {RunGame::Placed(0, 100001, 10, 20)});
        room.flags = 2u << 16;
        RoomLayerDescription actors;
        actors.name = "Instances";
        actors.id = 7;
        actors.type = 2;
        actors.instanceIds = {100001};
        room.layers = {actors};
        // obj_b's events run what a row installs in their handlers.
        const ObjectDescription b =
            RunGame::Object("obj_b", {{EVENT_STEP, 0, CODE_B_STEP},
                                      {EVENT_DESTROY, 0, CODE_B_DESTROY},
                                      {EVENT_CLEAN_UP, 0, CODE_B_CLEAN_UP}});
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {}), b}, {room, RunGame::Room("room1")});
        game.header.major = 2;  // layers
        game.header.lastInstanceId = 100010;
        ASSERT_TRUE(RunGame::Load(game));
        GameSave_InstallServices();
        // The particle systems' room hooks, which the registration of their
        // built-ins installs at every start of the program (Call registers
        // the names once; each game's load resets the hooks).
        Run_Services.particleAttachLayers = ParticleSystem_AttachLayers;
        Run_Services.particleDetachLayers = ParticleSystem_DetachLayers;
        slot = Code_Variable_AddName("held") - VARIABLE_ID_USER_BASE;
        Code_Variable_AddName("named");
        Run_Start();
        Run_FrameTick();
        ASSERT_TRUE(LayersMode);
        if (!VirtualButtons) IO_CreateVirtualButtons();
        area = testing::TempDir() + "game_save_layers_test/";
        std::filesystem::create_directories(area);
        Runner_SetSaveAreaPrefix(area.c_str());
        console.text.clear();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(area);
        Runner_SetSaveAreaPrefix(nullptr);
        IO_FreeVirtualButtons();
        GameLoad_Reset();
        Buffer_FreeAll();
        RunnerConsole = savedConsole;
        RunGameFixture<>::TearDown();
    }
    // The game started again, as in a new session; the save area stays.
    void Restart()
    {
        IO_FreeVirtualButtons();
        GameLoad_Reset();
        Buffer_FreeAll();
        RunGame::Unload();
        StartGame();
    }

    // Every camera the registry finds, by id, with its view width.
    static std::string Cameras()
    {
        std::string text = std::to_string(CameraRegistry_Count()) + ":";
        for (int32_t id = 0; id < 256; ++id)
            if (const ViewCamera* c = CameraRegistry_Find(id))
                text += " " + std::to_string(id) + "=" + std::to_string(int32_t(c->viewWidth));
        return text;
    }

    // What a loaded room must hold again: the layers in order, then per
    // layer its elements as kind and one value of each.
    static std::string Contents()
    {
        std::string text;
        for (int32_t layer : Reals(Call("layer_get_all"))) {
            text += "layer " + std::to_string(layer) + ":";
            for (int32_t e : Reals(Call("layer_get_all_elements", {layer}))) {
                const int32_t kind = int32_t(Call("layer_get_element_type", {e}).Real());
                text += " " + std::to_string(kind);
                if (kind == LAYER_ELEMENT_SPRITE)
                    text += "(" + std::to_string(Call("layer_sprite_get_x", {e}).Real()) + "," +
                            std::to_string(Call("layer_sprite_get_angle", {e}).Real()) + ")";
                else if (kind == LAYER_ELEMENT_TILE)
                    text += "(" + std::to_string(Call("layer_tile_get_x", {e}).Real()) + ")";
                else if (kind == LAYER_ELEMENT_TILEMAP)
                    text += "(" + std::to_string(Call("tilemap_get", {e, 1, 1}).Real()) + ")";
                else if (kind == LAYER_ELEMENT_BACKGROUND)
                    text += "(" + std::to_string(Call("layer_background_get_xscale", {e}).Real()) + ")";
            }
            text += "\n";
        }
        return text;
    }

    // Vertices the room's layers draw, on a recording null device started
    // for the walk and stopped after it (what its start prints is dropped).
    size_t LayerVertices()
    {
        const size_t said = console.text.size();
        Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
        EXPECT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
        auto* device = dynamic_cast<NullDevice*>(GfxDevice);
        size_t vertices = 0;
        if (device) {
            Particle_CreateShapeTextures();
            Frame_Begin();
            Batch_Submit();
            device->ClearLog();
            Render_DrawLayers(CullRectangle{0, 0, 640, 480});
            Batch_Submit();
            for (const NullCall& c : device->calls)
                if (c.kind == NULLCALL_DRAW) vertices += c.data.size() / sizeof(VertexPCT);
            Particle_FreeShapeTextures();
        }
        Graphics_Shutdown();
        Display_PlatformFactory = nullptr;
        console.text.resize(said);
        return vertices;
    }

    // Adds an element of every kind, a camera, a virtual button, an instance
    // on a layer and a variable of every value kind.
    void FillRoom()
    {
        const Val sky = Call("layer_create", {100, "sky"});
        Call("layer_background_xscale", {Call("layer_background_create", {sky, -1}), 2.5});
        const Val assets = Call("layer_create", {0, "assets"});
        const Val sprite = Call("layer_sprite_create", {assets, 12.5, 30, -1});
        Call("layer_sprite_angle", {sprite, 45});
        Call("layer_tile_create", {assets, 3, 4, -1, 1, 2, 16, 8});
        ASSERT_GE(Call("part_system_create_layer", {assets, 0}).Real(), 0);
        const Val ground = Call("layer_create", {50, "ground"});
        groundLayer = int32_t(ground.Real());
        const Val map = Call("layer_tilemap_create", {ground, 0, 0, -1, 3, 2});
        Call("tilemap_set", {map, 5, 1, 1});
        ASSERT_GE(Call("camera_create").Real(), 0);
        ASSERT_GE(Call("virtual_key_add", {1, 2, 30, 40, 65}).Real(), 0);
        ASSERT_GT(Call("instance_create_layer", {5, 6, 7, 0}).Real(), 100001);
        // A deactivated instance and a live tile of the room's own list.
        const int32_t resting = int32_t(Call("instance_create_layer", {7, 8, 7, 0}).Real());
        InstanceIdMap_Get().Find(resting)->SetDeactivated(true);
        ActiveRoom->ApplyActivationChanges();
        ASSERT_EQ(ActiveRoom->deactivatedCount, 1);
        RoomTile tile{};
        tile.depth = 5;
        ActiveRoom->AddTile(tile);

        // One variable holds a value of every kind, in an array; the next a string.
        CInstance* a = InstanceIdMap_Get().Find(100001);
        ASSERT_NE(a, nullptr);
        ASSERT_GT(a->slotCount, slot + 1);
        RValue items[9] = {Value_Real(1.5), Value_Undefined(), Value_Undefined(), Value_Int32(-7),
                           Value_Int64(int64_t(1) << 40), Value_Bool(true), Value_Pointer(a), Value_Undefined(),
                           Value_Undefined()};
        Value_SetString(&items[1], "text");
        MakeNestedArray(&items[2], 3, 1);
        items[8].kind = VALUE_ARRAY;  // an array without rows
        RValue* held = a->GetSlotRef(slot);
        for (int32_t i = 0; i < 9; ++i) {
            Value_ArraySet(held, &items[i], ArrayIndex_Make(0, i));
            Value_Clear(&items[i]);
        }
        Value_SetString(a->GetSlotRef(slot + 1), "text");
        // And a global variable.
        ASSERT_NE(GlobalObject, nullptr);
        ASSERT_GT(GlobalObject->slotCount, 0);
        Value_SetString(GlobalObject->GetSlotRef(0), "global");
    }

    // The item at i of the variable holding every kind.
    static const RValue* Held(int32_t slot, int32_t i)
    {
        CInstance* a = InstanceIdMap_Get().Find(100001);
        const RValue* held = a ? a->GetSlotRef(slot) : nullptr;
        return held && Value_Kind(held) == VALUE_ARRAY && held->arr->rowCount > 0 && held->arr->rows[0].length > i
                   ? &held->arr->rows[0].items[i]
                   : nullptr;
    }

    static std::vector<uint8_t> SnapshotBytes()
    {
        const int32_t index = Buffer_Create(1024, BUFFER_GROW, 1);
        EXPECT_TRUE(SaveGame_ToBuffer(index));
        Buffer* b = Buffer_Get(index);
        std::vector<uint8_t> bytes(b->data, b->data + b->usedSize);
        Buffer_Free(index);
        return bytes;
    }

    // The groups the rows register for this game with room layers lack
    // instance_create: the next test's game would find them registered.
    BuiltinTableKept builtins;
    TextConsole console;
    tagIConsole* savedConsole = nullptr;
    int32_t slot = 0;
    int32_t groundLayer = -1;
    std::string area;
};

// A snapshot of a room holding every record kind is taken whole by the check
// and refused at every cut: the check passes each record exactly as its
// writer wrote it.
TEST_F(GameSaveLayersTest, TheCheckPassesEveryRecordKindAsItsWriterWroteIt)
{
    FillRoom();
    const std::vector<uint8_t> bytes = SnapshotBytes();
    const SaveStateShape shape = SaveState_CurrentShape();
    ASSERT_EQ(SaveState_Check(bytes.data(), bytes.size(), shape), nullptr);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        ASSERT_NE(SaveState_Check(bytes.data(), cut, shape), nullptr) << cut;
}

// A snapshot written into a buffer of any alignment, from a position off its
// grid, holds its items where the buffer's typed writes put them: the check
// walks them there (it used to take every buffer as of alignment 1 and refused
// these good saves, or called them another game's), refuses them cut, and the
// snapshot loads.
TEST_F(GameSaveLayersTest, TheCheckWalksASnapshotAsItsBuffersAlignmentPlacedIt)
{
    FillRoom();
    const std::string expected = Contents();
    const SaveStateShape shape = SaveState_CurrentShape();
    for (const int32_t alignment : {1, 2, 4, 8}) {
        SCOPED_TRACE(alignment);
        const int32_t index = Buffer_Create(1024, BUFFER_GROW, alignment);
        Buffer* b = Buffer_Get(index);
        const RValue first = Value_Real(1);
        b->Write(BUFFER_U8, &first);
        const int32_t start = b->position;
        ASSERT_TRUE(SaveGame_ToBuffer(index));
        save_io::BufferView view = save_io::BufferView_Of(*b);
        view.position = start;
        save_io::SaveCursor whole(view);
        ASSERT_EQ(SaveState_Check(&whole, shape), nullptr);
        EXPECT_EQ(whole.Position(), b->position);
        for (int64_t cut = start; cut < b->position; ++cut) {
            view.size = view.used = cut;
            save_io::SaveCursor part(view);
            ASSERT_NE(SaveState_Check(&part, shape), nullptr) << cut;
        }
        Call("layer_destroy", {groundLayer});
        Score = 1;
        b->Seek(0, start);
        Call("game_load_buffer", {index});
        GameLoad_ProcessQueued();
        EXPECT_EQ(console.text, "");
        console.text.clear();
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(Contents(), expected);
        Buffer_Free(index);
    }
}

// A snapshot written into a wrap buffer goes on at the buffer's start past
// its end, splitting whatever item the wrap point falls in, a number or a
// string. It is checked and read as it was written, and loads: the reads end
// where the writer did. (The check took the buffer's bytes only up to its end
// and refused such a save as damaged; and a string read as the buffer reads
// one stopped at the buffer's end and went on a byte past its start, every
// item after it out of step.) A wrap buffer smaller than the snapshot, which
// the writer wrote over its own start, is refused at every size.
TEST_F(GameSaveLayersTest, ASnapshotAcrossTheWrapPointOfAWrapBufferIsLoaded)
{
    FillRoom();
    // The score caption is the header's first string, from byte 32.
    const char* caption = "Knights of the lawn: ";
    CaptionScore = RValueString_Drop(CaptionScore);
    CaptionScore = RValueString_New(caption);
    const std::string expected = Contents();
    const SaveStateShape shape = SaveState_CurrentShape();

    // Every wrap point, in a buffer a little larger than the snapshot.
    const std::vector<uint8_t> bytes = SnapshotBytes();
    const int64_t length = int64_t(bytes.size());
    const int64_t size = length + 5;
    std::vector<uint8_t> ring(static_cast<size_t>(size));
    // bytes laid from start on in a ring of size.
    const auto lay = [&](int64_t count, int64_t start, int64_t ringSize) {
        std::memset(ring.data(), 0, ring.size());
        const int64_t head = std::min(count, ringSize - start);
        std::memcpy(ring.data() + start, bytes.data(), size_t(head));
        std::memcpy(ring.data(), bytes.data() + head, size_t(count - head));
    };
    for (int64_t start = 0; start < size; ++start) {
        lay(length, start, size);
        save_io::SaveCursor c(save_io::BufferView{ring.data(), size, size, 1, true, true, start, 0});
        ASSERT_EQ(SaveState_Check(&c, shape), nullptr) << start;
        ASSERT_EQ(c.Position(), (start + length) % size) << start;
    }
    // Every size short of it, the snapshot's start laid from the middle.
    for (int64_t cut = 0; cut < length; ++cut) {
        lay(cut, cut / 2, cut);
        save_io::SaveCursor c(save_io::BufferView{ring.data(), cut, cut, 1, true, true, cut / 2, 0});
        ASSERT_NE(SaveState_Check(&c, shape), nullptr) << cut;
    }

    // Saved and loaded through the built-ins, the wrap point in a number
    // (the game id, bytes 4 to 7) or in the caption; with alignment 4 in a
    // buffer whose size is no multiple of it, so that each wrap moves the
    // grid the items are aligned on.
    struct Case {
        int32_t alignment, size, offset;
    };
    for (const Case& k : {Case{1, 32768, 32768 - 6}, Case{1, 32768, 32768 - 35}, Case{1, 32768, 16384},
                          Case{4, 32766, 32760}, Case{4, 32766, 32728}}) {
        SCOPED_TRACE(std::to_string(k.alignment) + " " + std::to_string(k.size) + " " + std::to_string(k.offset));
        const Val buffer = Call("buffer_create", {k.size, BUFFER_WRAP, k.alignment});
        Call("buffer_seek", {buffer, 0, k.offset});
        Call("game_save_buffer", {buffer});
        const double end = Call("buffer_tell", {buffer}).Real();
        ASSERT_LT(end, k.offset);  // it wrapped
        // The grid the writes were aligned on where the writer left it.
        const int32_t phase = Buffer_Get(int32_t(buffer.Real()))->wrapPhase;
        Call("buffer_seek", {buffer, 0, k.offset});
        Call("layer_destroy", {groundLayer});
        Score = 1;
        CaptionScore = RValueString_Drop(CaptionScore);
        Value_SetString(GlobalObject->GetSlotRef(0), "changed");
        Call("game_load_buffer", {buffer});
        GameLoad_ProcessQueued();
        EXPECT_EQ(console.text, "");
        console.text.clear();
        EXPECT_EQ(Score, 0);
        EXPECT_STREQ(CaptionScore ? CaptionScore->text : nullptr, caption);
        EXPECT_STREQ(Value_StringText(GlobalObject->GetSlotRef(0)), "global");
        EXPECT_EQ(Contents(), expected);
        EXPECT_EQ(Call("buffer_tell", {buffer}).Real(), end);
        // The reads end on it too, as they end where the writer did (mend:
        // read from a copy, the load left the buffer's grid where the seek
        // to the state's start put it, and the next aligned item went
        // elsewhere than after reading the buffer itself).
        EXPECT_EQ(Buffer_Get(int32_t(buffer.Real()))->wrapPhase, phase);
        Call("buffer_delete", {buffer});
    }
}

// Saved and loaded through the built-ins, by file and by buffer, one load
// after the other: the room comes back with each layer and element once, the
// particle system's put back on its layer (the state holds none) and drawn
// there, and the cameras are those saved.
TEST_F(GameSaveLayersTest, EveryElementKindIsLoadedBackOnceByFileAndByBuffer)
{
    FillRoom();
    ASSERT_EQ(console.text, "");
    const std::string expected = Contents();
    ASSERT_EQ(Reals(Call("layer_get_all")).size(), 4u);
    // One particle of a shape in the room's system: six vertices more drawn.
    const size_t withoutParticle = LayerVertices();
    const Val type = Call("part_type_create");
    Call("part_type_shape", {type, 0});
    Call("part_type_life", {type, 1000, 1000});
    for (int32_t system = 0; system < 16; ++system)
        if (Call("part_system_exists", {system}).Real() != 0) Call("part_particles_create", {system, 20, 20, type, 1});
    const size_t drawn = LayerVertices();
    ASSERT_EQ(drawn, withoutParticle + 6);

    const int32_t cameras = CameraRegistry_Count();
    Call("game_save", {"layers.sav"});
    const int32_t buffer = int32_t(Call("buffer_create", {1024, BUFFER_GROW, 1}).Real());
    Call("game_save_buffer", {buffer});
    Call("buffer_seek", {buffer, 0, 0});
    for (const char* way : {"buffer", "file", "file again"}) {
        Call("layer_destroy", {groundLayer});
        Value_SetString(GlobalObject->GetSlotRef(0), "changed");
        if (std::string(way) == "buffer") Call("game_load_buffer", {buffer});
        else Call("game_load", {"layers.sav"});
        GameLoad_ProcessQueued();
        EXPECT_EQ(console.text, "") << way;
        console.text.clear();
        EXPECT_EQ(Contents(), expected) << way;
        EXPECT_EQ(LayerVertices(), drawn) << way;
        // The cameras are the snapshot's, none made beside them for the views.
        EXPECT_EQ(CameraRegistry_Count(), cameras) << way;
        CInstance* a = InstanceIdMap_Get().Find(100001);
        ASSERT_NE(a, nullptr) << way;
        EXPECT_STREQ(Value_StringText(a->GetSlotRef(slot + 1)), "text") << way;
        EXPECT_STREQ(Value_StringText(GlobalObject->GetSlotRef(0)), "global") << way;
        EXPECT_EQ(ActiveRoom->deactivatedCount, 1) << way;
        EXPECT_EQ(ActiveRoom->tileCount, 1) << way;
        const RValue* wide = Held(slot, 4);
        ASSERT_NE(wide, nullptr) << way;
        EXPECT_EQ(Value_Kind(wide), uint32_t(VALUE_INT64)) << way;
        EXPECT_EQ(wide->v64, int64_t(1) << 40) << way;
    }
}

// Particle systems are the game's, not the snapshot's: a load keeps those
// that live and puts each back on its layer, one element each (their
// elements, unsaved, went with the replaced room's layers, and no system was
// drawn again until the next room start), a room change ends those made to
// end with their room, and a new session starts with none (the ones its
// predecessor left were never freed: at exit they were memory nothing held).
TEST_F(GameSaveLayersTest, ParticleSystemsLiveAsTheirRoomsAndTheirGameDo)
{
    const auto live = [] {
        std::vector<int32_t> systems;
        for (int32_t i = 0; i < 16; ++i)
            if (Call("part_system_exists", {i}).Real() != 0) systems.push_back(i);
        return systems;
    };
    const Val layer = Call("layer_create", {0, "effects"});
    const int32_t withRoom = int32_t(Call("part_system_create_layer", {layer, 0}).Real());
    const int32_t kept = int32_t(Call("part_system_create_layer", {layer, 1}).Real());
    ASSERT_EQ(live(), (std::vector<int32_t>{withRoom, kept}));
    const Val buffer = Call("buffer_create", {1024, BUFFER_GROW, 1});
    Call("game_save_buffer", {buffer});
    Call("buffer_seek", {buffer, 0, 0});
    Call("game_load_buffer", {buffer});
    GameLoad_ProcessQueued();
    EXPECT_EQ(console.text, "");
    EXPECT_EQ(live(), (std::vector<int32_t>{withRoom, kept})) << "after the load";
    std::vector<int32_t> kinds;
    for (int32_t e : Reals(Call("layer_get_all_elements", {layer})))
        kinds.push_back(int32_t(Call("layer_get_element_type", {e}).Real()));
    EXPECT_EQ(kinds, (std::vector<int32_t>{LAYER_ELEMENT_PARTICLES, LAYER_ELEMENT_PARTICLES})) << "after the load";
    EXPECT_EQ(Call("part_system_get_layer", {withRoom}).Real(), layer.Real());
    Call("room_goto", {1});
    Run_FrameTick();
    ASSERT_EQ(ActiveRoomIndex, 1);
    EXPECT_EQ(live(), (std::vector<int32_t>{kept})) << "after the room change";
    Restart();
    EXPECT_EQ(live(), (std::vector<int32_t>{})) << "in a new session";
}

// In layers mode a particle system lies on a layer of the played room, through
// one element naming it, from its making or the next room start until the
// room ends, whatever a layer operation does with that element: its layer
// destroyed, the element taken by an element destroy built-in, moved by
// layer_element_move (the system's layer id follows it) onto a layer then
// destroyed, or made in the Clean Up of a plain room as the room goes. Each
// left the system holding the id of an element gone, drawn nowhere for the
// rest of the room while it went on making particles; the one made as the
// room went was passed over by the next room start, and not drawn there. It
// goes on a layer again as a room start puts it: on its layer when the room
// has it, else on a dynamic layer of its depth. What the game itself does to
// the system meanwhile stands (cleared, it stays on none, also through a load;
// moved, it stays where it went, once), and a load puts it back on its layer.
TEST_F(GameSaveLayersTest, AParticleSystemStaysOnALayerOfItsRoomWhateverTakesItsElement)
{
    enum Made { ON_EFFECTS, AT_DEPTH, IN_CLEAN_UP };
    enum Lies { ON_ITS_LAYER, AT_ITS_DEPTH, ON_NONE };
    enum LayerId { EFFECTS, OVER, NONE };
    struct Layers {
        Val effects, over;
    };
    // What obj_b's first step does (the system, its element's id, the layers).
    using Act = std::function<void(CInstance* self, int32_t system, int32_t element, const Layers& layers)>;
    const auto call = [](const char* name, int32_t arg) {
        return [name, arg](CInstance* self, int32_t system, int32_t element, const Layers& l) {
            const Val args[] = {Val(system), Val(element), l.effects, l.over};
            Call(name, {args[arg]}, self);
        };
    };
    enum { SYSTEM, ELEMENT, EFFECTS_LAYER, OVER_LAYER };
    const Act destroyEffects = call("layer_destroy", EFFECTS_LAYER);
    const auto saveThenLoad = [](const Act& between) {
        return [between](CInstance* self, int32_t system, int32_t element, const Layers& l) {
            const Val buffer = Call("buffer_create", {1024, BUFFER_GROW, 1}, self);
            Call("game_save_buffer", {buffer}, self);
            if (between) between(self, system, element, l);
            Call("buffer_seek", {buffer, 0, 0}, self);
            Call("game_load_buffer", {buffer}, self);
        };
    };
    struct Row {
        const char* name;
        Made made;
        Act act;
        // What obj_b's Destroy event does to the system (as layer_destroy takes it).
        Act meanwhile;
        Lies lies;
        LayerId layerId;
        int32_t depth;  // of the dynamic layer it lies on
    };
    const Row rows[] = {
        {"layer_destroy of its layer", ON_EFFECTS, destroyEffects, {}, AT_ITS_DEPTH, EFFECTS, 0},
        {"layer_background_destroy", AT_DEPTH, call("layer_background_destroy", ELEMENT), {}, AT_ITS_DEPTH, NONE, -3},
        {"layer_sprite_destroy", ON_EFFECTS, call("layer_sprite_destroy", ELEMENT), {}, ON_ITS_LAYER, EFFECTS, 0},
        {"layer_tilemap_destroy", AT_DEPTH, call("layer_tilemap_destroy", ELEMENT), {}, AT_ITS_DEPTH, NONE, -3},
        {"layer_tile_destroy", ON_EFFECTS, call("layer_tile_destroy", ELEMENT), {}, ON_ITS_LAYER, EFFECTS, 0},
        {"layer_element_move", ON_EFFECTS, [](CInstance* self, int32_t, int32_t element, const Layers& l) {
             Call("layer_element_move", {element, l.over}, self);
         },
         {}, ON_ITS_LAYER, OVER, 0},
        {"layer_element_move, then layer_destroy of the layer moved to", ON_EFFECTS,
         [](CInstance* self, int32_t, int32_t element, const Layers& l) {
             Call("layer_element_move", {element, l.over}, self);
             Call("layer_destroy", {l.over}, self);
         },
         {}, AT_ITS_DEPTH, OVER, 0},
        {"made in the Clean Up of a plain room left", IN_CLEAN_UP,
         [](CInstance* self, int32_t, int32_t, const Layers&) { Call("room_goto", {1}, self); }, {}, AT_ITS_DEPTH,
         NONE, 0},
        {"layer_destroy, the system cleared meanwhile", ON_EFFECTS, destroyEffects, call("part_system_clear", SYSTEM),
         ON_NONE, NONE, 0},
        {"layer_destroy, the layer destroyed by a Destroy event meanwhile", ON_EFFECTS, destroyEffects,
         call("layer_destroy", EFFECTS_LAYER), AT_ITS_DEPTH, EFFECTS, 0},
        {"layer_destroy, the system moved to a layer meanwhile", ON_EFFECTS, destroyEffects,
         [](CInstance* self, int32_t system, int32_t, const Layers& l) {
             Call("part_system_layer", {system, l.over}, self);
         },
         ON_ITS_LAYER, OVER, 0},
        {"layer_destroy, the system moved to a depth meanwhile", ON_EFFECTS, destroyEffects,
         [](CInstance* self, int32_t system, int32_t, const Layers&) {
             Call("part_system_depth", {system, 7}, self);
         },
         AT_ITS_DEPTH, NONE, 7},
        {"saved and loaded", ON_EFFECTS, saveThenLoad({}), {}, ON_ITS_LAYER, EFFECTS, 0},
        {"saved, cleared, then loaded", ON_EFFECTS, saveThenLoad(call("part_system_clear", SYSTEM)), {}, ON_NONE, NONE, 0},
    };
    // A row's failed assertion ends the row, not the table.
    const auto play = [&](const Row& row) {
        Restart();
        const Val type = Call("part_type_create");
        Call("part_type_shape", {type, 0});
        Call("part_type_life", {type, 1000, 1000});
        const Layers layers{Call("layer_create", {0, "effects"}), Call("layer_create", {50, "over"})};
        // One particle: its quad is all the room's layers draw.
        const auto make = [&](CInstance* self, bool onEffects) {
            const Val system = onEffects ? Call("part_system_create_layer", {layers.effects, 1}, self)
                                         : Call("part_system_create", {}, self);
            Call("part_particles_create", {system, 20, 20, type, 1}, self);
            return int32_t(system.Real());
        };
        int32_t system = -1;
        bool acted = false;
        RunGame::Handlers()[CODE_B_STEP] = [&](CInstance* self, CInstance*) {
            if (acted) return;
            acted = true;
            const CParticleSystem* s = ParticleSystem_Get(system);
            row.act(self, system, s ? s->layerElementId : -1, layers);
        };
        RunGame::Handlers()[CODE_B_DESTROY] = [&](CInstance* self, CInstance*) {
            if (row.meanwhile) row.meanwhile(self, system, -1, layers);
        };
        RunGame::Handlers()[CODE_B_CLEAN_UP] = [&](CInstance* self, CInstance*) {
            if (row.made == IN_CLEAN_UP && system == -1) system = make(self, false);
        };
        // obj_b on the effects layer, before the system: the system's element
        // is the first layer_destroy takes from it, before obj_b's.
        ASSERT_GT(Call("instance_create_layer", {0, 0, layers.effects, 1}).Real(), 100001);
        if (row.made == ON_EFFECTS) system = make(nullptr, true);
        if (row.made == AT_DEPTH) {
            system = make(nullptr, false);
            Call("part_system_depth", {system, -3.5});
        }
        // The step acts; a load it asked for is done as the next one starts.
        Run_FrameTick();
        Run_FrameTick();
        ASSERT_TRUE(acted);
        ASSERT_EQ(ActiveRoomIndex, row.made == IN_CLEAN_UP ? 1 : 0);

        const CParticleSystem* s = ParticleSystem_Get(system);
        ASSERT_NE(s, nullptr);
        int32_t naming = 0;
        for (CRoomLayer* l = ActiveRoom->layers ? ActiveRoom->layers->head : nullptr; l; l = l->next)
            for (CLayerElement* e = l->elementsHead; e; e = e->next)
                naming += e->kind == LAYER_ELEMENT_PARTICLES && static_cast<CParticleElement*>(e)->systemId == system;
        const double layerId = row.layerId == EFFECTS ? layers.effects.Real()
                               : row.layerId == OVER  ? layers.over.Real()
                                                      : -1.0;
        EXPECT_EQ(Call("part_system_get_layer", {system}).Real(), layerId);
        if (row.lies == ON_NONE) {
            EXPECT_EQ(naming, 0);
            EXPECT_EQ(s->layerElementId, -1);
            EXPECT_EQ(LayerVertices(), 0u);
            return;
        }
        EXPECT_EQ(naming, 1);
        CRoomLayer* on = nullptr;
        const CLayerElement* element = Layer_FindElement(ActiveRoom, s->layerElementId, &on);
        ASSERT_NE(element, nullptr);
        ASSERT_EQ(element->kind, LAYER_ELEMENT_PARTICLES);
        EXPECT_EQ(static_cast<const CParticleElement*>(element)->systemId, system);
        ASSERT_NE(on, nullptr);
        EXPECT_EQ(Layer_FindById(ActiveRoom, on->id), on);
        if (row.lies == ON_ITS_LAYER) {
            EXPECT_EQ(on->id, int32_t(layerId));
        } else {
            EXPECT_TRUE(on->dynamic);
            EXPECT_EQ(on->depth, row.depth);
        }
        EXPECT_EQ(LayerVertices(), 6u);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        play(row);
    }
}

// A load deletes the kept rooms it replaces, running the Clean Up event of
// their instances; one that writes a save into the buffer being loaded, or
// deletes it, changes nothing of what is loaded (mend: the state is read from
// a copy; read from the buffer, the save wrote over the rest of the state and
// the rooms were read from what it wrote, a played room that did not exist).
// The buffer it deletes stays deleted: one the event makes in its slot is the
// event's own, at the position it was made with, and no file load frees it as
// its temporary buffer (mend: the load set that buffer's position, and a file
// load freed it). A file load the event asks is applied as the next step
// starts (mend: the load freed that one's buffer as its own temporary buffer,
// and the asked load found none; its own was left behind, a buffer nobody made).
TEST_F(GameSaveLayersTest, ACleanUpThatWritesIntoOrDeletesTheBufferBeingLoadedLeavesTheLoadWhole)
{
    struct Row {
        const char* name;
        bool fromFile;  // game_load of a saved file, else game_load_buffer
        // What the Clean Up does with the buffer being loaded (its index).
        std::function<void(CInstance* self, int32_t buffer)> act;
        // The buffers the game holds after the step that loads, then after the next.
        std::vector<int32_t> held, heldNext;
        bool loadsAgain;  // the next step loads the file again
        bool remade = false;  // the buffer the Clean Up made is in the loaded one's slot
    };
    constexpr int32_t made = 16;  // the size of the buffer the Clean Up makes
    const auto remake = [](CInstance* self, int32_t buffer) {
        Call("buffer_delete", {buffer}, self);
        EXPECT_EQ(Call("buffer_create", {made, BUFFER_GROW, 1}, self).Real(), buffer) << "in the deleted one's slot";
    };
    const Row rows[] = {
        {"game_save_buffer into it", false,
         [](CInstance* self, int32_t buffer) { Call("game_save_buffer", {buffer}, self); }, {0}, {0}, false},
        {"buffer_delete of it", false, [](CInstance* self, int32_t buffer) { Call("buffer_delete", {buffer}, self); },
         {}, {}, false},
        {"buffer_delete of it, then buffer_create", false, remake, {0}, {0}, false, true},
        {"a file load's, buffer_delete of it, then buffer_create", true, remake, {0}, {0}, false, true},
        {"a file load's, game_load of the file", true,
         [](CInstance* self, int32_t) { Call("game_load", {"clean_up.sav"}, self); }, {1}, {}, true},
    };
    const auto held = [] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < Buffer_Table.count; ++i)
            if (Buffer_Table.slots[i]) out.push_back(i);
        return out;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        // An obj_b asleep in room 1, kept, while room 0 is played.
        Room_Get(1)->persistent = true;
        Call("room_goto", {1});
        Run_FrameTick();
        ASSERT_EQ(ActiveRoomIndex, 1);
        const int32_t kept = int32_t(Call("instance_create_depth", {5, 5, 0, 1}).Real());
        Call("room_goto", {0});
        Run_FrameTick();
        ASSERT_EQ(ActiveRoomIndex, 0);
        Score = 5;
        ASSERT_TRUE(held().empty());
        int32_t buffer = 0;
        if (row.fromFile) {
            Call("game_save", {"clean_up.sav"});
        } else {
            ASSERT_EQ(Call("buffer_create", {1024, BUFFER_GROW, 1}).Real(), buffer);
            Call("game_save_buffer", {buffer});
        }
        bool cleanedUp = false;
        RunGame::Handlers()[CODE_B_CLEAN_UP] = [&](CInstance* self, CInstance*) {
            if (cleanedUp) return;
            cleanedUp = true;
            row.act(self, buffer);
        };
        Score = 9;
        if (row.fromFile) {
            Call("game_load", {"clean_up.sav"});
        } else {
            Call("buffer_seek", {buffer, 0, 0});
            Call("game_load_buffer", {buffer});
        }
        Run_FrameTick();
        EXPECT_TRUE(cleanedUp);
        ASSERT_NE(ActiveRoom, nullptr);
        EXPECT_EQ(ActiveRoomIndex, 0);
        EXPECT_EQ(Score, 5);
        EXPECT_NE(InstanceIdMap_Get().Find(100001), nullptr);
        ASSERT_NE(RoomCopies.items[1], nullptr) << "the kept room is back";
        bool back = false;
        for (const CInstance* i = RoomCopies.items[1]->activeHead; i; i = i->roomNext) back |= i->id == kept;
        EXPECT_TRUE(back) << "with its instance";
        EXPECT_EQ(held(), row.held);
        if (row.remade) {
            EXPECT_EQ(Call("buffer_get_size", {buffer}).Real(), made);
            EXPECT_EQ(Call("buffer_tell", {buffer}).Real(), 0) << "where it was made";
        }
        Score = 9;
        Run_FrameTick();
        RunGame::Handlers()[CODE_B_CLEAN_UP] = nullptr;
        EXPECT_EQ(Score, row.loadsAgain ? 5 : 9);
        EXPECT_EQ(held(), row.heldNext);
        EXPECT_EQ(console.text, "");
        console.text.clear();
    }
}

// A load leaves the registry's next camera id as it was and brings back
// every saved camera under its id, in the same session and in a new one whose
// next id is below the snapshot's ids. (Loaded rooms were made as copies of
// their resources, which cloned a camera per view: the clones took ids, and in
// a new session they took the saved cameras' own ids, destroying those.)
TEST_F(GameSaveLayersTest, ALoadKeepsTheSavedCamerasAndTheNextCameraId)
{
    for (const bool newSession : {false, true}) {
        SCOPED_TRACE(newSession ? "in a new session" : "in the same session");
        for (int32_t i = 0; i < 10; ++i) Call("camera_create_view", {0, 0, 100 + i, 50});
        const std::string saved = Cameras();
        Call("game_save", {"cameras.sav"});
        if (newSession) Restart();
        const int32_t before = int32_t(Call("camera_create").Real());
        Call("camera_destroy", {before});
        Call("game_load", {"cameras.sav"});
        GameLoad_ProcessQueued();
        EXPECT_EQ(console.text, "");
        console.text.clear();
        EXPECT_EQ(Cameras(), saved);
        EXPECT_EQ(int32_t(Call("camera_create").Real()), before + 1);
    }
}

}  // namespace
