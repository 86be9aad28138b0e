// The collision stage in both of its modes (object pairs and the collision
// tree), the R-tree itself against a brute-force search, and the tree's
// instance hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/builtins/game_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runner/command_line.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/collision_stage.h"
#include "engine/world/run_commands.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/run_game_fixture.h"
#include "engine/world/game_step.h"

namespace {

enum Code : int32_t { A_HITS_B = 1, B_HITS_A = 2, A_CREATE = 3 };
enum Object : int32_t { OBJ_A, OBJ_B };

class CollisionStageTest : public RunGameFixture<testing::TestWithParam<bool>> {
protected:
    // A and B handle collisions with each other; both use a 10 x 10 sprite.
    void Start(std::vector<PlacedInstanceDescription> placed, bool solidA = false)
    {
        ObjectDescription a = RunGame::Object("obj_a", {{4, OBJ_B, A_HITS_B}, {0, 0, A_CREATE}}, -1, 0);
        a.solid = solidA;
        ObjectDescription b = RunGame::Object("obj_b", {{4, OBJ_A, B_HITS_A}}, -1, 0);
        ArchiveDescription game = RunGame::Game({a, b}, {RunGame::Room("room0", std::move(placed))});
        game.header.lastInstanceId = 100100;
        ASSERT_TRUE(RunGame::Load(game));
        RunGame::AddSprite(10, 10);
        if (GetParam()) GameOptions.flags = GAME_OPTION_COLLISION_TREE;
        Run_Start();
    }

    static std::vector<std::pair<int32_t, int32_t>> Hits()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const RunGameCall& c : RunGame::Calls())
            if (c.code == A_HITS_B || c.code == B_HITS_A) out.emplace_back(c.self, c.other);
        return out;
    }
};

TEST_P(CollisionStageTest, OverlappingInstancesEachGetOneEventPerStep)
{
    Start({RunGame::Placed(OBJ_A, 100001, 0, 0), RunGame::Placed(OBJ_B, 100002, 5, 0), RunGame::Placed(OBJ_B, 100003, 50, 0)});
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        RunGame::Calls().clear();
        Run_FrameTick();
        std::vector<std::pair<int32_t, int32_t>> hits = Hits();
        std::sort(hits.begin(), hits.end());
        // Resting against each other they keep colliding; nothing moves.
        EXPECT_EQ(hits, (std::vector<std::pair<int32_t, int32_t>>{{100001, 100002}, {100002, 100001}}));
    }
    EXPECT_EQ(InstanceIdMap_Get().Find(100001)->x, 0.0f);
    EXPECT_EQ(InstanceIdMap_Get().Find(100002)->x, 5.0f);
}

// A solid A moving onto B: both are put back before the events; after them
// they move on by their speed and go back once more when they still touch.
// What A's event destroys or puts to sleep is no obstacle then: A moves on
// (mend: a B it put to sleep, or A asleep itself, still put both back, as
// if the sleeper collided; a destroyed one never did). A sleeper's pair has
// one event, A's (the second is not run).
TEST_P(CollisionStageTest, ASolidInstanceMovingOntoAnotherGoesBack)
{
    if (Code_Function_Find("instance_deactivate_object") < 0) Game_RegisterBuiltins();
    struct Row {
        const char* name;
        const char* act;  // what A's event calls, on the target; none
        bool itself;      // on A, else on B
        float ax;
        size_t hits;
    };
    const Row rows[] = {
        {"nothing", nullptr, false, 0.0f, 2},
        {"instance_destroy of B", "instance_destroy", false, 5.0f, 2},
        {"instance_deactivate_object of B", "instance_deactivate_object", false, 5.0f, 1},
        {"instance_deactivate_object of A", "instance_deactivate_object", true, 5.0f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunGame::Handlers()[A_CREATE] = [](CInstance* self, CInstance*) { self->SetHSpeed(5); };
        RunGame::Handlers()[A_HITS_B] = [&](CInstance* self, CInstance* other) {
            if (!row.act) return;
            Val target(double(row.itself ? self->id : other->id));
            Builtins_CallNamed(self, other, row.act, &target, 1);
        };
        Start({RunGame::Placed(OBJ_A, 100001, 0, 0), RunGame::Placed(OBJ_B, 100002, 12, 0)}, true);
        CInstance* a = InstanceIdMap_Get().Find(100001);
        Run_FrameTick();
        // Moved to 5 (touching B from 12), put back, moved again, still touching: back again.
        EXPECT_EQ(a->x, row.ax);
        // B, unless destroyed (and gone with the step), stays where it is.
        if (const CInstance* b = InstanceIdMap_Get().Find(100002)) {
            EXPECT_EQ(b->x, 12.0f);
        }
        EXPECT_EQ(Hits().size(), row.hits);
        RunGame::Handlers()[A_HITS_B] = nullptr;
        RunGame::Handlers()[A_CREATE] = nullptr;
        RunGame::Unload();
    }
}

TEST_P(CollisionStageTest, AnInstanceMadeByACollisionEventWaits)
{
    // Each hit of A makes another B on top of it: it takes part from the next step.
    RunGame::Handlers()[A_HITS_B] = [](CInstance* self, CInstance*) {
        if (StepCounter == 0) RunCmd_CreateInstance(OBJ_B, self->x, self->y);
    };
    Start({RunGame::Placed(OBJ_A, 100001, 0, 0), RunGame::Placed(OBJ_B, 100002, 5, 0)});
    Run_FrameTick();
    EXPECT_EQ(Hits().size(), 2u);
    RunGame::Calls().clear();
    Run_FrameTick();
    EXPECT_EQ(Hits().size(), 4u);
}

// A collision event that puts an instance to sleep (instance_deactivate_object)
// ends its collisions of the step: of the other, the event of the pair
// (mend: it ran, a sleeper's collision event), of itself, its pairs still to
// come (mend: they ran too). A sleeper collides with nothing. The event that
// acts is A's or a B's: which of a pair's two events comes first is the
// stage's (the tree's pairs start with the instance that queried), so
// between them each mode meets a sleeper before the pair's second event.
TEST_P(CollisionStageTest, AnInstancePutToSleepByACollisionEventCollidesNoMore)
{
    if (Code_Function_Find("instance_deactivate_object") < 0) Game_RegisterBuiltins();
    struct Row {
        const char* name;
        int32_t acts;  // the event whose first run puts one to sleep
        bool itself;   // its instance, else the other
    };
    const Row rows[] = {
        {"A puts the B it hits to sleep", A_HITS_B, false},
        {"A puts itself to sleep", A_HITS_B, true},
        {"a B puts the A it hits to sleep", B_HITS_A, false},
        {"a B puts itself to sleep", B_HITS_A, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool once = false;
        RunGame::Handlers()[row.acts] = [&](CInstance* self, CInstance* other) {
            if (once) return;
            once = true;
            Val target(double(row.itself ? self->id : other->id));
            Builtins_CallNamed(self, other, "instance_deactivate_object", &target, 1);
        };
        // A touches both Bs.
        Start({RunGame::Placed(OBJ_A, 100001, 0, 0), RunGame::Placed(OBJ_B, 100002, 5, 0),
               RunGame::Placed(OBJ_B, 100003, -5, 0)});
        Run_FrameTick();
        const std::vector<std::pair<int32_t, int32_t>> hits = Hits();
        // The acting event's first run puts the one asleep; after it no event of or with that one.
        const auto isA = [](int32_t id) { return id == 100001; };
        size_t k = 0;
        while (k < hits.size() && isA(hits[k].first) != (row.acts == A_HITS_B)) ++k;
        ASSERT_LT(k, hits.size());
        const int32_t asleep = row.itself ? hits[k].first : hits[k].second;
        for (size_t j = k + 1; j < hits.size(); ++j)
            EXPECT_TRUE(hits[j].first != asleep && hits[j].second != asleep) << hits[j].first << " with " << hits[j].second;
        // A and the other B, both awake, collide as ever.
        const auto count = [&](int32_t self, int32_t with) {
            return std::count(hits.begin(), hits.end(), std::make_pair(self, with));
        };
        if (!isA(asleep)) {
            const int32_t other = asleep == 100002 ? 100003 : 100002;
            EXPECT_EQ(count(100001, other), 1);
            EXPECT_EQ(count(other, 100001), 1);
        }
        RunGame::Handlers()[row.acts] = nullptr;
        RunGame::Unload();
    }
}

// The sprite's frames are the archive's kind (no run-time pixels to scan).
// After a script sets its box mode, instances overlapping by their frames'
// last column still collide: the mend gives the sprite its whole frame, where
// a scan of nothing left the inverted box (9, 9, 0, 0), which made the
// instances' boxes one pixel smaller on every side.
TEST_P(CollisionStageTest, InstancesStillCollideAfterAScriptSetsTheBoxModeOfTheirArchiveSprite)
{
    Start({RunGame::Placed(OBJ_A, 100001, 0, 0), RunGame::Placed(OBJ_B, 100002, 9, 0)});
    if (Code_Function_Find("sprite_set_bbox_mode") < 0) Resource_RegisterBuiltins();
    for (int32_t mode : {1, 0}) {  // the sprite starts in mode 0
        BuiltinFunction function = nullptr;
        Code_Function_GetInfo(Code_Function_Find("sprite_set_bbox_mode"), nullptr, &function, nullptr, nullptr);
        ASSERT_NE(function, nullptr);
        RValue result = Value_Undefined();
        RValue args[2] = {Value_Real(0), Value_Real(mode)};
        function(result, nullptr, nullptr, 2, args);
        RunGame::Calls().clear();
        Run_FrameTick();
        std::vector<std::pair<int32_t, int32_t>> hits = Hits();
        std::sort(hits.begin(), hits.end());
        EXPECT_EQ(hits, (std::vector<std::pair<int32_t, int32_t>>{{100001, 100002}, {100002, 100001}})) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, CollisionStageTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Tree" : "ObjectPairs"; });

// ---- The R-tree --------------------------------------------------------------------------

using Tree = RTree<int*, int, float, 6, 2>;

struct Box {
    int min[2], max[2];
};

std::set<int*> Found(const Tree& tree, const Box& query)
{
    std::set<int*> found;
    tree.QueryRect(query.min, query.max, [](int* data, void* context) {
        static_cast<std::set<int*>*>(context)->insert(data);
        return true;
    }, &found);
    return found;
}

int32_t Depth(const Tree::Node* node) { return node->IsLeaf() ? 0 : 1 + Depth(node->branch[0].child); }

TEST(CollisionRTree, SevenBoxesSplitTheRootOnce)
{
    Tree tree(16);
    int items[7];
    for (int i = 0; i < 7; ++i) {
        int min[2] = {i * 100, 0}, max[2] = {i * 100 + 10, 10};
        tree.Insert(min, max, &items[i]);
    }
    const Tree::Node* root = tree.Root();
    EXPECT_EQ(root->level, 1);
    ASSERT_EQ(root->count, 2);
    EXPECT_GE(root->branch[0].child->count, 2);
    EXPECT_GE(root->branch[1].child->count, 2);
    EXPECT_EQ(root->branch[0].child->count + root->branch[1].child->count, 7);

    // Taking entries out until one child is left shrinks the tree a level.
    for (int i = 0; i < 5; ++i) {
        int min[2] = {i * 100, 0}, max[2] = {i * 100 + 10, 10};
        EXPECT_TRUE(tree.Remove(min, max, &items[i], false));
    }
    EXPECT_EQ(tree.Root()->level, 0);
    EXPECT_EQ(tree.Root()->count, 2);
}

TEST(CollisionRTree, QueriesMatchABruteForceSearch)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> position(0, 1000), size(0, 40);
    Tree tree(8);
    std::vector<int> items(400);
    std::vector<Box> boxes(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        int x = position(random), y = position(random);
        boxes[i] = {{x, y}, {x + size(random), y + size(random)}};
        tree.Insert(boxes[i].min, boxes[i].max, &items[i]);
    }
    // Remove every third entry, some under a rectangle that no longer
    // reaches it (the whole-tree search finds them anyway).
    std::vector<bool> present(items.size(), true);
    for (size_t i = 0; i < items.size(); i += 3) {
        Box stale = {{5000, 5000}, {5001, 5001}};
        const Box& used = (i % 2) ? stale : boxes[i];
        EXPECT_TRUE(tree.Remove(used.min, used.max, &items[i], true));
        present[i] = false;
    }
    Box stale = {{5000, 5000}, {5001, 5001}};
    EXPECT_FALSE(tree.Remove(stale.min, stale.max, &items[1], false));

    for (int q = 0; q < 200; ++q) {
        int x = position(random), y = position(random);
        Box query = {{x, y}, {x + size(random) * 3, y + size(random) * 3}};
        std::set<int*> expected;
        for (size_t i = 0; i < items.size(); ++i) {
            const Box& b = boxes[i];
            bool overlap = !(b.min[0] > query.max[0] || query.min[0] > b.max[0] || b.min[1] > query.max[1] ||
                             query.min[1] > b.max[1]);
            if (present[i] && overlap) expected.insert(&items[i]);
        }
        ASSERT_EQ(Found(tree, query), expected) << "query " << q;
    }
    // Every leaf is at the same depth.
    std::function<void(const Tree::Node*, int32_t)> check = [&](const Tree::Node* node, int32_t level) {
        EXPECT_EQ(node->level, level);
        if (!node->IsLeaf())
            for (int32_t i = 0; i < node->count; ++i) check(node->branch[i].child, level - 1);
    };
    check(tree.Root(), Depth(tree.Root()));

    // A callback that answers false stops the search.
    int seen = 0;
    Box all = {{0, 0}, {2000, 2000}};
    tree.QueryRect(all.min, all.max, [](int*, void* context) { return ++*static_cast<int*>(context) < 3; }, &seen);
    EXPECT_EQ(seen, 3);
}

// ---- Tree hooks and the pair buffer ----------------------------------------------------------

class CollisionTreeHooks : public testing::Test {
protected:
    void TearDown() override { RunGame::Unload(); }

    void Load(bool treeMode)
    {
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{4, 0, 1}}, -1, 0)}, {RunGame::Room("room0")});
        ASSERT_TRUE(RunGame::Load(game));
        RunGame::AddSprite(10, 10);
        if (treeMode) GameOptions.flags = GAME_OPTION_COLLISION_TREE;
        Run_Start();
    }
};

TEST_F(CollisionTreeHooks, WithTheTreeOffNothingIsKept)
{
    Load(false);
    CInstance* a = RunCmd_CreateInstance(0, 0, 0);
    a->SetPosition(30, 30);
    RunCmd_DestroyInstance(a);
    EXPECT_EQ(CollisionTree_Get(), nullptr);
    EXPECT_EQ(CollisionTree_MovedList().count, 0);
    EXPECT_EQ(CollisionTree_BoundsList().count, 0);
}

TEST_F(CollisionTreeHooks, BoxChangesReachTheTreeBeforeTheNextQuery)
{
    Load(true);
    CInstance* a = RunCmd_CreateInstance(0, 0, 0);
    CInstance* hidden = RunCmd_CreateInstance(0, 200, 200);
    ASSERT_NE(CollisionTree_Get(), nullptr);
    EXPECT_EQ(CollisionTree_MovedList().count, 2);
    CollisionTree_Update();
    EXPECT_EQ(CollisionTree_BoundsList().count, 0);

    a->SetPosition(100, 100);
    EXPECT_EQ(CollisionTree_BoundsList().count, 1);
    CollisionTree_Update();
    EXPECT_EQ(CollisionTree_BoundsList().count, 0);
    auto first = [](const InstanceBox& box) {
        CInstance* found = nullptr;
        CollisionTree_Query(box, [](CInstance* i, void* c) {
            *static_cast<CInstance**>(c) = i;
            return false;
        }, &found);
        return found;
    };
    EXPECT_EQ(first({105, 105, 106, 106}), a);
    EXPECT_EQ(first({1, 1, 2, 2}), nullptr);

    // An object whose collisions are off is not entered on a move.
    hidden->object->flags &= ~OBJECT_COLLISIONS;
    CollisionTree_RemoveInstance(hidden);
    hidden->SetPosition(300, 300);
    CollisionTree_Update();
    EXPECT_EQ(first({305, 305, 306, 306}), nullptr);
    hidden->object->flags |= OBJECT_COLLISIONS;
}

// A step that removes more than 250 destroyed instances builds the tree again
// from the room's usable instances; 250 are taken out one by one. Told apart
// by a deactivated instance: it keeps its entry unless the tree is rebuilt.
TEST_F(CollisionTreeHooks, MoreThan250DestructionsInAStepRebuildTheTree)
{
    for (const auto& [destroyed, rebuilt] : {std::pair{250, false}, std::pair{251, true}}) {
        SCOPED_TRACE(destroyed);
        Load(true);
        std::vector<CInstance*> made;
        for (int32_t i = 0; i < 260; ++i) made.push_back(RunCmd_CreateInstance(0, float(i % 20) * 12, float(i / 20) * 12));
        CollisionTree_Update();
        CInstance* resting = made.back();
        resting->SetDeactivated(true);
        ActiveRoom->ApplyActivationChanges();
        for (int32_t i = 0; i < destroyed; ++i) RunCmd_DestroyInstance(made[size_t(i)]);
        ASSERT_EQ(DestroyedCount, destroyed);
        Run_FrameTick();
        EXPECT_EQ(DestroyedCount, 0);
        int32_t entries = 0;
        bool deactivatedEntered = false;
        CollisionTree_Get()->ForEach([&](CInstance* instance) {
            ++entries;
            if (instance == resting) deactivatedEntered = true;
        });
        const int32_t usable = 260 - destroyed - 1;
        EXPECT_EQ(deactivatedEntered, !rebuilt);
        EXPECT_EQ(entries, rebuilt ? usable : usable + 1);
        RunGame::Unload();
    }
}

TEST(CollisionPairBufferTest, GrowsTo64ThenDoubles)
{
    MemoryManager_FreeBlock(CollisionPairs.items);
    CollisionPairs = {nullptr, 0, 0};
    CollisionPairs_Add(nullptr, nullptr);
    EXPECT_EQ(CollisionPairs.capacity, 64);
    for (int i = 1; i < 65; ++i) CollisionPairs_Add(nullptr, nullptr);
    EXPECT_EQ(CollisionPairs.capacity, 128);
    EXPECT_EQ(CollisionPairs.count, 65);
    CollisionPairs.count = 0;
}

}  // namespace
