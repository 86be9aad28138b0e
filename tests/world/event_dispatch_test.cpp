// Event dispatch: handlers found along the parent chain and, for collisions,
// along the other object's parents; the recursion limit; the guard while a
// room change is pending; the per-event object lists and collision pairs.
#include <gtest/gtest.h>

#include <vector>

#include "engine/builtins/game_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runner/command_line.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/run_commands.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/run_game_fixture.h"

namespace {

class EventDispatchTest : public RunGameFixture<> {};

TEST_F(EventDispatchTest, AnInheritedHandlerRunsWithItsOwnerAsEventObject)
{
    // C -> B -> A; only A handles Step and Begin Step.
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{3, 0, 1}, {3, 1, 2}}), RunGame::Object("obj_b", {}, 0),
                                             RunGame::Object("obj_c", {}, 1)},
                                            {RunGame::Room("room0", {RunGame::Placed(2, 100001)})});
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    const EventContextRecord before = EventContext_Read();
    Run_FrameTick();
    std::vector<RunGameCall> steps = RunGame::CallsOf(1);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].self, 100001);
    EXPECT_EQ(steps[0].object, 0);  // event_object names the parent that held it
    EXPECT_EQ(steps[0].type, 3);
    // The child is in the list itself, so its instance is visited once.
    int32_t count = 0;
    const int32_t* list = ObjectEventList_Items(3, 1, &count);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(RunGame::CallsOf(2).size(), 1u);
    // The context is restored after each event.
    EXPECT_EQ(EventType, before.type);
    EXPECT_EQ(EventNumber, before.subtype);
    EXPECT_EQ(EventObject, before.objectIndex);
}

// Handlers are resolved once and kept: a parent set at run time, through
// either branch of object_set_parent, changes what the next step runs.
TEST_F(EventDispatchTest, AParentSetAtRunTimeChangesTheInheritedHandler)
{
    enum { A, B, C };
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{3, 0, 1}}), RunGame::Object("obj_b", {{3, 0, 2}}),
                                             RunGame::Object("obj_c", {}, A)},
                                            {RunGame::Room("room0", {RunGame::Placed(C, 100001)})});
    ASSERT_TRUE(RunGame::Load(game));
    // Other suites free the built-in table between tests, so register again
    // whenever ours is gone rather than once per process.
    if (Code_Function_Find("object_set_parent") < 0) Resource_RegisterBuiltins();
    auto setParent = [](int32_t object, int32_t parent) {
        BuiltinFunction function = nullptr;
        Code_Function_GetInfo(Code_Function_Find("object_set_parent"), nullptr, &function, nullptr, nullptr);
        ASSERT_NE(function, nullptr);
        RValue result = Value_Undefined();
        RValue args[2] = {Value_Real(object), Value_Real(parent)};
        function(result, nullptr, nullptr, 2, args);
    };
    auto stepsRun = [] {
        std::vector<int32_t> codes;
        for (int32_t code : {1, 2})
            for (size_t n = RunGame::CallsOf(code).size(); n > 0; --n) codes.push_back(code);
        RunGame::Calls().clear();
        return codes;
    };
    Run_Start();
    Run_FrameTick();
    EXPECT_EQ(stepsRun(), (std::vector<int32_t>{1}));
    setParent(C, B);
    Run_FrameTick();
    EXPECT_EQ(stepsRun(), (std::vector<int32_t>{2}));
    int32_t found = -1;
    EXPECT_NE(Object_FindEventHandler(C, 3, 0, &found), nullptr);
    EXPECT_EQ(found, B);
    setParent(C, -1);
    Run_FrameTick();
    EXPECT_EQ(stepsRun(), (std::vector<int32_t>{}));
    EXPECT_EQ(Object_FindEventHandler(C, 3, 0, &found), nullptr);
    EXPECT_EQ(found, C);
}

// A parent set at run time takes the object's instances and its children's
// along: an object target counts them by the parent the object has now, new
// and old instances alike, and none stays in a family it left once it is
// destroyed. (Mends: a parent of -1 reset the index alone, so the object's
// new instances still joined the old parent's family; and every change left
// the instances already there in their old families, still listed there once
// freed.)
TEST_F(EventDispatchTest, AParentSetAtRunTimeTakesTheObjectsInstancesAlong)
{
    enum { A, B, C, D };
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {}), RunGame::Object("obj_b", {}), RunGame::Object("obj_c", {}, A),
         RunGame::Object("obj_d", {}, C)},
        {RunGame::Room("room0", {RunGame::Placed(C, 200001), RunGame::Placed(D, 200002)})});
    ASSERT_TRUE(RunGame::Load(game));
    if (Code_Function_Find("object_set_parent") < 0) Resource_RegisterBuiltins();
    if (Code_Function_Find("instance_number") < 0) Game_RegisterBuiltins();
    const auto call = [](const char* name, std::initializer_list<Val> args) {
        return Builtins_CallNamed(nullptr, nullptr, name, args).Real();
    };
    const auto counts = [&] {
        std::vector<double> n;
        for (int32_t o : {A, B, C, D}) n.push_back(call("instance_number", {o}));
        return n;
    };
    Run_Start();
    Run_FrameTick();
    ASSERT_EQ(counts(), (std::vector<double>{2, 0, 2, 1}));
    std::vector<double> ids = {200001, 200002};
    const struct Step {
        int32_t parent;
        std::vector<double> counts;  // of A, B, C and D, after an instance of C is made
    } steps[] = {{-1, {0, 0, 3, 1}}, {B, {0, 4, 4, 1}}, {A, {5, 0, 5, 1}}, {-1, {0, 0, 6, 1}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.parent);
        call("object_set_parent", {C, step.parent});
        EXPECT_EQ(call("object_get_parent", {C}), step.parent);
        ids.push_back(call("instance_create", {0, 0, C}));
        EXPECT_EQ(counts(), step.counts);
        EXPECT_EQ(call("instance_find", {A, 0}), step.counts[0] > 0 ? ids[0] : -4);
    }
    call("object_set_parent", {C, B});
    for (double id : ids) call("instance_destroy", {id});
    Run_FrameTick();
    EXPECT_EQ(counts(), (std::vector<double>{0, 0, 0, 0}));
    for (int32_t o : {A, B, C, D}) EXPECT_EQ(Object_FamilyCount(Object_Get(o)), 0) << o;
}

TEST_F(EventDispatchTest, CollisionHandlersApplyToChildrenOfTheOtherObject)
{
    enum { X, XP, Y, O1, O2, Z };
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_x", {}, XP), RunGame::Object("obj_xp", {{4, O1, 1}}), RunGame::Object("obj_y", {{4, O2, 2}}),
         RunGame::Object("obj_o1", {}), RunGame::Object("obj_o2", {}, O1, 0), RunGame::Object("obj_z", {{4, O1, 3}}, -1, 0)},
        {RunGame::Room("room0", {RunGame::Placed(Z, 100001, 0, 0), RunGame::Placed(O2, 100002, 4, 4)})});
    ASSERT_TRUE(RunGame::Load(game));

    struct Case {
        int32_t object, other, found;
        bool handled;
    };
    const Case cases[] = {
        {X, O2, XP, true},   // none for O2 anywhere in X's chain: X's parent's for O1 (O2's parent)
        {X, O1, XP, true},   // the parent's handler for the exact object
        {Y, O2, Y, true},    // an exact handler first
        {Y, O1, Y, false},   // a handler for a child does not apply to its parent
        {Z, O2, Z, true},
        {O1, Z, O1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object * 10 + c.other);
        int32_t found = -7;
        CEvent* handler = Object_FindEventHandler(c.object, 4, c.other, &found);
        EXPECT_EQ(handler != nullptr, c.handled);
        EXPECT_EQ(found, c.found);
    }

    // In the step: Z meets an O2 and runs its handler for O1 with the O2 as other.
    RunGame::AddSprite(10, 10);
    Run_Start();
    Run_FrameTick();
    std::vector<RunGameCall> hits = RunGame::CallsOf(3);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].self, 100001);
    EXPECT_EQ(hits[0].other, 100002);
    EXPECT_EQ(hits[0].subtype, O2);
    EXPECT_EQ(hits[0].object, Z);
}

TEST_F(EventDispatchTest, RecursionBeyondThirtyTwoLevelsIsRefusedWithAFatalError)
{
    ArchiveDescription game =
        RunGame::Game({RunGame::Object("obj_r", {{7, 10, 1}})}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    int runs = 0;
    RunGame::Handlers()[1] = [&](CInstance* self, CInstance*) {
        ++runs;
        if (runs < 40) Instance_PerformEvent(self, self, 7, 10);
    };
    ErrorCapture errors;
    CInstance* instance = InstanceIdMap_Get().Find(100001);
    EventType = 3;
    EventNumber = 2;
    EventObject = 0;
    Instance_PerformEvent(instance, instance, 7, 10);
    EXPECT_EQ(runs, 32);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last(), "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(PerformEventDepth, 0);
    EXPECT_EQ(EventType, 3);
    EXPECT_EQ(EventNumber, 2);
    EXPECT_EQ(EventObject, 0);
}

TEST_F(EventDispatchTest, AnEventOutsideTheTablesIsAFatalInvalidArgument)
{
    ArchiveDescription game =
        RunGame::Game({RunGame::Object("obj_e", {{2, 0, 1}})}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    CInstance* instance = InstanceIdMap_Get().Find(100001);
    // An object index that names no object has no table to ask: nothing is
    // found and nothing is said, whatever the event.
    const struct {
        int32_t object, type, subtype;
        size_t reports;
    } cases[] = {{0, 2, -1, 1}, {0, 14, 0, 1}, {0, -1, 0, 1}, {0, 2, 0, 0}, {0, 2, 300, 0},
                 {99, 2, -1, 0}, {-1, 14, 0, 0}, {99, -1, 0, 0}};
    for (const auto& c : cases) {
        ErrorCapture errors;
        PerformEvent(instance, instance, c.object, c.type, c.subtype);
        ASSERT_EQ(errors.Count(), c.reports) << c.object << ": " << c.type << "," << c.subtype;
        if (c.reports) {
            EXPECT_EQ(errors.Last(), "Invalid event argument");
            EXPECT_TRUE(errors.LastFatal());
        }
    }
    EXPECT_EQ(PerformEventDepth, 0);
}

TEST_F(EventDispatchTest, APendingRoomChangeHoldsBackEventsOfWhatIsLeft)
{
    // Events: Create 1, Destroy 2, Alarm 3, Step 4, Other 5, Draw 6, Keyboard 7, Clean Up 8.
    std::vector<EventDescription> events = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {7, 10, 5}, {8, 0, 6}, {5, 0, 7}, {12, 0, 8}};
    ObjectDescription plain = RunGame::Object("obj_plain", events);
    ObjectDescription kept = RunGame::Object("obj_kept", events);
    kept.persistent = true;
    ArchiveDescription game = RunGame::Game(
        {plain, kept}, {RunGame::Room("room0", {RunGame::Placed(0, 100001), RunGame::Placed(1, 100002)}), RunGame::Room("room1")});
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    CInstance* p = InstanceIdMap_Get().Find(100001);
    CInstance* k = InstanceIdMap_Get().Find(100002);
    const int32_t types[8][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {7, 10}, {8, 0}, {5, 0}, {12, 0}};
    struct Case {
        CInstance* self;
        bool persistentRoom;
        std::vector<bool> runs;  // per entry of types
    };
    const std::vector<Case> cases = {
        {p, false, {false, false, false, false, false, false, false, true}},
        {k, false, {true, true, true, false, true, false, false, true}},
        {p, true, {true, true, true, false, true, false, false, true}},
    };
    PendingRoomCode = 1;
    for (const Case& c : cases) {
        ActiveRoom->persistent = c.persistentRoom;
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(std::to_string(c.self->id) + " room " + std::to_string(c.persistentRoom) + " type " +
                         std::to_string(types[i][0]));
            RunGame::Calls().clear();
            Instance_PerformEvent(c.self, c.self, types[i][0], types[i][1]);
            EXPECT_EQ(!RunGame::Calls().empty(), c.runs[size_t(i)]);
        }
    }
    // Clean Up is held back only by an error.
    ErrorOccurred = true;
    RunGame::Calls().clear();
    Instance_PerformEvent(p, p, 12, 0);
    EXPECT_TRUE(RunGame::Calls().empty());
    ErrorOccurred = false;
    // The events of every instance wait for the change.
    RunGame::Calls().clear();
    Room_PerformEventAll(7, 10);
    EXPECT_TRUE(RunGame::Calls().empty());
    PendingRoomCode = -1;
    ActiveRoom->persistent = false;
}

TEST_F(EventDispatchTest, ObjectListsAndCollisionPairs)
{
    // 0 and 1 handle collisions with each other; 2 handles its own kind and
    // alarm 12; 3 has a Draw GUI event only.
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {{4, 1, 1}}), RunGame::Object("obj_b", {{4, 0, 2}}),
         RunGame::Object("obj_c", {{4, 2, 3}, {2, 12, 4}}), RunGame::Object("obj_d", {{8, 64, 5}, {8, 0, 6}})},
        {RunGame::Room("room0")});
    ASSERT_TRUE(RunGame::Load(game));
    Object_Lists_Rebuild();
    ASSERT_EQ(CollisionPairList.count, 2);
    EXPECT_EQ(CollisionPairList.items[0].a, 0);
    EXPECT_EQ(CollisionPairList.items[0].b, 1);
    EXPECT_EQ(CollisionPairList.items[1].a, 2);
    EXPECT_EQ(CollisionPairList.items[1].b, 2);
    EXPECT_TRUE(Object_Get(1)->flags & OBJECT_COLLISION_PAIR);
    EXPECT_FALSE(Object_Get(3)->flags & OBJECT_COLLISION_PAIR);
    EXPECT_EQ(ObjectEventCounts[2][12], 1);
    EXPECT_EQ(ObjectEventCounts[8][0], 1);
    EXPECT_EQ(ObjectEventCounts[8][64], 0);  // draw lists exist for subtype 0 only
    EXPECT_EQ(ObjectEventCounts[4][1], 0);   // collisions go through the pairs

    // With the collision tree the pairs are not listed, only flagged.
    for (int i = 0; i < 4; ++i) Object_Get(i)->flags &= ~OBJECT_COLLISION_PAIR;
    GameOptions.flags = GAME_OPTION_COLLISION_TREE;
    Object_Lists_Rebuild();
    EXPECT_EQ(CollisionPairList.count, 0);
    EXPECT_TRUE(Object_Get(0)->flags & OBJECT_COLLISION_PAIR);
    EXPECT_TRUE(Object_Get(2)->flags & OBJECT_COLLISION_PAIR);
    EXPECT_FALSE(Object_Get(3)->flags & OBJECT_COLLISION_PAIR);
}

}  // namespace
