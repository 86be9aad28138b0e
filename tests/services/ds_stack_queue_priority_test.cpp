#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_value.h"
#include "tests/services/ds_test_support.h"

namespace {

TEST(DsStack, PopLeavesTheValueUntilThePushOverwritesIt)
{
    CDS_Stack s;
    RValue text = Str("kept");
    RValue a = R(1), b = R(2), c = R(3);
    s.Push(&a);
    s.Push(&b);
    s.Push(&text);
    EXPECT_EQ(text.str->refCount, 2);
    RValue* popped = s.Pop();
    EXPECT_STREQ(Value_StringText(popped), "kept");
    EXPECT_EQ(text.str->refCount, 2);  // the popped slot keeps its reference
    s.Push(&c);
    EXPECT_EQ(text.str->refCount, 1);  // released when overwritten
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Top()->real, 3.0);
    Value_Clear(&text);

    CDS_Stack copy;
    copy.CopyFrom(&s);
    copy.CopyFrom(&copy);
    EXPECT_EQ(copy.Size(), 3);
    s.Clear();
    EXPECT_EQ(s.Pop(), nullptr);
    EXPECT_EQ(s.Top(), nullptr);
    EXPECT_EQ(copy.Top()->real, 3.0);

    // A bigger stack copied over by a smaller one lets go of the values past
    // the smaller capacity at once.
    CDS_Stack big;
    RValue shared = Str("shared");
    for (int i = 0; i < 40; ++i) big.Push(&shared);
    big.CopyFrom(&copy);
    EXPECT_EQ(big.Size(), 3);
    EXPECT_EQ(shared.str->refCount, 1);
    Value_Clear(&shared);
}

TEST(DsQueue, CompactsOnlyOnceMoreThanHalfIsConsumed)
{
    CDS_Queue q;
    for (int i = 0; i < 20; ++i) {
        RValue v = R(i);
        q.Enqueue(&v);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(q.Dequeue()->real, double(i));
    EXPECT_EQ(q.head, 16);
    EXPECT_EQ(q.Dequeue()->real, 16.0);  // the 17th dequeue compacts
    EXPECT_EQ(q.head, 0);
    EXPECT_EQ(q.tail, 3);
    EXPECT_EQ(q.Head()->real, 17.0);
    EXPECT_EQ(q.Tail()->real, 19.0);

    CDS_Queue big;
    for (int i = 0; i < 40; ++i) {
        RValue v = R(i);
        big.Enqueue(&v);
    }
    for (int i = 0; i < 17; ++i) big.Dequeue();
    EXPECT_EQ(big.head, 17);  // 17 is not above 40 / 2
    EXPECT_EQ(big.Size(), 23);
}

TEST(DsQueue, ClearKeepsTheArrayAndCopyTakesEverySlot)
{
    CDS_Queue q;
    for (int i = 0; i < 16; ++i) {
        RValue v = R(i + 1);
        q.Enqueue(&v);
    }
    CDS_Queue copy;
    copy.CopyFrom(&q);  // tail equals capacity: the last slot comes too
    EXPECT_EQ(copy.Tail()->real, 16.0);
    EXPECT_EQ(copy.Size(), 16);

    RValue* array = q.items;
    q.Clear();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.capacity, 0);
    RValue v = R(5);
    q.Enqueue(&v);
    EXPECT_EQ(q.items, array);
    EXPECT_EQ(q.capacity, 16);
    EXPECT_EQ(q.items[1].kind, uint32_t(VALUE_UNDEFINED));  // released by the clear
}

struct Entry {
    double value, priority;
};

void Fill(CDS_Priority& p, std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries) {
        RValue v = R(e.value), pr = R(e.priority);
        p.Add(&v, &pr);
    }
}

TEST(DsPriority, LowestIndexWinsTiesAndTheLastEntryFillsTheGap)
{
    CDS_Priority p;
    Fill(p, {{10, 3}, {11, 1}, {12, 1}});
    EXPECT_EQ(p.FindMin()->real, 11.0);
    EXPECT_EQ(p.FindMax()->real, 10.0);
    Held out;
    p.DeleteMin(&out.v);
    EXPECT_EQ(out.Real(), 11.0);
    ASSERT_EQ(p.Size(), 2);
    EXPECT_EQ(p.values[1].real, 12.0);  // entry 2 moved into index 1
    EXPECT_EQ(p.values[0].real, 10.0);

    CDS_Priority empty;
    Held zero(Str("previous"));
    empty.DeleteMax(&zero.v);
    EXPECT_EQ(zero.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(zero.Real(), 0.0);
    EXPECT_EQ(empty.FindMin(), nullptr);
}

// The container as it always was: an unsorted array, a linear scan that
// keeps the lowest index among equal priorities, the last entry filling a
// removed entry's place. Priorities are reals or texts.
struct ScanModel {
    std::vector<double> values;
    std::vector<RValue> priorities;  // not owned: the texts live in the test

    int Select(bool maximum) const
    {
        if (values.empty()) return -1;
        int best = 0;
        for (int i = 1; i < int(values.size()); ++i) {
            int r = DsValue_Compare(&priorities[size_t(i)], &priorities[size_t(best)]);
            if (maximum ? r > 0 : r < 0) best = i;
        }
        return best;
    }
    double Delete(int at)
    {
        if (at < 0) return 0.0;
        double v = values[size_t(at)];
        values[size_t(at)] = values.back();
        priorities[size_t(at)] = priorities.back();
        values.pop_back();
        priorities.pop_back();
        return v;
    }
    int IndexOf(double value) const
    {
        for (int i = 0; i < int(values.size()); ++i)
            if (std::fabs(values[size_t(i)] - value) <= DS_Precision) return i;
        return -1;
    }
};

TEST(DsPriority, AnswersAsTheLinearScanOnRandomSequences)
{
    const double savedPrecision = DS_Precision;
    RValue texts[] = {Str("a"), Str("b")};
    for (int round = 0; round < 60; ++round) {
        std::mt19937 rng{uint32_t(round)};
        // Rounds differ in how priorities tie: few distinct integers, reals
        // closer together than the tolerance, a negative tolerance, and
        // occasional texts and NaNs that the tolerant compare cannot order.
        DS_Precision = round % 5 == 4 ? -1.0 : 1e-7;
        auto priority = [&]() -> RValue {
            switch (round % 4) {
            case 0: return R(double(rng() % 5));
            case 1: return R(double(rng() % 8) * 0.6e-7);
            case 2: return R(std::uniform_real_distribution<double>(-50, 50)(rng));
            default: {
                uint32_t k = rng() % 40;
                if (k == 0) return texts[rng() % 2];
                if (k == 1) return R(std::numeric_limits<double>::quiet_NaN());
                if (k == 2) return R(rng() % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
                return R(double(rng() % 6));
            }
            }
        };
        CDS_Priority queue;
        ScanModel model;
        double nextValue = 0;
        for (int op = 0; op < 400; ++op) {
            const uint32_t pick = rng() % 10;
            if (pick < 4 || model.values.empty()) {
                RValue v = R(nextValue), p = priority();
                queue.Add(&v, &p);
                model.values.push_back(nextValue++);
                model.priorities.push_back(p);
            } else if (pick < 7) {
                const bool maximum = pick == 6;
                Held out;
                if (maximum)
                    queue.DeleteMax(&out.v);
                else
                    queue.DeleteMin(&out.v);
                ASSERT_EQ(out.Real(), model.Delete(model.Select(maximum))) << round << " " << op;
            } else if (pick == 7) {
                RValue target = R(model.values[rng() % model.values.size()]), p = priority();
                queue.ChangePriority(&target, &p);
                const int at = model.IndexOf(target.real);
                if (at >= 0) model.priorities[size_t(at)] = p;
            } else if (pick == 8) {
                RValue target = R(model.values[rng() % model.values.size()]);
                queue.DeleteValue(&target);
                model.Delete(model.IndexOf(target.real));
            } else {
                RValue* min = queue.FindMin();
                RValue* max = queue.FindMax();
                ASSERT_EQ(min->real, model.values[size_t(model.Select(false))]) << round << " " << op;
                ASSERT_EQ(max->real, model.values[size_t(model.Select(true))]) << round << " " << op;
            }
            ASSERT_EQ(queue.Size(), int32_t(model.values.size()));
            for (size_t i = 0; i < model.values.size(); ++i) ASSERT_EQ(queue.values[i].real, model.values[i]) << round << " " << op;
        }
    }
    DS_Precision = savedPrecision;
    for (RValue& t : texts) Value_Clear(&t);
}

TEST(DsPriority, ValueOperationsActOnTheFirstEqualEntry)
{
    CDS_Priority p;
    Fill(p, {{2, 5}, {7, 6}, {2, 8}, {9, 9}});
    RValue int2 = Value_Int32(2), newPriority = R(1);
    p.ChangePriority(&int2, &newPriority);
    EXPECT_EQ(p.priorities[0].real, 1.0);
    EXPECT_EQ(p.priorities[2].real, 8.0);
    EXPECT_EQ(p.FindPriority(&int2)->real, 1.0);

    p.DeleteValue(&int2);  // index 0 goes; the last entry takes its place
    ASSERT_EQ(p.Size(), 3);
    EXPECT_EQ(p.values[0].real, 9.0);
    EXPECT_EQ(p.values[2].real, 2.0);
    RValue absent = R(42);
    p.DeleteValue(&absent);
    EXPECT_EQ(p.Size(), 3);
    EXPECT_EQ(p.FindPriority(&absent), nullptr);

    CDS_Priority copy;
    copy.CopyFrom(&p);
    copy.CopyFrom(&copy);
    EXPECT_EQ(copy.Size(), 3);
    EXPECT_EQ(copy.FindMin()->real, 7.0);

    // The same for a bigger priority queue copied over by a smaller one.
    CDS_Priority big;
    RValue shared = Str("shared");
    for (int i = 0; i < 40; ++i) big.Add(&shared, &shared);
    big.CopyFrom(&copy);
    EXPECT_EQ(big.Size(), 3);
    EXPECT_EQ(shared.str->refCount, 1);
    Value_Clear(&shared);
}

}  // namespace
