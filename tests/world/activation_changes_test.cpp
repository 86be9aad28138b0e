// Changes of activation, object and depth wait in their lists until the lists
// are updated after a stage; meanwhile lookups by object read the first two,
// and an object change waits with the instance still in its former object's
// lists. These rows free the instance whose change waits, on each path a game
// has that frees instances before the update (room entry and leaving, the
// room's creation code, a game end or restart, a load), and check that the
// lookups after it, the room's lists and the objects' lists meet only live
// instances.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/builtins/game_builtins.h"
#include "engine/services/buffer_table.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/game_save.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/variable_access.h"
#include "engine/world/with.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/room_state.h"
#include "tests/support/run_game_fixture.h"

namespace {

// Objects: the controller (placed first), the HUD it keeps awake, and an
// object no instance has, whose lookups walk the whole activation list.
// An object change turns the controller into the last one.
enum Object : int32_t { CONTROLLER = 0, HUD = 1, NONE = 2, CHANGED = 3, OBJECT_COUNT };

enum Code : int32_t {
    C_CREATE = 1,
    C_DESTROY,
    C_GAME_START,
    C_ROOM_START,
    C_ROOM_END,
    H_GAME_START,
    H_ROOM_START,
    H_GAME_END,
    H_BEGIN_STEP,
    H_STEP,
    ROOM_CODE,
};

// Set while room 0's creation code runs: its caller, the room's stand-in
// instance, is in no room, and the room is still being entered, so the rooms'
// invariants describe no state it passes through (as inside an event).
int32_t roomCodeRunning = 0;

// Calls a built-in by name with self as the caller, as compiled code does;
// the rooms' invariants are checked after it, as after every step.
Val Script(CInstance* self, const char* name, std::initializer_list<Val> args = {})
{
    if (Code_Function_Find("instance_deactivate_all") < 0) Game_RegisterBuiltins();
    if (Code_Function_Find("buffer_create") < 0) Buffer_Manager_Register();
    Val result = Builtins_CallNamed(self, self, name, args);
    if (roomCodeRunning == 0) ExpectRoomsHold(name);
    return result;
}

// The step of every row (it stands for the loop's, by name).
int32_t Run_FrameTick()
{
    const int32_t result = ::Run_FrameTick();
    ExpectRoomsHold("a step");
    return result;
}

// Everything asleep but the caller and the HUD, as a pause does.
void PauseAllButTheHud(CInstance* self)
{
    Script(self, "instance_deactivate_all", {1});
    Script(self, "instance_activate_object", {int(HUD)});
}

// The played room's instances, both lists walked by their links, with the
// counts the room keeps and the list each instance records as holding it
// (what an object change reads instead of walking the lists); an entry of a
// deferred list or of an object's lists must be one of them.
::testing::AssertionResult ListsHoldOnlyLiveInstances()
{
    std::set<const CInstance*> live;
    if (ActiveRoom) {
        int32_t active = 0, asleep = 0;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext, ++active) {
            live.insert(i);
            if (i->roomList != ROOM_LIST_ACTIVE)
                return ::testing::AssertionFailure() << "instance " << i->id << " of the active list records list "
                                                     << int(i->roomList);
        }
        for (CInstance* i = ActiveRoom->deactivatedHead; i; i = i->roomNext, ++asleep) {
            live.insert(i);
            if (i->roomList != ROOM_LIST_DEACTIVATED)
                return ::testing::AssertionFailure() << "instance " << i->id << " of the deactivated list records list "
                                                     << int(i->roomList);
        }
        if (active != ActiveRoom->activeCount || asleep != ActiveRoom->deactivatedCount)
            return ::testing::AssertionFailure() << "the room's lists hold " << active << " and " << asleep
                                                 << " instances, its counts say " << ActiveRoom->activeCount << " and "
                                                 << ActiveRoom->deactivatedCount;
    }
    const std::pair<const char*, const InstancePointerList*> deferred[] = {
        {"activation", &DeferredActivationList},
        {"object change", &DeferredObjectChangeList},
        {"depth", &DeferredDepthList},
    };
    for (const auto& [name, list] : deferred)
        for (int32_t k = 0; k < list->count; ++k)
            if (!live.count(list->items[k]))
                return ::testing::AssertionFailure() << name << " list entry " << k << " is no instance of the room";
    for (int32_t o = 0; o < OBJECT_COUNT; ++o)
        for (ObjectInstanceNode* n : {Object_OwnHead(Object_Get(o)), Object_FamilyHead(Object_Get(o))})
            for (; n; n = n->next)
                if (!live.count(n->instance))
                    return ::testing::AssertionFailure() << "object " << o << " lists an instance not in the room";
    return ::testing::AssertionSuccess();
}

// Lookups that read every entry waiting in the activation and object-change
// lists, and the controller's object lists.
void LookUp(CInstance* self, CInstance*)
{
    EXPECT_TRUE(ListsHoldOnlyLiveInstances()) << "before a lookup";
    Script(self, "instance_exists", {int(NONE)});
    Script(self, "instance_exists", {int(CONTROLLER)});
}

struct Row {
    const char* name;                // the test's name
    int32_t roomCode;                // room 0's creation code, -1 none
    std::function<void()> handlers;  // installs the row's handlers
    std::function<void()> play;      // after Run_Start
    bool keptRoom = false;           // room 0 is persistent
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

using Handlers = std::array<RunGame::Handler, RunGame::CODE_COUNT>;

// The controller pauses all but the HUD and goes: its own reactivation waits
// in the list when it is freed.
void PauseAndGo(CInstance* self, CInstance*)
{
    PauseAllButTheHud(self);
    Script(self, "instance_destroy");
}

// The HUD looks its object up wherever it has an event after that.
void HudLooks(Handlers& h)
{
    h[H_GAME_START] = LookUp;
    h[H_ROOM_START] = LookUp;
    h[H_GAME_END] = LookUp;
    h[H_BEGIN_STEP] = LookUp;
}

void OneFrame() { Run_FrameTick(); }

// The caller becomes the changed object (without events) and goes: the
// change and its new depth wait in their lists when it is freed.
void ChangeAndGo(CInstance* self, CInstance*)
{
    Script(self, "instance_change", {int(CHANGED), 0});
    Script(self, "instance_destroy");
}

// Sets the caller's depth as compiled code does, by the variable's id.
void SetDepth(CInstance* self, double depth)
{
    RValue value = Value_Real(depth);
    ASSERT_GE(BuiltinVariable_Find("depth"), 0);
    Variable_SetById(self, BuiltinVariable_Find("depth"), ARRAY_INDEX_NONE, &value);
}

// On room 0's first step: a snapshot is taken and its load queued, and the
// game goes to room 1, whose start leaves changes waiting; the load at the
// next step deletes room 1's instances.
void SaveQueueTheLoadAndGo(CInstance* self, CInstance*)
{
    if (RunGame::CallsOf(H_STEP).size() != 1) return;  // the load restores the step count
    Val buffer = Script(self, "buffer_create", {1024, 1, 1});
    Script(self, "game_save_buffer", {buffer});
    Script(self, "buffer_seek", {buffer, 0, 0});
    Script(self, "game_load_buffer", {buffer});
    Script(self, "room_goto", {1});
}

// Runs fn on every instance a with over the object visits, as compiled code
// does.
void WithEach(CInstance* self, int32_t object, const std::function<void(CInstance*)>& fn)
{
    WithLoopState state;
    CInstance* current = self;
    CInstance* other = nullptr;
    if (With_Begin(&state, &current, &other, object) > 0) {
        do fn(current);
        while (With_Next(&state, &current, &other));
    }
    With_End(&state, &current, &other);
}

void FrameToRoom1AndLoad()
{
    Run_FrameTick();
    ASSERT_EQ(ActiveRoomIndex, 1);
    Run_FrameTick();
    EXPECT_EQ(ActiveRoomIndex, 0);
}

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"CreateEventAsTheRoomIsMade", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_CREATE] = PauseAndGo;
         },
         OneFrame},
        {"GameStartEvent", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_GAME_START] = PauseAndGo;
         },
         OneFrame},
        // The next step's lookups read the list the room's start left.
        {"RoomStartEvent", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_START] = PauseAndGo;
         },
         OneFrame},
        // The room's code runs on an instance made for it and deleted after it.
        {"RoomCreationCode", ROOM_CODE,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[ROOM_CODE] = [](CInstance* self, CInstance*) { PauseAllButTheHud(self); };
         },
         OneFrame},
        // Leaving at the game's end: the HUD's Game End looks.
        {"RoomEndEventAtGameEnd", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_END] = PauseAndGo;
             h[H_STEP] = [](CInstance* self, CInstance*) { Script(self, "game_end"); };
         },
         [] {
             Run_FrameTick();
             EXPECT_FALSE(GameRunning);
             Run_FinishGame();  // as the main loop does when it ends
         }},
        {"RoomEndEventAtGameRestart", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_END] = PauseAndGo;
             h[H_STEP] = [](CInstance* self, CInstance*) {
                 if (StepCounter == 0) Script(self, "game_restart");
             };
         },
         OneFrame},
        // A load deletes the running room's instances; the room just entered
        // left the HUD's reactivation waiting.
        {"GameLoadAfterARoomChange", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[H_STEP] = SaveQueueTheLoadAndGo;
             h[H_ROOM_START] = [](CInstance* self, CInstance* other) {
                 if (ActiveRoomIndex == 1) PauseAllButTheHud(self);
                 LookUp(self, other);
             };
             // The loaded room's first stage: what waited went with its
             // instances (counted, as a new instance may take a freed one's
             // place).
             h[H_BEGIN_STEP] = [](CInstance* self, CInstance* other) {
                 if (ActiveRoomIndex == 0 && RunGame::CallsOf(H_STEP).size() == 1) {
                     EXPECT_EQ(DeferredActivationList.count, 0);
                 }
                 LookUp(self, other);
             };
         },
         FrameToRoom1AndLoad},
        // Its Destroy event deactivates it too (everything freezes as the
        // controller goes): flagged deactivated, it is still on the active
        // list when the room's start reaps it.
        {"DestroyEventDeactivatesItAsTheRoomIsMade", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_CREATE] = [](CInstance* self, CInstance*) { Script(self, "instance_destroy"); };
             h[C_DESTROY] = [](CInstance* self, CInstance*) { Script(self, "instance_deactivate_all", {0}); };
         },
         OneFrame},
        // The same reaped as the room ends.
        {"DestroyEventDeactivatesItAsTheRoomEnds", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_END] = [](CInstance* self, CInstance*) { Script(self, "instance_destroy"); };
             h[C_DESTROY] = [](CInstance* self, CInstance*) { Script(self, "instance_deactivate_all", {0}); };
             h[H_STEP] = [](CInstance* self, CInstance*) {
                 if (ActiveRoomIndex == 0) Script(self, "room_goto", {1});
             };
         },
         [] {
             Run_FrameTick();
             EXPECT_EQ(ActiveRoomIndex, 1);
         }},

        // An object change (with its depth) waits for an instance destroyed
        // after it: the reap of the room's start frees it.
        {"ObjectChangeInCreateEventAsTheRoomIsMade", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_CREATE] = ChangeAndGo;
         },
         OneFrame},
        {"ObjectChangeInGameStartEvent", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_GAME_START] = ChangeAndGo;
         },
         OneFrame},
        {"ObjectChangeInRoomStartEvent", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_START] = ChangeAndGo;
         },
         OneFrame},
        // The room's code changes the object, or the depth, of the instance
        // made for it, which is deleted after it.
        {"ObjectChangeInRoomCreationCode", ROOM_CODE,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[ROOM_CODE] = [](CInstance* self, CInstance*) { Script(self, "instance_change", {int(CHANGED), 0}); };
         },
         OneFrame},
        {"DepthChangeInRoomCreationCode", ROOM_CODE,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[ROOM_CODE] = [](CInstance* self, CInstance*) { SetDepth(self, 5); };
         },
         OneFrame},
        // Leaving: the reap after Room End frees it before the lists are
        // updated, on a room change, at the game's end and at a restart.
        {"ObjectChangeInRoomEndEventOnARoomChange", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_END] = ChangeAndGo;
             h[H_STEP] = [](CInstance* self, CInstance*) {
                 if (ActiveRoomIndex == 0) Script(self, "room_goto", {1});
             };
         },
         [] {
             Run_FrameTick();
             EXPECT_EQ(ActiveRoomIndex, 1);
             Run_FrameTick();
         }},
        {"ObjectChangeInRoomEndEventAtGameEnd", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_END] = ChangeAndGo;
             h[H_STEP] = [](CInstance* self, CInstance*) { Script(self, "game_end"); };
         },
         [] {
             Run_FrameTick();
             EXPECT_FALSE(GameRunning);
             Run_FinishGame();
         }},
        {"ObjectChangeInRoomEndEventAtGameRestart", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_END] = ChangeAndGo;
             h[H_STEP] = [](CInstance* self, CInstance*) {
                 if (StepCounter == 0) Script(self, "game_restart");
             };
         },
         OneFrame},
        // A load deletes the running room's instances while the object or
        // depth change room 1's start made waits: an instance made there
        // changes its object, or the HUD its depth.
        {"ObjectChangeBeforeALoad", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[H_STEP] = SaveQueueTheLoadAndGo;
             h[H_ROOM_START] = [](CInstance* self, CInstance* other) {
                 if (ActiveRoomIndex == 1) {
                     const int32_t made = int32_t(Script(self, "instance_create", {0, 0, int(CHANGED)}).Real());
                     CInstance* instance = InstanceIdMap_Get().Find(made);
                     ASSERT_NE(instance, nullptr);
                     Script(instance, "instance_change", {int(CONTROLLER), 0});
                     ASSERT_EQ(DeferredObjectChangeList.count, 1);
                 }
                 LookUp(self, other);
             };
         },
         FrameToRoom1AndLoad},
        {"DepthChangeBeforeALoad", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[H_STEP] = SaveQueueTheLoadAndGo;
             h[H_ROOM_START] = [](CInstance* self, CInstance* other) {
                 if (ActiveRoomIndex == 1) {
                     SetDepth(self, 3);
                     ASSERT_EQ(DeferredDepthList.count, 1);
                 }
                 LookUp(self, other);
             };
         },
         FrameToRoom1AndLoad},
        // Woken and changed to another object in one stage (a with over the
        // woken object's instances): it joins the new object's lists once, so
        // it counts once and leaves them when it goes.
        {"ObjectChangeOfAnInstanceWokenInTheSameStage", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[H_STEP] = [](CInstance* self, CInstance*) {
                 if (StepCounter == 0) Script(self, "instance_deactivate_object", {int(CONTROLLER)});
                 if (StepCounter == 1) {
                     Script(self, "instance_activate_object", {int(CONTROLLER)});
                     WithEach(self, CONTROLLER,
                              [](CInstance* woken) { Script(woken, "instance_change", {int(CHANGED), 0}); });
                 }
                 if (StepCounter == 2) {
                     EXPECT_EQ(Script(self, "instance_number", {int(CHANGED)}).Real(), 1);
                     WithEach(self, CHANGED, [](CInstance* changed) { Script(changed, "instance_destroy"); });
                 }
             };
         },
         [] {
             for (int frame = 0; frame < 4; ++frame) Run_FrameTick();
             EXPECT_EQ(Builtins_CallNamed(nullptr, nullptr, "instance_number", {int(CHANGED)}).Real(), 0);
         }},
        // A kept room's instances sleep with it: what their leaving events
        // changed is applied there, not in the next room's lists.
        {"ObjectChangeInRoomEndEventOfAKeptRoom", -1,
         [] {
             Handlers& h = RunGame::Handlers();
             HudLooks(h);
             h[C_ROOM_END] = [](CInstance* self, CInstance*) { Script(self, "instance_change", {int(CHANGED), 0}); };
             h[H_STEP] = [](CInstance* self, CInstance*) { Script(self, "room_goto", {1 - ActiveRoomIndex}); };
         },
         [] {
             Run_FrameTick();
             ASSERT_EQ(ActiveRoomIndex, 1);
             Run_FrameTick();
             ASSERT_EQ(ActiveRoomIndex, 0);
             Run_FrameTick();
             ASSERT_EQ(ActiveRoomIndex, 1);
         },
         true},
    };
    return rows;
}

class ActivationChangesTest : public RunGameFixture<testing::TestWithParam<Row>> {
protected:
    // The built-in variables, which the rows set by id as compiled code does.
    void SetUp() override
    {
        RunGameFixture::SetUp();
        BuiltinVariables_Init();
        BuiltinVariables_ResetGameValues();
    }
    void TearDown() override
    {
        RunGameFixture::TearDown();
        BuiltinVariable_FreeAll();
        BuiltinVariables_FreeGameValues();
    }
    static ArchiveDescription Game(int32_t roomCode, bool keptRoom)
    {
        std::vector<ObjectDescription> objects = {
            RunGame::Object("obj_controller", {{0, 0, C_CREATE}, {1, 0, C_DESTROY}, {7, 2, C_GAME_START},
                                               {7, 4, C_ROOM_START}, {7, 5, C_ROOM_END}}),
            RunGame::Object("obj_hud", {{7, 2, H_GAME_START}, {7, 4, H_ROOM_START}, {7, 3, H_GAME_END},
                                        {3, 1, H_BEGIN_STEP}, {3, 0, H_STEP}}),
            RunGame::Object("obj_none", {}),
            RunGame::Object("obj_changed", {}),
        };
        RoomDescription first =
            RunGame::Room("room0", {RunGame::Placed(CONTROLLER, 100001), RunGame::Placed(HUD, 100002)}, roomCode);
        first.persistent = keptRoom;
        return RunGame::Game(objects, {first, RunGame::Room("room1", {RunGame::Placed(HUD, 100003)})});
    }
};

// Each row frees an instance whose change of activation waits; the lookups
// after it and the room's lists meet only live instances.
TEST_P(ActivationChangesTest, NoWaitingChangeOutlivesItsInstance)
{
    const Row& row = GetParam();
    row.handlers();
    if (RunGame::Handler& code = RunGame::Handlers()[ROOM_CODE]) {
        code = [inner = code](CInstance* self, CInstance* other) {
            ++roomCodeRunning;
            inner(self, other);
            --roomCodeRunning;
        };
    }
    ASSERT_TRUE(RunGame::Load(Game(row.roomCode, row.keptRoom)));
    GameSave_InstallServices();  // after the load, which resets the run services
    Run_Start();
    EXPECT_TRUE(ListsHoldOnlyLiveInstances());
    ExpectRoomsHold("the start");
    row.play();
    EXPECT_TRUE(ListsHoldOnlyLiveInstances());
    ExpectRoomsHold("the row");
}

INSTANTIATE_TEST_SUITE_P(Paths, ActivationChangesTest, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
