// Rooms at run time: persistent rooms kept with their instances, persistent
// instances carried between rooms, a game restart from a later room, and a
// room change asked for while a room starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runner/command_line.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/game_save.h"
#include "engine/world/run_commands.h"
#include "engine/world/variable_access.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/builtin_table_kept.h"
#include "tests/support/builtin_variables_kept.h"
#include "tests/support/room_state.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/test_game.h"

namespace {

enum Code : int32_t {
    CREATE = 1,
    ROOM_START = 2,
    ROOM_END = 3,
    GAME_START = 4,
    GAME_END = 5,
    STEP = 6,
    ROOM_CODE = 7,
    ROOM_CODE_B = 8,
    CLEAN_UP = 9,
    DESTROY = 10,
};

class RoomSwitchTest : public RunGameFixture<> {
protected:
    // The step of every row (it stands for the loop's, by name): the rooms'
    // invariants are checked after it, as after every built-in call.
    static int32_t Run_FrameTick()
    {
        const int32_t result = ::Run_FrameTick();
        ExpectRoomsHold("a step");
        return result;
    }

    static ObjectDescription Tracked(const char* name, bool persistent)
    {
        ObjectDescription o = RunGame::Object(
            name, {{0, 0, CREATE}, {7, 4, ROOM_START}, {7, 5, ROOM_END}, {7, 2, GAME_START}, {7, 3, GAME_END}, {3, 0, STEP},
                   {12, 0, CLEAN_UP}, {1, 0, DESTROY}});
        o.persistent = persistent;
        return o;
    }

    // Steps move every instance one pixel to the right.
    static void MoveOnStep()
    {
        RunGame::Handlers()[STEP] = [](CInstance* self, CInstance*) { self->SetPosition(self->x + 1, self->y); };
    }

    static void Goto(int32_t room)
    {
        RunCmd_GotoRoom(room);
        Run_FrameTick();
        ASSERT_EQ(ActiveRoomIndex, room);
    }

    // A built-in by name, as compiled code calls it.
    static Val Builtin(const char* name, const std::vector<Val>& args, CInstance* self = nullptr)
    {
        if (Code_Function_Find("room_assign") < 0) Resource_RegisterBuiltins();
        if (Code_Function_Find("instance_number") < 0) Game_RegisterBuiltins();
        if (Code_Function_Find("buffer_create") < 0) Buffer_Manager_Register();
        const Val result = Builtins_CallNamed(self, self, name, args.data(), args.size());
        ExpectRoomsHold(name);
        return result;
    }

    // room0, kept, holds 100001 of obj_a and 100002 of obj_b; room1 none.
    // With layers, each is alone on a layer: 7, and 8 at depth 10. A crowd
    // adds 100003 and 100004 of obj_a, on layer 8 beside 100002. Layers mode
    // off, the rooms have their layers all the same.
    static ArchiveDescription KeptRoomGame(bool layers, bool persistentB = false, bool crowd = false,
                                           bool layersMode = true)
    {
        RoomDescription kept = RunGame::Room("room0", {RunGame::Placed(0, 100001), RunGame::Placed(1, 100002)});
        if (crowd) kept.instances.insert(kept.instances.end(), {RunGame::Placed(0, 100003), RunGame::Placed(0, 100004)});
        kept.persistent = true;
        RoomDescription away = RunGame::Room("room1");
        if (layers) {
            RoomLayerDescription first, second;
            first.name = "first";
            first.id = 7;
            first.instanceIds = {100001};
            second.name = "second";
            second.id = 8;
            second.depth = 10;
            second.instanceIds = {100002};
            if (crowd) second.instanceIds.insert(second.instanceIds.end(), {100003, 100004});
            kept.layers = {first, second};
            kept.flags = away.flags = 2u << 16;
        }
        ArchiveDescription game =
            RunGame::Game({Tracked("obj_a", false), Tracked("obj_b", persistentB)}, {kept, away});
        if (layers) {
            if (layersMode) game.header.major = 2;
            game.header.lastInstanceId = 100010;
        }
        return game;
    }
    // After the load of a KeptRoomGame: the layers' built-ins and their room
    // services, which the load reset.
    static void AfterLoad()
    {
        if (Code_Function_Find("instance_activate_layer") < 0) Layers_RegisterBuiltins();
        Layers_InstallServices();
    }
    // 100002 deactivated, with its layer or by id.
    static void Sleep(bool byLayer)
    {
        if (byLayer) Builtin("instance_deactivate_layer", {8});
        else Builtin("instance_deactivate_object", {100002});
    }

    static int32_t CountWithId(int32_t id)
    {
        int32_t n = 0;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) n += i->id == id;
        return n;
    }
};

TEST_F(RoomSwitchTest, APersistentRoomIsEnteredAgainAsItWasLeft)
{
    RoomDescription kept = RunGame::Room("room0", {RunGame::Placed(0, 100001, 10, 10)}, ROOM_CODE);
    kept.persistent = true;
    ArchiveDescription game = RunGame::Game({Tracked("obj_a", false)}, {kept, RunGame::Room("room1")});
    MoveOnStep();
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    Run_FrameTick();
    Goto(1);
    EXPECT_EQ(InstanceIdMap_Get().Find(100001), nullptr);  // asleep in the kept copy
    Goto(0);
    CInstance* back = InstanceIdMap_Get().Find(100001);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 11.0f);
    EXPECT_EQ(RunGame::CallsOf(CREATE).size(), 1u);
    EXPECT_EQ(RunGame::CallsOf(ROOM_CODE).size(), 1u);
    EXPECT_EQ(RunGame::CallsOf(ROOM_START).size(), 2u);
    Run_FrameTick();
    EXPECT_EQ(back->x, 12.0f);  // in its object's lists again: it steps
}

// With script objects, the collector that runs every step while another
// room is played keeps the kept room's instances, awake and asleep: they are
// no root of the played room, and freeing them left the kept copy holding
// freed instances (the game crashed on coming back, loading or ending).
TEST_F(RoomSwitchTest, AKeptRoomsInstancesOutliveTheCollectorWhileAnotherRoomIsPlayed)
{
    RoomDescription kept = RunGame::Room("room0", {RunGame::Placed(0, 100001, 10, 10), RunGame::Placed(1, 100002)});
    kept.persistent = true;
    ArchiveDescription game =
        RunGame::Game({Tracked("obj_a", false), Tracked("obj_b", false)}, {kept, RunGame::Room("room1")});
    MoveOnStep();
    ASSERT_TRUE(RunGame::Load(game));
    ScriptObjectMode = true;
    Run_Start();
    if (Code_Function_Find("instance_deactivate_object") < 0) Game_RegisterBuiltins();
    Builtin("instance_deactivate_object", {1});
    Run_FrameTick();
    Goto(1);
    for (int i = 0; i < 3; ++i) Run_FrameTick();
    for (CRoomData* room : {RoomCopies.items[0]})
        for (CInstance* head : {room->activeHead, room->deactivatedHead}) {
            ASSERT_NE(head, nullptr);
            EXPECT_GE(head->liveSlot, 0) << head->id;
        }
    Goto(0);
    CInstance* back = InstanceIdMap_Get().Find(100001);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 11.0f);
    Run_FrameTick();
    EXPECT_EQ(back->x, 12.0f);
    ScriptObjectMode = false;
}

// An object change made by Room End reaches the lists while its instance
// still exists: nothing deferred is left pointing into the room that went.
TEST_F(RoomSwitchTest, ChangesMadeWhileLeavingAreAppliedBeforeTheRoomGoes)
{
    ArchiveDescription game = RunGame::Game({Tracked("obj_a", false), Tracked("obj_b", false)},
                                            {RunGame::Room("room0", {RunGame::Placed(0, 100001)}), RunGame::Room("room1")});
    RunGame::Handlers()[ROOM_END] = [](CInstance* self, CInstance*) { self->ChangeObject(1); };
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    Run_FrameTick();
    Goto(1);
    EXPECT_EQ(DeferredObjectChangeList.count, 0);
    EXPECT_EQ(DeferredDepthList.count, 0);
    Run_FrameTick();
}

// Placed in room 0, which is not persistent: coming back (or restarting the
// room) makes the placed instance again, and the carried one wins. With
// layers it stays on the layer it was placed on, the one element there
// pointing at it: destroyed, it leaves nothing on the layer, and a save and
// load finds it there again. (The carried copy's layer id, cleared when the
// room was left, was copied over the binding the room start had made: on
// its layer with no layer id, the instance could not leave it, and the
// element pointed at the freed instance after its destruction or a load.)
// Its instance_copy sits on its layer beside it, and leaves nothing when it
// is destroyed or goes with its room at a load. (Its creation put it on a
// new layer of its object's depth, and its original's layer id was copied
// over that binding: its element stayed there once it was destroyed, and
// the room start or the load after it read the freed copy through it.)
// One whose Create set its depth (a controller drawn over the rest) comes
// back where that depth puts it: on a layer of that depth, ahead of a
// neighbour placed before it in the room's list, and so through a save and
// load. (The carried depth was copied over the instance made again, which
// stayed on its placement layer and in that layer's place in the list;
// loaded, it took that layer's depth.)
TEST_F(RoomSwitchTest, APersistentInstanceTravelsAndIsNotMadeTwice)
{
    enum class Leave { TRIP, RESTART };
    enum class Then { NOTHING, DESTROY, SAVE_AND_LOAD };
    // An instance_copy(1) of it at the start, or in room1 on its first trip.
    enum class Copy { NONE, DESTROYED, KEPT, AWAY };
    struct Row {
        const char* name;
        bool layers;
        std::vector<Leave> leaves;
        std::vector<float> xs;  // its x after each leave: the carried one's
        Then then = Then::NOTHING;
        Copy copy = Copy::NONE;
        // Set in its Create when not 0; the room then places a neighbour at
        // depth 0 (on layer 7) before it.
        float depth = 0;
        // Put on the room's second layer (9, at depth 5) once started: it
        // stays there, as the one element there. (It came back on layer 7,
        // out of reach of layer 9's showing, deactivation and destruction.)
        bool moved = false;
    };
    const Row rows[] = {
        {"a trip, then room_restart", false, {Leave::TRIP, Leave::RESTART}, {12, 12}},
        {"layers: a trip, then destroyed", true, {Leave::TRIP}, {12}, Then::DESTROY},
        {"layers: room_restart, then destroyed", true, {Leave::RESTART}, {11}, Then::DESTROY},
        {"layers: a trip, then saved and loaded", true, {Leave::TRIP}, {12}, Then::SAVE_AND_LOAD},
        {"layers: room_restart, then saved and loaded", true, {Leave::RESTART}, {11}, Then::SAVE_AND_LOAD},
        {"layers: copied, the copy destroyed, then room_restart", true, {Leave::RESTART}, {12}, Then::DESTROY,
         Copy::DESTROYED},
        {"layers: copied, then saved and loaded", true, {}, {}, Then::SAVE_AND_LOAD, Copy::KEPT},
        {"its depth set, a trip, then destroyed", false, {Leave::TRIP}, {12}, Then::DESTROY, Copy::NONE, -100},
        {"layers: its depth set, a trip, then saved and loaded", true, {Leave::TRIP}, {12}, Then::SAVE_AND_LOAD,
         Copy::NONE, -100},
        {"layers: its depth set, room_restart, then saved and loaded", true, {Leave::RESTART}, {11},
         Then::SAVE_AND_LOAD, Copy::NONE, -100},
        {"layers: put on another of its room's layers, a trip, then destroyed", true, {Leave::TRIP}, {12},
         Then::DESTROY, Copy::NONE, 0, true},
        {"layers: put on another of its room's layers, room_restart and a trip, then saved and loaded", true,
         {Leave::RESTART, Leave::TRIP}, {11, 12}, Then::SAVE_AND_LOAD, Copy::NONE, 0, true},
        // Its copy made where its layer is not is as one made beside it: both
        // come back on the layer it was on.
        {"layers: put on another of its room's layers, copied on a trip, then destroyed", true, {Leave::TRIP}, {12},
         Then::DESTROY, Copy::AWAY, 0, true},
    };
    BuiltinTableKept builtins;  // the layers' built-ins, and a game with layers has no instance_create
    // The built-in variables, which a Create sets by name as compiled code does.
    BuiltinVariablesKept variables;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool neighbour = row.depth != 0;
        RoomDescription home = RunGame::Room("room0", {RunGame::Placed(0, 100001, 10, 0)});
        if (neighbour) home.instances.insert(home.instances.begin(), RunGame::Placed(1, 100002));
        RoomDescription away = RunGame::Room("room1");
        if (row.layers) {
            RoomLayerDescription first;
            first.name = "first";
            first.id = 7;
            first.instanceIds = {100001};
            if (neighbour) first.instanceIds.push_back(100002);
            home.layers = {first};
            if (row.moved) {
                RoomLayerDescription second;
                second.name = "second";
                second.id = 9;
                second.depth = 5;
                home.layers.push_back(second);
            }
            home.flags = away.flags = 2u << 16;
        }
        ArchiveDescription game = RunGame::Game({Tracked("obj_p", true), Tracked("obj_n", false)}, {home, away});
        if (row.layers) {
            game.header.major = 2;
            game.header.lastInstanceId = 100010;
        }
        MoveOnStep();
        if (neighbour)
            RunGame::Handlers()[CREATE] = [depth = row.depth](CInstance* self, CInstance*) {
                if (self->id == 100001) Variable_SetBuiltinReal(self, BuiltinVariable_Find("depth"), depth);
            };
        ASSERT_TRUE(RunGame::Load(game));
        ASSERT_EQ(LayersMode, row.layers);
        AfterLoad();
        GameSave_InstallServices();
        // On layer 7 as the one element there (its copy beside it, when kept),
        // found by the layer built-ins; the room has no other layer. With its
        // depth set: alone on a dynamic layer of that depth, layer 7 holding
        // the neighbour; and ahead of the neighbour in the room's list (drawn
        // over it without layers, its events run first).
        int32_t copy = -1;
        const int32_t itsLayer = row.moved ? 9 : 7;
        const std::vector<int32_t> allLayers = row.moved ? std::vector<int32_t>{7, 9} : std::vector<int32_t>{7};
        const auto onItsLayer = [&](const char* when) {
            SCOPED_TRACE(when);
            CInstance* ours = InstanceIdMap_Get().Find(100001);
            ASSERT_NE(ours, nullptr);
            if (neighbour) {
                EXPECT_EQ(Variable_GetBuiltinReal(ours, BuiltinVariable_Find("depth")), row.depth);
                EXPECT_EQ(ActiveRoom->activeHead, ours);
            }
            if (!row.layers) return;
            if (neighbour) {
                const int32_t layer = Layer_GetInstanceLayerId(ActiveRoom, 100001);
                EXPECT_NE(layer, 7);
                EXPECT_EQ(ours->layerId, layer);
                EXPECT_EQ(Builtin("layer_get_depth", {layer}).Real(), row.depth);
                EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {layer})).size(), 1u);
                EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {7})).size(), 1u);
                EXPECT_EQ(Builtin("layer_has_instance", {7, 100002}).Real(), 1.0);
                EXPECT_EQ(Reals(Builtin("layer_get_all", {})), std::vector<int32_t>{7});  // the dynamic one unlisted
                return;
            }
            for (int32_t id : {100001, copy}) {
                if (id == -1) continue;
                CInstance* p = InstanceIdMap_Get().Find(id);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->layerId, itsLayer);
                EXPECT_EQ(Builtin("layer_has_instance", {itsLayer, id}).Real(), 1.0);
            }
            EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {itsLayer})).size(), copy == -1 ? 1u : 2u);
            if (row.moved) {
                EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {7})).size(), 0u);
            }
            EXPECT_EQ(Reals(Builtin("layer_get_all", {})), allLayers);
        };
        Run_Start();
        Run_FrameTick();
        if (row.moved) Variable_SetBuiltinReal(InstanceIdMap_Get().Find(100001), BuiltinVariable_Find("layer"), 9);
        onItsLayer("at the start");
        if (row.copy != Copy::NONE && row.copy != Copy::AWAY) {
            copy = int32_t(Builtin("instance_copy", {1}, InstanceIdMap_Get().Find(100001)).Real());
            ASSERT_GT(copy, 100001);
            onItsLayer("copied");
            if (row.copy == Copy::DESTROYED) {
                Builtin("instance_destroy", {copy});
                copy = -1;
                Run_FrameTick();
                onItsLayer("the copy destroyed");
            }
        }
        for (size_t k = 0; k < row.leaves.size(); ++k) {
            if (row.leaves[k] == Leave::TRIP) {
                Goto(1);
                EXPECT_EQ(CountWithId(100001), 1);
                if (row.copy == Copy::AWAY && k == 0) {
                    copy = int32_t(Builtin("instance_copy", {1}, InstanceIdMap_Get().Find(100001)).Real());
                    ASSERT_GT(copy, 100001);
                }
                Run_FrameTick();
                Goto(0);
            } else {
                RunCmd_RestartRoom();
                Run_FrameTick();
            }
            EXPECT_EQ(CountWithId(100001), 1);
            ASSERT_NE(InstanceIdMap_Get().Find(100001), nullptr);
            EXPECT_EQ(InstanceIdMap_Get().Find(100001)->x, row.xs[k]);
            if (neighbour) Run_FrameTick();  // the room's list takes the depth changes of the return
            onItsLayer("after the return");
        }
        // Its own events and its copy's, not the neighbour's.
        const auto callsOfOurs = [](int32_t code) {
            size_t n = 0;
            for (const RunGameCall& c : RunGame::CallsOf(code)) n += c.self != 100002;
            return n;
        };
        EXPECT_EQ(callsOfOurs(CREATE), row.copy == Copy::NONE ? 1u : 2u);
        size_t starts = 1;  // the game's first
        for (Leave leave : row.leaves) starts += leave == Leave::TRIP ? 2 : 1;
        if (row.copy == Copy::AWAY) starts += 1;  // its copy's, back
        EXPECT_EQ(callsOfOurs(ROOM_START), starts);
        EXPECT_EQ(Object_FamilyCount(Object_Get(0)), copy == -1 ? 1 : 2);
        if (row.then == Then::SAVE_AND_LOAD) {
            const Val buffer = Builtin("buffer_create", {1024, BUFFER_GROW, 1});
            Builtin("game_save_buffer", {buffer});
            Builtin("buffer_seek", {buffer, 0, 0});
            Builtin("game_load_buffer", {buffer});
            Run_FrameTick();
            EXPECT_EQ(CountWithId(100001), 1);
            onItsLayer("after the load");
            Builtin("buffer_delete", {buffer});
        }
        if (row.then != Then::NOTHING) {
            Builtin("instance_destroy", {100001});
            if (copy != -1) Builtin("instance_destroy", {copy});
            Run_FrameTick();
            EXPECT_EQ(Builtin("instance_number", {0}).Real(), 0.0);
            if (row.layers) {
                // The neighbour's element alone is left, and no other layer.
                EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {7})).size(), neighbour ? 1u : 0u);
                EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {itsLayer})).size(), neighbour ? 1u : 0u);
                EXPECT_EQ(Reals(Builtin("layer_get_all", {})), allLayers);
            }
        }
        GameLoad_Reset();
        RunGame::Unload();
    }
}

TEST_F(RoomSwitchTest, APersistentInstanceLeavesAPersistentRoomForGood)
{
    RoomDescription kept = RunGame::Room("room0", {RunGame::Placed(0, 100001), RunGame::Placed(1, 100002)});
    kept.persistent = true;
    ArchiveDescription game = RunGame::Game({Tracked("obj_p", true), Tracked("obj_n", false)}, {kept, RunGame::Room("room1")});
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    Goto(1);
    EXPECT_EQ(CountWithId(100001), 1);
    Goto(0);
    EXPECT_EQ(CountWithId(100001), 1);
    EXPECT_EQ(CountWithId(100002), 1);
    EXPECT_EQ(ActiveRoom->activeCount, 2);
}

TEST_F(RoomSwitchTest, GameRestartFromALaterRoom)
{
    ArchiveDescription game = RunGame::Game({Tracked("obj_a", false)},
                                            {RunGame::Room("room0", {RunGame::Placed(0, 100001)}), RunGame::Room("room1"),
                                             RunGame::Room("room2", {RunGame::Placed(0, 100003)})});
    std::vector<int32_t> roomsOfEnd;
    RunGame::Handlers()[GAME_END] = [&](CInstance*, CInstance*) { roomsOfEnd.push_back(ActiveRoomIndex); };
    RunGame::Handlers()[ROOM_END] = RunGame::Handlers()[GAME_END];
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    Goto(2);
    roomsOfEnd.clear();
    RunGame::Calls().clear();
    RunCmd_RestartGame();
    Run_FrameTick();
    EXPECT_EQ(roomsOfEnd, (std::vector<int32_t>{2, 2}));
    std::vector<RunGameCall> order;
    for (const RunGameCall& c : RunGame::Calls())
        if (c.code == ROOM_END || c.code == GAME_END || c.code == GAME_START) order.push_back(c);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].code, ROOM_END);
    EXPECT_EQ(order[1].code, GAME_END);
    EXPECT_EQ(order[2].code, GAME_START);
    EXPECT_EQ(order[2].self, 100001);
    EXPECT_EQ(ActiveRoomIndex, 0);
    for (int32_t i = 1; i < RoomCopies.count; ++i) EXPECT_EQ(RoomCopies.items[i], nullptr);
}

TEST_F(RoomSwitchTest, ARoomCodeThatChangesRoomSkipsRoomStart)
{
    // The first room's code asks for room 1: the game begins there at once.
    ArchiveDescription game = RunGame::Game(
        {Tracked("obj_a", false)},
        {RunGame::Room("room0", {RunGame::Placed(0, 100001)}, ROOM_CODE), RunGame::Room("room1", {RunGame::Placed(0, 100002)}),
         RunGame::Room("room2", {RunGame::Placed(0, 100003)}, ROOM_CODE_B)});
    RunGame::Handlers()[ROOM_CODE] = [](CInstance*, CInstance*) { RunCmd_GotoRoom(1); };
    RunGame::Handlers()[ROOM_CODE_B] = [](CInstance*, CInstance*) { RunCmd_GotoRoom(0); };
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    EXPECT_EQ(ActiveRoomIndex, 1);
    std::vector<RunGameCall> starts = RunGame::CallsOf(ROOM_START);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].self, 100002);
    EXPECT_EQ(RunGame::CallsOf(GAME_START).size(), 1u);  // the first room's instance had it

    // A later room's code: the switch waits for the end of the next tick,
    // whose step stops after its first stage.
    Goto(2);
    EXPECT_EQ(PendingRoomCode, 0);
    RunGame::Calls().clear();
    Run_FrameTick();
    EXPECT_EQ(ActiveRoomIndex, 0);
    EXPECT_TRUE(RunGame::CallsOf(STEP).empty());
    EXPECT_TRUE(RunGame::CallsOf(ROOM_START).empty());  // room 0's code asked for room 1 again
    EXPECT_EQ(PendingRoomCode, 1);
}

// A game whose room order is empty begins in room 0 rather than before the
// table of rooms.
TEST_F(RoomSwitchTest, AnEmptyRoomOrderBeginsInRoomZero)
{
    ArchiveDescription game = RunGame::Game({Tracked("obj_a", false)}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
    game.header.roomOrder.clear();
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    EXPECT_EQ(ActiveRoomIndex, 0);
    EXPECT_EQ(RunGame::CallsOf(CREATE).size(), 1u);
    Run_FrameTick();
    EXPECT_EQ(ActiveRoomIndex, 0);
}

// room_assign makes a room of the table a copy of another, entered as that
// one is: its placed instances appear when it is entered, each once. (The
// copy made them at once, in a room nobody plays: a second instance 100001
// stood in its object's lists beside the running room's, was copied beside
// the one made again on entering the room, and the game's end deleted it
// twice.)
TEST_F(RoomSwitchTest, AnAssignedRoomMakesItsInstancesOnceWhenEntered)
{
    RoomDescription placed = RunGame::Room("room0", {RunGame::Placed(0, 100001, 10, 10)});
    ASSERT_TRUE(RunGame::Load(RunGame::Game({Tracked("obj_a", false)}, {placed, RunGame::Room("room1")})));
    Run_Start();
    Run_FrameTick();
    Builtin("room_assign", {1, 0});
    EXPECT_EQ(Builtin("instance_number", {0}).Real(), 1.0);
    Goto(1);
    EXPECT_EQ(CountWithId(100001), 1);
    EXPECT_EQ(Builtin("instance_number", {0}).Real(), 1.0);
    EXPECT_EQ(RunGame::CallsOf(CREATE).size(), 2u);  // once in each room entered
}

// A kept room's deactivated instance sleeps out of the id map with the room
// and is found by id again when the room is entered. (Left in the map,
// instance_activate_object by id from another room cleared its flag while it
// stayed on the room's deactivated list: back in its room it never stepped or
// counted again, and instance_activate_all passed it over.) So does one that
// instance_deactivate_layer flagged, which stays on the room's active list,
// and a persistent one, which is not carried out. (The flagged one stayed in
// the id map and its object's lists: woken by id from another room it was
// counted there, and the entry added it to them a second time, so that it
// stepped twice and was counted twice.)
TEST_F(RoomSwitchTest, AKeptRoomsDeactivatedInstanceSleepsOutOfTheIdMap)
{
    struct Row {
        const char* name;
        bool wokenByIdAway;  // instance_activate_object(100002) in room 1
        const char* homeCall;
        std::vector<Val> homeArgs;
        bool byLayer = false;     // a game with layers, 100002 alone on layer 8, deactivated with it
        bool persistent = false;  // 100002 is persistent
    };
    const Row rows[] = {
        {"woken by id from another room, then all at home", true, "instance_activate_all", {}},
        {"woken by id at home", false, "instance_activate_object", {100002}},
        {"woken by id from another room, then by id at home", true, "instance_activate_object", {100002}},
        {"persistent, woken by id from another room, then all at home", true, "instance_activate_all", {}, false,
         true},
        {"by its layer, woken by id from another room, then by its layer at home", true, "instance_activate_layer",
         {8}, true},
        {"by its layer, woken by id at home", false, "instance_activate_object", {100002}, true},
        {"by its layer, woken by id from another room, then all at home", true, "instance_activate_all", {}, true},
        {"by its layer, persistent, woken by id from another room, then by its layer at home", true,
         "instance_activate_layer", {8}, true, true},
    };
    BuiltinTableKept builtins;  // the layers' built-ins, and a game with layers has no instance_create
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MoveOnStep();
        ASSERT_TRUE(RunGame::Load(KeptRoomGame(row.byLayer, row.persistent)));
        ASSERT_EQ(LayersMode, row.byLayer);
        AfterLoad();
        Run_Start();
        CInstance* sleeper = InstanceIdMap_Get().Find(100002);
        ASSERT_NE(sleeper, nullptr);
        Sleep(row.byLayer);
        Run_FrameTick();
        Builtin("room_goto", {1});
        Run_FrameTick();
        ASSERT_EQ(ActiveRoomIndex, 1);
        if (row.wokenByIdAway) Builtin("instance_activate_object", {100002});
        Run_FrameTick();
        EXPECT_EQ(Builtin("instance_number", {1}).Real(), 0.0);  // none in this room
        Builtin("room_goto", {0});
        Run_FrameTick();
        ASSERT_EQ(ActiveRoomIndex, 0);
        EXPECT_EQ(Builtin("instance_number", {1}).Real(), 0.0);  // still asleep
        Builtin(row.homeCall, row.homeArgs);
        Run_FrameTick();
        const float x = sleeper->x;
        Run_FrameTick();
        EXPECT_EQ(sleeper->x, x + 1.0f);  // it steps again
        EXPECT_EQ(Builtin("instance_number", {1}).Real(), 1.0);
        EXPECT_EQ(InstanceIdMap_Get().Find(100002), sleeper);
        RunGame::Unload();
    }
}

// A duplicate of a kept room whose instance sleeps there deactivated makes
// its own instance of that id, which gets the Create. (The Create, looked up
// by id, ran on the sleeper, and the new instance had none.) Also when its
// layer deactivated it, leaving it on the room's active list.
// A persistent one so made, carried back into the kept room, is the sleeper
// come back: one instance of the id there, awake, on its layer, which wakes
// whole with instance_activate_layer. (Asleep on the deactivated list, the
// sleeper was found by the id and woken beside the carried one, which found
// its layer's element bound to the sleeper and stayed on no layer. Asleep by
// its layer, the carried state woke it, but its element stayed among the
// sleepers' at the layer's tail, where instance_activate_layer met it first
// and woke none of the others.)
TEST_F(RoomSwitchTest, ADuplicateOfAKeptRoomCreatesItsOwnInstances)
{
    struct Row {
        const char* name;
        bool layers;
        bool byLayer;  // 100002 deactivated with its layer (and the crowd beside it), else by id
        bool carriedBack = false;  // persistent, back from the duplicate into the kept room
    };
    const Row rows[] = {
        {"deactivated by id", false, false},
        {"deactivated with its layer", true, true},
        {"deactivated by id, carried back", false, false, true},
        {"layers: deactivated by id, carried back", true, false, true},
        {"deactivated with its layer, carried back", true, true, true},
    };
    BuiltinTableKept builtins;  // the layers' built-ins, and a game with layers has no instance_create
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<CInstance*> createdOn;
        RunGame::Handlers()[CREATE] = [&](CInstance* self, CInstance*) { createdOn.push_back(self); };
        ASSERT_TRUE(RunGame::Load(KeptRoomGame(row.layers, row.carriedBack, true)));
        AfterLoad();
        Run_Start();
        ConsoleCapture console;  // what the layers say from here on
        CInstance* sleeper = InstanceIdMap_Get().Find(100002);
        Sleep(row.byLayer);
        Run_FrameTick();
        ASSERT_EQ(Builtin("instance_number", {0}).Real(), row.byLayer ? 1.0 : 3.0);
        Builtin("room_goto", {1});
        Run_FrameTick();
        const int32_t duplicate = int32_t(Builtin("room_duplicate", {0}).Real());
        Builtin("room_goto", {duplicate});
        createdOn.clear();
        Run_FrameTick();
        ASSERT_EQ(ActiveRoomIndex, duplicate);
        CInstance* made = InstanceIdMap_Get().Find(100002);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, sleeper);
        EXPECT_EQ(CountWithId(100002), 1);
        EXPECT_EQ(std::count(createdOn.begin(), createdOn.end(), made), 1);
        EXPECT_EQ(std::count(createdOn.begin(), createdOn.end(), sleeper), 0);
        EXPECT_EQ(Builtin("instance_number", {1}).Real(), 1.0);
        if (row.carriedBack) {
            made->SetPosition(50, 60);  // the carried state
            Builtin("room_goto", {0});
            Run_FrameTick();
            ASSERT_EQ(ActiveRoomIndex, 0);
            CInstance* back = InstanceIdMap_Get().Find(100002);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->x, 50.0f);
            EXPECT_EQ(Builtin("instance_exists", {100002}).Real(), 1.0);
            EXPECT_EQ(Builtin("instance_number", {1}).Real(), 1.0);
            EXPECT_EQ(CountWithId(100002), 1);
            int32_t asleep = 0;
            for (CInstance* i = ActiveRoom->deactivatedHead; i; i = i->roomNext) asleep += i->id == 100002;
            EXPECT_EQ(asleep, 0);
            if (row.layers) {
                EXPECT_EQ(Builtin("layer_has_instance", {8, 100002}).Real(), 1.0);
                EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {8})).size(), 3u);
            }
            // The crowd wakes with its layer; the id is one instance.
            if (row.byLayer) {
                Builtin("instance_activate_layer", {8});
                Run_FrameTick();
                EXPECT_EQ(Builtin("instance_number", {0}).Real(), 3.0);
            }
            Builtin("instance_activate_all", {});
            Run_FrameTick();
            EXPECT_EQ(Builtin("instance_number", {0}).Real(), 3.0);
            EXPECT_EQ(Builtin("instance_number", {1}).Real(), 1.0);
            EXPECT_EQ(CountWithId(100002), 1);
            Builtin("instance_destroy", {100002});
            Run_FrameTick();
            EXPECT_EQ(Builtin("instance_exists", {100002}).Real(), 0.0);
            EXPECT_EQ(Builtin("instance_number", {1}).Real(), 0.0);
            if (row.layers) {
                EXPECT_EQ(Reals(Builtin("layer_get_all_elements", {8})).size(), 2u);
            }
        }
        EXPECT_EQ(console.Runner(), "");
        RunGame::Unload();
    }
}

// A kept room's layers hold one element for each instance that lives in the
// room or will come back to it, bound to it while the room is played, and
// no dynamic layer empty; its persistent instances come back on the layer
// they were on. (The rooms' invariants are checked after every step and
// built-in call of these rows, and what each row says is asked of the layer
// built-ins.) Instances destroyed in their own Room End left their elements
// there, bound to nothing, one more at every visit for one made at each Room
// Start; one made on a layer in Room End came back on a new dynamic layer,
// and its copy, made there, on one of its depth, not on its original's; a
// persistent instance back at a new depth each time left the dynamic layers
// of its old depths there, empty; a persistent instance of the room put on
// another of its layers came back on a new dynamic one. At the game's end a
// persistent instance asleep has no Clean Up, which goes to each awake one:
// one its layer put to sleep had it, as one woken in Room End by its layer
// did while one woken by object had not.
TEST_F(RoomSwitchTest, AKeptRoomsLayersHoldAnElementForEachOfItsInstancesAndNoMore)
{
    enum class Leave { TRIP, RESTART, GAME_END };
    struct Row {
        const char* name;
        bool persistentB;
        std::vector<Leave> leaves;
        RunGame::Handler roomStart = nullptr, roomEnd = nullptr;
        std::function<void()> atStart = nullptr;      // in room0 once started, outside any event
        std::function<void(int32_t)> away = nullptr;  // in room1 on trip k
        std::function<void()> back = nullptr;         // after the leaves
        RunGame::Handler destroy = nullptr;
        bool layersMode = true;                       // else the rooms have layers, the game's mode not
    };
    int32_t made = -1;  // an instance a handler made
    bool once = true;
    const auto elementsOf = [](int32_t layer) { return Reals(Builtin("layer_get_all_elements", {layer})).size(); };
    const auto cleanUpsOf = [](int32_t id) {
        size_t n = 0;
        for (const RunGameCall& c : RunGame::CallsOf(CLEAN_UP)) n += c.self == id;
        return n;
    };
    const Row rows[] = {
        {"placed, destroyed in its own Room End", false, {Leave::TRIP, Leave::TRIP}, nullptr,
         [&](CInstance* self, CInstance*) {
             if (self->id == 100001) Builtin("instance_destroy", {}, self);
         },
         nullptr, nullptr,
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100001}).Real(), 0.0);
             EXPECT_EQ(elementsOf(7), 0u);
         }},
        {"made at each Room Start, destroyed in its own Room End", false, {Leave::TRIP, Leave::TRIP, Leave::TRIP},
         [&](CInstance* self, CInstance*) {
             if (self->id == 100002) made = int32_t(Builtin("instance_create_layer", {0, 0, "first", 0}, self).Real());
         },
         [&](CInstance* self, CInstance*) {
             if (self->id > 100010) Builtin("instance_destroy", {}, self);
         },
         nullptr, nullptr,
         [&] {
             EXPECT_EQ(Builtin("instance_number", {0}).Real(), 2.0);  // 100001 and the one made last
             EXPECT_EQ(elementsOf(7), 2u);
             EXPECT_EQ(Builtin("layer_has_instance", {7, made}).Real(), 1.0);
         }},
        {"persistent, destroyed in its own Room End", true, {Leave::TRIP}, nullptr,
         [&](CInstance* self, CInstance*) {
             if (self->id == 100002) Builtin("instance_destroy", {}, self);
         },
         nullptr, nullptr,
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100002}).Real(), 0.0);
             EXPECT_EQ(elementsOf(8), 0u);
         }},
        {"made on a layer in Room End", false, {Leave::TRIP}, nullptr,
         [&](CInstance* self, CInstance*) {
             if (self->id == 100001 && once) {
                 once = false;
                 made = int32_t(Builtin("instance_create_layer", {0, 0, "second", 0}, self).Real());
             }
         },
         nullptr, nullptr,
         [&] {
             EXPECT_EQ(Builtin("layer_has_instance", {8, made}).Real(), 1.0);
             EXPECT_EQ(elementsOf(8), 2u);
             EXPECT_EQ(Reals(Builtin("layer_get_id_at_depth", {0})), std::vector<int32_t>{7});  // no dynamic one
         }},
        {"copied in Room End", false, {Leave::TRIP}, nullptr,
         [&](CInstance* self, CInstance*) {
             if (self->id == 100001 && once) {
                 once = false;
                 made = int32_t(Builtin("instance_copy", {0}, self).Real());
             }
         },
         nullptr, nullptr,
         [&] {
             EXPECT_EQ(Builtin("layer_has_instance", {7, made}).Real(), 1.0);
             EXPECT_EQ(elementsOf(7), 2u);
             EXPECT_EQ(Reals(Builtin("layer_get_id_at_depth", {0})), std::vector<int32_t>{7});
         }},
        {"persistent, back at a new depth each time", true, {Leave::TRIP, Leave::TRIP}, nullptr, nullptr, nullptr,
         [&](int32_t k) {
             CInstance* traveller = InstanceIdMap_Get().Find(100002);
             ASSERT_NE(traveller, nullptr);
             Variable_SetBuiltinReal(traveller, BuiltinVariable_Find("depth"), 20 + 10 * k);
         },
         [&] {
             EXPECT_EQ(Reals(Builtin("layer_get_id_at_depth", {20})), std::vector<int32_t>{-1});
             const std::vector<int32_t> at30 = Reals(Builtin("layer_get_id_at_depth", {30}));
             ASSERT_EQ(at30.size(), 1u);
             EXPECT_EQ(at30[0], Layer_GetInstanceLayerId(ActiveRoom, 100002));
             EXPECT_EQ(elementsOf(8), 0u);
         }},
        {"persistent, put on another of its layers, room_restart", true, {Leave::RESTART}, nullptr, nullptr,
         [&] { Variable_SetBuiltinReal(InstanceIdMap_Get().Find(100002), BuiltinVariable_Find("layer"), 7); },
         nullptr,
         [&] {
             EXPECT_EQ(Builtin("layer_has_instance", {7, 100002}).Real(), 1.0);
             EXPECT_EQ(Variable_GetBuiltinReal(InstanceIdMap_Get().Find(100002), BuiltinVariable_Find("layer")), 7.0);
             EXPECT_EQ(elementsOf(7), 2u);
             EXPECT_EQ(elementsOf(8), 0u);
         }},
        {"persistent, put on another of its layers, a trip", true, {Leave::TRIP}, nullptr, nullptr,
         [&] { Variable_SetBuiltinReal(InstanceIdMap_Get().Find(100002), BuiltinVariable_Find("layer"), 7); },
         nullptr,
         [&] {
             EXPECT_EQ(Builtin("layer_has_instance", {7, 100002}).Real(), 1.0);
             EXPECT_EQ(elementsOf(7), 2u);
             EXPECT_EQ(elementsOf(8), 0u);
         }},
        {"persistent, destroyed in another room", true, {Leave::TRIP}, nullptr, nullptr, nullptr,
         [&](int32_t) { Builtin("instance_destroy", {100002}); },
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100002}).Real(), 0.0);
             EXPECT_EQ(elementsOf(8), 0u);
         }},
        {"persistent, asleep in a room not kept, which goes with it", true, {Leave::TRIP}, nullptr, nullptr, nullptr,
         [&](int32_t) { Builtin("instance_deactivate_object", {100002}); },
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100002}).Real(), 0.0);
             EXPECT_EQ(elementsOf(8), 0u);
         }},
        {"layers mode off: destroyed once the room is entered again", false, {Leave::TRIP}, nullptr, nullptr, nullptr,
         nullptr,
         [&] {
             Builtin("instance_destroy", {100001});
             Run_FrameTick();
             EXPECT_EQ(elementsOf(7), 0u);
         },
         nullptr, false},
        {"a Destroy event destroying its own layer, in layer_destroy", false, {}, nullptr, nullptr,
         [&] { Builtin("layer_destroy", {7}); }, nullptr,
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100001}).Real(), 0.0);
             EXPECT_EQ(Reals(Builtin("layer_get_all", {})), std::vector<int32_t>{8});
         },
         [&](CInstance* self, CInstance*) {
             if (self->id == 100001) Builtin("layer_destroy", {7}, self);
         }},
        {"a Destroy event destroying its own layer, in layer_destroy_instances", false, {}, nullptr, nullptr,
         [&] { Builtin("layer_destroy_instances", {7}); }, nullptr,
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100001}).Real(), 0.0);
             EXPECT_EQ(Reals(Builtin("layer_get_all", {})), std::vector<int32_t>{8});
         },
         [&](CInstance* self, CInstance*) {
             if (self->id == 100001) Builtin("layer_destroy", {7}, self);
         }},
        // Those made on the layer meanwhile stay: those on it when called go.
        // (The walk went on from the head, and took each one made too.)
        {"a Destroy event making an instance on its layer, in layer_destroy_instances", false, {}, nullptr, nullptr,
         [&] { Builtin("layer_destroy_instances", {7}); }, nullptr,
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100001}).Real(), 0.0);
             EXPECT_EQ(Builtin("instance_number", {0}).Real(), 1.0);
             EXPECT_EQ(Builtin("layer_has_instance", {7, made}).Real(), 1.0);
         },
         [&](CInstance* self, CInstance*) {
             if (self->object_index == 0 && made < 100020)
                 made = int32_t(Builtin("instance_create_layer", {0, 0, "first", 0}, self).Real());
         }},
        // Mend: the same for layer_destroy, whose layer goes: one made on it
        // meanwhile goes on a layer of its depth. (Destroying the layer's
        // elements from the head until none was left, it destroyed each one
        // made too, and played without end for a Destroy event that makes
        // one each time.)
        {"a Destroy event making an instance on its layer, in layer_destroy", false, {}, nullptr, nullptr,
         [&] { Builtin("layer_destroy", {7}); }, nullptr,
         [&] {
             EXPECT_EQ(Builtin("instance_exists", {100001}).Real(), 0.0);
             EXPECT_EQ(Builtin("instance_number", {0}).Real(), 1.0);
             EXPECT_EQ(Reals(Builtin("layer_get_all", {})), std::vector<int32_t>{8});
             const int32_t at = Layer_GetInstanceLayerId(ActiveRoom, made);
             EXPECT_NE(at, -1);
             EXPECT_EQ(Reals(Builtin("layer_get_id_at_depth", {0})), std::vector<int32_t>{at});
             EXPECT_EQ(Builtin("layer_has_instance", {at, made}).Real(), 1.0);
         },
         [&](CInstance* self, CInstance*) {
             if (self->object_index == 0 && made < 100020)
                 made = int32_t(Builtin("instance_create_layer", {0, 0, "first", 0}, self).Real());
         }},
        {"persistent, asleep by its layer at the game's end", true, {Leave::GAME_END}, nullptr, nullptr,
         [&] { Builtin("instance_deactivate_layer", {8}); }, nullptr,
         [&] { EXPECT_EQ(cleanUpsOf(100002), 0u); }},
        {"persistent, asleep by object at the game's end", true, {Leave::GAME_END}, nullptr, nullptr,
         [&] { Builtin("instance_deactivate_object", {100002}); }, nullptr,
         [&] { EXPECT_EQ(cleanUpsOf(100002), 0u); }},
        {"persistent, asleep by its layer, woken in Room End at the game's end", true, {Leave::GAME_END}, nullptr,
         [&](CInstance* self, CInstance*) {
             if (self->id == 100001) Builtin("instance_activate_layer", {8}, self);
         },
         [&] { Builtin("instance_deactivate_layer", {8}); }, nullptr,
         [&] { EXPECT_EQ(cleanUpsOf(100002), 1u); }},
        {"persistent, asleep by object, woken in Room End at the game's end", true, {Leave::GAME_END}, nullptr,
         [&](CInstance* self, CInstance*) {
             if (self->id == 100001) Builtin("instance_activate_object", {100002}, self);
         },
         [&] { Builtin("instance_deactivate_object", {100002}); }, nullptr,
         [&] { EXPECT_EQ(cleanUpsOf(100002), 1u); }},
    };
    BuiltinTableKept builtins;  // the layers' built-ins, and a game with layers has no instance_create
    BuiltinVariablesKept variables;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        made = -1;
        once = true;
        RunGame::Handlers()[ROOM_START] = row.roomStart;
        RunGame::Handlers()[ROOM_END] = row.roomEnd;
        RunGame::Handlers()[DESTROY] = row.destroy;
        // What the pools have handed out before the game: all else comes back.
        std::vector<int32_t> out;
        for (int32_t kind = 0; kind <= LAYER_ELEMENT_TILE; ++kind)
            out.push_back(Layer_PoolSize(kind) - Layer_PoolFree(kind));
        ASSERT_TRUE(RunGame::Load(KeptRoomGame(true, row.persistentB, false, row.layersMode)));
        AfterLoad();
        Run_Start();
        Run_FrameTick();
        if (row.atStart) row.atStart();
        Run_FrameTick();
        for (size_t k = 0; k < row.leaves.size(); ++k) {
            if (row.leaves[k] == Leave::TRIP) {
                Goto(1);
                if (row.away) row.away(int32_t(k));
                Run_FrameTick();
                Goto(0);
            } else if (row.leaves[k] == Leave::RESTART) {
                RunCmd_RestartRoom();
                Run_FrameTick();
            } else {
                RunGame::Calls().clear();
                Builtin("game_end", {});
                Run_FrameTick();
                ASSERT_FALSE(GameRunning);
                Run_FinishGame();  // as the main loop does when it ends
            }
        }
        row.back();
        RunGame::Unload();
        // Each layer and element given back once (one given back twice is
        // handed out twice).
        for (int32_t kind = 0; kind <= LAYER_ELEMENT_TILE; ++kind)
            EXPECT_EQ(Layer_PoolSize(kind) - Layer_PoolFree(kind), out[size_t(kind)]) << "pool " << kind;
    }
}

// Every instance's Room End and Game End run though an earlier one's asks
// for another room; the game still goes where it was going. (The code was
// cleared once: a room_goto in the first instance's event skipped that event
// of the others, and, ending the game, every Game End.)
TEST_F(RoomSwitchTest, LeavingEventsRunForEveryInstanceThoughOneChangesRoom)
{
    struct Row {
        const char* name;
        const char* leave;       // the built-in that leaves room 0
        std::vector<Val> leaveArgs;
        int32_t gotoIn;          // the event whose first caller calls room_goto(2)
        int32_t roomAfter;       // -1: the game has ended
        bool gameEnds;
    };
    const Row rows[] = {
        {"room_goto in Room End while going to room 1", "room_goto", {1}, ROOM_END, 1, false},
        {"room_goto in Room End while restarting", "game_restart", {}, ROOM_END, 0, true},
        {"room_goto in Game End while restarting", "game_restart", {}, GAME_END, 0, true},
        {"room_goto in Room End while ending", "game_end", {}, ROOM_END, -1, true},
        {"room_goto in Game End while ending", "game_end", {}, GAME_END, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveDescription game = RunGame::Game(
            {Tracked("obj_a", false)},
            {RunGame::Room("room0", {RunGame::Placed(0, 100001), RunGame::Placed(0, 100002)}), RunGame::Room("room1"),
             RunGame::Room("room2")});
        RunGame::Handlers()[row.gotoIn] = [](CInstance* self, CInstance*) {
            if (self->id == 100001) Builtin("room_goto", {2}, self);
        };
        ASSERT_TRUE(RunGame::Load(game));
        Run_Start();
        Run_FrameTick();
        RunGame::Calls().clear();
        Builtin(row.leave, row.leaveArgs);
        Run_FrameTick();
        if (row.roomAfter < 0) {
            ASSERT_FALSE(GameRunning);
            Run_FinishGame();  // as the main loop does when it ends
        } else {
            EXPECT_EQ(ActiveRoomIndex, row.roomAfter);
        }
        std::vector<int32_t> roomEnds, gameEnds;
        for (const RunGameCall& c : RunGame::CallsOf(ROOM_END)) roomEnds.push_back(c.self);
        for (const RunGameCall& c : RunGame::CallsOf(GAME_END)) gameEnds.push_back(c.self);
        EXPECT_EQ(roomEnds, (std::vector<int32_t>{100001, 100002}));
        EXPECT_EQ(gameEnds, row.gameEnds ? (std::vector<int32_t>{100001, 100002}) : std::vector<int32_t>{});
        RunGame::Unload();
    }
}

// An instance copied in its Destroy event as layer_destroy destroys its
// layer (taken off the layer first) goes where its depth puts it. Mend: the
// copy kept the layer its creation put it on, of its object's depth, with the
// original's depth: drawn at one depth, reading another. It keeps the depth
// copied: taken from a layer it shared with another of its object, it was
// placed anew, which set its depth to the layer's (10.5 read 10).
TEST_F(RoomSwitchTest, ACopyMadeAsItsOriginalsLayerIsDestroyedGoesWhereItsDepthPutsIt)
{
    const struct {
        const char* name;
        double depth;       // the original's, within its layer's
        bool shared;        // another of its object on the layer of its object's depth
    } rows[] = {
        {"alone on the layer its creation put it on", 10, false},
        {"on one it shares, the depth within the layer's", 10.5, true},
    };
    BuiltinVariablesKept variables;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(RunGame::Load(KeptRoomGame(true)));
        AfterLoad();
        Run_Start();
        Run_FrameTick();
        Variable_SetBuiltinReal(InstanceIdMap_Get().Find(100002), BuiltinVariable_Find("depth"), row.depth);
        ASSERT_EQ(Layer_GetInstanceLayerId(ActiveRoom, 100002), 8);
        if (row.shared) Builtin("instance_create_depth", {0, 0, 0, 1});
        int32_t copy = -1;
        RunGame::Handlers()[DESTROY] = [&](CInstance* self, CInstance*) {
            if (self->id == 100002) copy = int32_t(Builtin("instance_copy", {0}, self).Real());
        };
        Builtin("layer_destroy", {8});
        RunGame::Handlers()[DESTROY] = nullptr;
        CInstance* made = InstanceIdMap_Get().Find(copy);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->depth, float(row.depth));
        ASSERT_TRUE(made->onLayer);
        EXPECT_EQ(Builtin("layer_get_depth", {made->layerId}).Real(), 10.0);
        Run_FrameTick();
        RunGame::Unload();
    }
}

// A room_assign in an event a layer built-in runs, of the room that built-in
// works on (the target room), leaves the built-in a room to end its work in.
// Mend: the room replaced was deleted at once, and layer_destroy went on in
// it freed. It goes at the step's end.
TEST_F(RoomSwitchTest, ARoomAssignedInAnEventOfALayerBuiltInOnItLeavesItWhole)
{
    ASSERT_TRUE(RunGame::Load(KeptRoomGame(true)));
    AfterLoad();
    Run_Start();
    Run_FrameTick();
    // Room 1's resource gets a layer listing 100001, which room 0 plays.
    Builtin("layer_set_target_room", {1});
    const int32_t layer = int32_t(Builtin("layer_create", {0, "records"}).Real());
    Builtin("layer_add_instance", {layer, 100001});
    const CRoomData* before = Room_Get(1);
    bool assigned = false;
    RunGame::Handlers()[DESTROY] = [&](CInstance* self, CInstance*) {
        if (self->id != 100001) return;
        Builtin("room_assign", {1, 0});
        assigned = true;
    };
    // Its destroy destroys 100001, whose Destroy event replaces room 1.
    Builtin("layer_destroy", {layer});
    Builtin("layer_reset_target_room", {});
    RunGame::Handlers()[DESTROY] = nullptr;
    EXPECT_TRUE(assigned);
    EXPECT_NE(Room_Get(1), before);
    EXPECT_EQ(Builtin("instance_exists", {100001}).Real(), 0.0);
    Run_FrameTick();
    Goto(1);
}

}  // namespace
