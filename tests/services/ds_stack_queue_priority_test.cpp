#include <gtest/gtest.h>

#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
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
}

}  // namespace
