#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/world/instance.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/variable_access.h"
#include "engine/world/with.h"
#include "tests/support/instance_world.h"

namespace {

class WithTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = world.AddObject();
        child = world.AddObject(parent);
        unrelated = world.AddObject();
        runner = world.CreateLoose(unrelated);
        caller = world.CreateLoose(unrelated);
    }

    // Runs a with statement as compiled code does and records (self, other)
    // of every pass.
    struct Pass {
        CInstance* self;
        CInstance* other;
    };
    std::vector<Pass> Run(int32_t target, int32_t* count = nullptr)
    {
        CInstance* self = runner;
        CInstance* other = caller;
        std::vector<Pass> passes;
        WithLoopState state;
        int32_t n = With_Begin(&state, &self, &other, target);
        if (count) *count = n;
        if (n > 0) do {
                passes.push_back({self, other});
            } while (With_Next(&state, &self, &other));
        With_End(&state, &self, &other);
        EXPECT_EQ(self, runner);
        EXPECT_EQ(other, caller);
        return passes;
    }
    std::vector<CInstance*> Selves(int32_t target)
    {
        std::vector<CInstance*> selves;
        for (const Pass& p : Run(target)) selves.push_back(p.self);
        return selves;
    }

    InstanceWorld world;
    int32_t parent = 0, child = 0, unrelated = 0;
    CInstance* runner = nullptr;
    CInstance* caller = nullptr;
};

TEST_F(WithTest, AllVisitsTheRoomListBackwardsWithTheRunnerAsOther)
{
    CInstance* a = world.Create(parent);
    CInstance* b = world.Create(child);
    CInstance* c = world.Create(unrelated);
    std::vector<Pass> passes = Run(TARGET_ALL);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].self, c);
    EXPECT_EQ(passes[1].self, b);
    EXPECT_EQ(passes[2].self, a);
    for (const Pass& p : passes) EXPECT_EQ(p.other, runner);
}

TEST_F(WithTest, SelfOtherAndTheTargetsThatVisitNobody)
{
    std::vector<Pass> self = Run(TARGET_SELF);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].self, runner);
    EXPECT_EQ(self[0].other, runner);

    std::vector<Pass> swapped = Run(TARGET_OTHER);
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_EQ(swapped[0].self, caller);
    EXPECT_EQ(swapped[0].other, runner);

    for (int32_t target : {TARGET_NOONE, TARGET_GLOBAL, TARGET_LOCAL}) {
        int32_t count = 0;
        EXPECT_TRUE(Run(target, &count).empty());
        EXPECT_EQ(count, -1) << target;
    }
    for (int32_t target : {-8, 999, 100999, TARGET_ALL}) {  // nothing there (the room is empty)
        int32_t count = 1;
        EXPECT_TRUE(Run(target, &count).empty());
        EXPECT_EQ(count, 0) << target;
    }
}

TEST_F(WithTest, ObjectTargetVisitsDescendantsOnceAndSkipsUnusableInstances)
{
    CInstance* a = world.Create(parent);
    CInstance* b = world.Create(child);
    CInstance* asleep = world.Create(child);
    world.Deactivate(asleep);
    CInstance* dead = world.Create(parent);
    dead->destroyed = 1;
    world.Create(unrelated);
    // Changed from the child to the parent this step: on the parent's family
    // list through its old object and on the deferred list with the parent.
    b->ChangeObject(parent);

    EXPECT_EQ(Selves(parent), (std::vector<CInstance*>{b, a}));
    EXPECT_EQ(Selves(child), (std::vector<CInstance*>{b}));
    EXPECT_EQ(Selves(a->id), (std::vector<CInstance*>{a}));
    EXPECT_TRUE(Selves(dead->id).empty());
    EXPECT_TRUE(Selves(asleep->id).empty());
}

TEST_F(WithTest, InstancesCreatedInTheBodyAreNotVisited)
{
    world.Create(parent);
    int32_t passes = 0;
    CInstance* self = runner;
    CInstance* other = caller;
    for (WithIteration w(self, other, TARGET_ALL); w.Active(); w.Advance()) {
        ++passes;
        world.Create(parent);
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(world.room->activeCount, 2);
}

TEST_F(WithTest, ScopedFormEndsTheIterationOnEveryExit)
{
    for (int i = 0; i < 5; ++i) world.Create(parent);
    int64_t blocks = MemoryManager_PoolStats(64).blocksInUse;
    CInstance* self = runner;
    CInstance* other = caller;
    auto breakEarly = [&] {
        for (WithIteration w(self, other, parent); w.Active(); w.Advance()) {
            if (self != runner) return;
        }
    };
    breakEarly();
    EXPECT_EQ(self, runner);
    EXPECT_EQ(other, caller);
    try {
        WithIteration w(self, other, TARGET_ALL);
        throw std::runtime_error("left the body");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(self, runner);
    EXPECT_EQ(other, caller);
    EXPECT_EQ(MemoryManager_PoolStats(64).blocksInUse, blocks);  // the lists were freed
}

TEST_F(WithTest, ReusedListsHoldEachStatementsOwnInstances)
{
    std::vector<CInstance*> many, few;
    for (int i = 0; i < 40; ++i) many.push_back(world.Create(parent));
    for (int i = 0; i < 3; ++i) few.push_back(world.Create(child));
    const std::vector<CInstance*> manyBackwards(many.rbegin(), many.rend());
    const std::vector<CInstance*> fewBackwards(few.rbegin(), few.rend());
    // Large, small, large again, and statements nested in each other, whose
    // lists must stay apart while both are live.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Selves(child), fewBackwards);
        std::vector<CInstance*> outer, inner;
        CInstance* self = runner;
        CInstance* other = caller;
        for (WithIteration w(self, other, child); w.Active(); w.Advance()) {
            outer.push_back(self);
            if (outer.size() == 2) inner = Selves(parent);
        }
        EXPECT_EQ(outer, fewBackwards);
        EXPECT_EQ(inner.size(), many.size() + few.size());
        if (round == 1) many.push_back(world.Create(parent));  // the family grows between statements
    }
    std::vector<CInstance*> unrelatedOnly = Selves(unrelated);
    EXPECT_EQ(unrelatedOnly.size(), 2u);
}

// A with statement over the same object again and again (as a Step does) must
// see every change of the family in between, whichever way it came.
TEST_F(WithTest, RepeatedStatementsSeeEveryChangeOfTheFamily)
{
    std::vector<CInstance*> family;
    for (int i = 0; i < 6; ++i) family.push_back(world.Create(i % 2 ? child : parent));
    auto expectVisits = [&](const char* after) {
        std::vector<CInstance*> expected;
        for (auto it = family.rbegin(); it != family.rend(); ++it) expected.push_back(*it);
        for (int round = 0; round < 2; ++round) EXPECT_EQ(Selves(parent), expected) << after << ", round " << round;
    };
    expectVisits("start");

    family[2]->destroyed = 1;
    EXPECT_EQ(Selves(parent).size(), 5u) << "destroyed";
    family[2]->destroyed = 0;
    expectVisits("undestroyed");

    world.Deactivate(family[3]);
    family.erase(family.begin() + 3);
    expectVisits("deactivated");

    family.push_back(world.Create(child));
    expectVisits("created");

    // Changed to an unrelated object: still on the family list (old object) until
    // the step applies it, and on the deferred list with its new object.
    family[0]->ChangeObject(unrelated);
    expectVisits("change pending");
    EXPECT_EQ(Selves(unrelated).size(), 3u);  // runner, caller, the changed one
    family[0]->ApplyObjectChange();
    DeferredObjectChangeList.Clear();
    family.erase(family.begin());
    expectVisits("change applied");

    Object_RemoveInstance(family[1]->object, family[1]);
    family.erase(family.begin() + 1);
    expectVisits("removed");

    // Instances the body destroys are still visited by that statement, and no
    // longer by the next one; those it creates only by the next one.
    std::vector<CInstance*> seen;
    CInstance* self = runner;
    CInstance* other = caller;
    for (WithIteration w(self, other, parent); w.Active(); w.Advance()) {
        seen.push_back(self);
        if (seen.size() == 1) {
            family[0]->destroyed = 1;
            world.Create(parent);
        }
    }
    EXPECT_EQ(seen.size(), family.size());
    EXPECT_EQ(seen.back(), family[0]);
    EXPECT_EQ(Selves(parent).size(), family.size());  // one destroyed, one created
}

TEST_F(WithTest, NestedStatementsRestoreTheirOwnSelfAndOther)
{
    CInstance* a = world.Create(parent);
    CInstance* b = world.Create(child);
    CInstance* self = runner;
    CInstance* other = caller;
    std::vector<std::pair<CInstance*, CInstance*>> inner;
    for (WithIteration outer(self, other, a->id); outer.Active(); outer.Advance()) {
        for (WithIteration w(self, other, b->id); w.Active(); w.Advance()) inner.push_back({self, other});
        EXPECT_EQ(self, a);
        EXPECT_EQ(other, runner);
    }
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].first, b);
    EXPECT_EQ(inner[0].second, a);
}

std::vector<CInstance*> Iterate(int32_t target, CInstance* self, CInstance* other, bool deactivated)
{
    std::vector<CInstance*> seen;
    InstanceIterator it;
    InstanceIterator_Begin(&it, target, self, other, deactivated);
    for (CInstance* i; (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it)) seen.push_back(i);
    return seen;
}

TEST_F(WithTest, IteratorVisitsFamilyThenPendingChangesThenDeactivated)
{
    CInstance* a = world.Create(parent);
    CInstance* b = world.Create(child);
    CInstance* asleep = world.Create(child);
    world.Deactivate(asleep);
    CInstance* changed = world.Create(unrelated);
    changed->ChangeObject(parent);

    EXPECT_EQ(Iterate(parent, nullptr, nullptr, false), (std::vector<CInstance*>{a, b, changed}));
    EXPECT_EQ(Iterate(parent, nullptr, nullptr, true), (std::vector<CInstance*>{a, b, changed, asleep}));
    EXPECT_EQ(Iterate(TARGET_ALL, nullptr, nullptr, true), (std::vector<CInstance*>{a, b, changed}));
    EXPECT_EQ(Iterate(TARGET_SELF, a, b, false), std::vector<CInstance*>{a});
    EXPECT_EQ(Iterate(TARGET_OTHER, a, b, false), std::vector<CInstance*>{b});
    EXPECT_EQ(Iterate(b->id, nullptr, nullptr, false), std::vector<CInstance*>{b});
    EXPECT_TRUE(Iterate(100999, nullptr, nullptr, false).empty());
    EXPECT_TRUE(Iterate(TARGET_NOONE, a, b, true).empty());
    EXPECT_TRUE(Iterate(4321, nullptr, nullptr, true).empty());

    // No instances and no pending changes: only the deactivated ones, when asked.
    int32_t empty = world.AddObject();
    CInstance* sleeper = world.Create(empty);
    world.Deactivate(sleeper);
    EXPECT_TRUE(Iterate(empty, nullptr, nullptr, false).empty());
    EXPECT_EQ(Iterate(empty, nullptr, nullptr, true), std::vector<CInstance*>{sleeper});
}

}  // namespace
