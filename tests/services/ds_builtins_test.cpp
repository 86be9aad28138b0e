#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_table.h"
#include "engine/services/random.h"
#include "tests/services/ds_test_support.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/error_capture.h"
#include "tests/support/fresh_death_test_child.h"
#include "tests/support/registered_entries.h"

namespace {

constexpr const char* Missing = "Data structure with index does not exist.";

TEST(DsBuiltins, RegistersTheGroupInOrderWithFlagOne)
{
    int before = Code_Function_Count();
    Function_Data_Structures_Register();
    int after = Code_Function_Count();
    ASSERT_EQ(after - before, 130);
    ExpectRegisteredEntries(before, {
        {0, "ds_set_precision", 1, 1},    {1, "ds_exists", 2, 1},          {2, "ds_stack_create", 0, 1},
        {8, "ds_stack_push", -1, 1},      {13, "ds_queue_create", 0, 1},   {25, "ds_list_create", 0, 1},
        {31, "ds_list_add", -1, 1},       {45, "ds_list_set_pre", 3, 1},   {46, "ds_map_create", 0, 1},
        {69, "ds_map_read", 2, 1},        {73, "ds_map_secure_save_buffer", 2, 1},
        {74, "ds_priority_create", 0, 1}, {90, "ds_grid_create", 2, 1},    {128, "ds_grid_read", 2, 1},
        {129, "ds_grid_sort", 3, 1},
    });
}

TEST(DsBuiltins, IdsAreReusedLowestFirstAndTheTableGrowsBySixteen)
{
    DsSlotTable<CDS_Stack> table{};
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(table.Reserve()), table.slots[ids.back()] = reinterpret_cast<CDS_Stack*>(1);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2}));
    table.slots[1] = nullptr;
    EXPECT_EQ(table.Reserve(), 1);
    table.slots[1] = reinterpret_cast<CDS_Stack*>(1);
    table.slots[0] = table.slots[1] = nullptr;
    EXPECT_EQ(table.Reserve(), 0);
    table.slots[0] = reinterpret_cast<CDS_Stack*>(1);
    EXPECT_EQ(table.Reserve(), 1);
    table.slots[1] = reinterpret_cast<CDS_Stack*>(1);
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.capacity, 16);
    // The slot is taken first: growth moves the array (slots[Reserve()] would
    // read the old array's address before the call).
    for (int i = 3; i < 17; ++i) {
        const int32_t id = table.Reserve();
        table.slots[id] = reinterpret_cast<CDS_Stack*>(1);
    }
    EXPECT_EQ(table.count, 17);
    EXPECT_EQ(table.capacity, 32);
    Mem_Free(table.slots);
}

TEST(DsBuiltins, BadIdsReportAndDestroyDiffersByKind)
{
    ErrorCapture errors;
    double list = CallReal("ds_list_create");
    double stack = CallReal("ds_stack_create");
    Call("ds_list_destroy", {R(list)});
    Call("ds_list_destroy", {R(list)});  // free slot: silent
    EXPECT_EQ(errors.Count(), 0u);
    Call("ds_stack_destroy", {R(stack)});
    Call("ds_stack_destroy", {R(stack)});  // free slot: reported
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last(), Missing);
    EXPECT_FALSE(errors.LastFatal());
    Call("ds_list_destroy", {R(-1)});
    Call("ds_list_size", {R(100000)});
    Held r = Call("ds_list_size", {R(list)});
    EXPECT_TRUE(r.IsUndefined());  // the result stays as handed in
    EXPECT_EQ(errors.Count(), 4u);

    // 2.9 names container 2; -0.5 names container 0.
    CDS_List* l = new CDS_List();
    int32_t id = DsList_NewIndex();
    DS_Lists.slots[id] = l;
    RValue v = R(5);
    l->Add(&v);
    EXPECT_EQ(CallReal("ds_list_size", {R(id + 0.9)}), 1.0);
    Call("ds_list_destroy", {R(id)});
}

TEST(DsBuiltins, ExistsPerKindNeverReports)
{
    ErrorCapture errors;
    double map = CallReal("ds_map_create");
    double list = CallReal("ds_list_create");
    EXPECT_EQ(CallReal("ds_exists", {R(map), R(1)}), 1.0);
    EXPECT_EQ(CallReal("ds_exists", {R(list), R(2)}), 1.0);
    Call("ds_list_destroy", {R(list)});
    EXPECT_EQ(CallReal("ds_exists", {R(list), R(2)}), 0.0);
    EXPECT_EQ(CallReal("ds_exists", {R(map), R(7)}), 0.0);
    EXPECT_EQ(CallReal("ds_exists", {R(-1), R(1)}), 0.0);
    EXPECT_EQ(CallReal("ds_exists", {R(1e6), R(1)}), 0.0);
    EXPECT_EQ(errors.Count(), 0u);
    Call("ds_map_destroy", {R(map)});
}

TEST(DsBuiltins, VariadicAddPushAndEnqueue)
{
    ErrorCapture errors;
    double s = CallReal("ds_stack_create"), q = CallReal("ds_queue_create"), l = CallReal("ds_list_create");
    Call("ds_stack_push", {R(s), R(1), R(2), R(3)});
    Call("ds_queue_enqueue", {R(q), R(1), R(2), R(3)});
    Call("ds_list_add", {R(l), R(1), Str("two")});
    for (double expected : {3.0, 2.0, 1.0}) EXPECT_EQ(CallReal("ds_stack_pop", {R(s)}), expected);
    for (double expected : {1.0, 2.0, 3.0}) EXPECT_EQ(CallReal("ds_queue_dequeue", {R(q)}), expected);
    EXPECT_TRUE(Call("ds_stack_pop", {R(s)}).IsUndefined());
    EXPECT_TRUE(Call("ds_queue_dequeue", {R(q)}).IsUndefined());
    EXPECT_EQ(Call("ds_list_find_value", {R(l), R(1)}).Text(), "two");
    EXPECT_EQ(errors.Count(), 0u);

    Call("ds_queue_enqueue", {R(q)});  // the id alone: silent
    EXPECT_EQ(errors.Count(), 0u);
    Call("ds_stack_push", {R(s)});
    Call("ds_list_add", {R(l)});
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.Last(), Missing);

    Call("ds_queue_enqueue", {R(q), Str("only")});
    EXPECT_EQ(Call("ds_queue_head", {R(q)}).Text(), "only");
    EXPECT_EQ(Call("ds_queue_tail", {R(q)}).Text(), "only");
    Call("ds_stack_destroy", {R(s)});
    Call("ds_queue_destroy", {R(q)});
    Call("ds_list_destroy", {R(l)});
}

TEST(DsBuiltins, ListMarksSetsAndReads)
{
    ErrorCapture errors;
    double l = CallReal("ds_list_create");
    double inner = CallReal("ds_map_create");
    Call("ds_list_add", {R(l), R(inner)});
    Held marked = Call("ds_list_mark_as_list", {R(l), R(0)});
    Held both = Call("ds_list_mark_as_map", {R(l), R(0)});
    EXPECT_EQ(both.Kind(), uint32_t(VALUE_REAL));  // copies carry no marks
    CDS_List* list = DS_Lists.Get(int32_t(l));
    EXPECT_EQ(list->Get(0)->kind, DS_MARK_LIST | DS_MARK_MAP);
    EXPECT_TRUE(Call("ds_list_mark_as_map", {R(l), R(5)}).IsUndefined());
    EXPECT_TRUE(Call("ds_list_find_value", {R(l), R(-1)}).IsUndefined());
    EXPECT_TRUE(Call("ds_list_find_value", {R(l), R(1)}).IsUndefined());

    Held post = Call("ds_list_set_post", {R(l), R(3), R(9)});
    EXPECT_EQ(post.Kind(), uint32_t(VALUE_REAL));  // what the new slot held: the real 0
    EXPECT_EQ(post.Real(), 0.0);
    EXPECT_EQ(CallReal("ds_list_set_pre", {R(l), R(4), R(8)}), 8.0);
    EXPECT_EQ(CallReal("ds_list_size", {R(l)}), 5.0);

    // ds_list_read with an object as its text: nothing happens, nothing is shown.
    RValue object = Value_Undefined();
    object.kind = VALUE_OBJECT;
    Call("ds_list_read", {R(l), object});
    EXPECT_EQ(CallReal("ds_list_size", {R(l)}), 5.0);
    EXPECT_EQ(errors.Count(), 0u);

    // The mark makes the list own the map: destroying the list frees it.
    Call("ds_list_destroy", {R(l)});
    EXPECT_EQ(CallReal("ds_exists", {R(inner), R(1)}), 0.0);
}

TEST(DsBuiltins, ReadLegacySwitchDiffersBetweenListsAndPriorities)
{
    // Legacy value: kind 0, real 5, string "5".
    std::string legacyValue = "00000000" "0000000000001440" "01000000" "35";
    std::string listText = "2E01000001000000" + legacyValue;
    std::string priorityText = "F601000001000000" + legacyValue + legacyValue;
    double l = CallReal("ds_list_create"), p = CallReal("ds_priority_create");
    Call("ds_list_read", {R(l), Str(listText.c_str()), R(0.7)});  // 0.7 truncates to 0: current form
    EXPECT_EQ(CallReal("ds_list_find_value", {R(l), R(0)}), 5.0);  // the real; the string is left over
    Call("ds_list_read", {R(l), Str(listText.c_str()), R(1)});
    EXPECT_EQ(Call("ds_list_find_value", {R(l), R(0)}).Text(), "5");
    Call("ds_priority_read", {R(p), Str(priorityText.c_str()), R(0.7)});
    EXPECT_EQ(Call("ds_priority_find_min", {R(p)}).Text(), "5");
    Call("ds_list_destroy", {R(l)});
    Call("ds_priority_destroy", {R(p)});
}

TEST(DsBuiltins, MapAddReplaceAndSetForms)
{
    ErrorCapture errors;
    double m = CallReal("ds_map_create");
    EXPECT_EQ(CallReal("ds_map_add", {R(m), Str("k"), R(1)}), 1.0);
    EXPECT_EQ(CallReal("ds_map_add", {R(m), Str("k"), R(2)}), 0.0);
    EXPECT_EQ(CallReal("ds_map_find_value", {R(m), Str("k")}), 1.0);
    EXPECT_EQ(CallReal("ds_map_replace", {R(m), Str("new"), R(3)}), 0.0);
    EXPECT_EQ(CallReal("ds_map_replace", {R(m), Str("new"), R(4)}), 1.0);
    EXPECT_EQ(CallReal("ds_map_set_post", {R(m), Str("k"), R(5)}), 1.0);
    EXPECT_EQ(CallReal("ds_map_set_post", {R(m), Str("fresh"), R(6)}), 6.0);
    EXPECT_EQ(CallReal("ds_map_size", {R(m)}), 3.0);
    EXPECT_TRUE(Call("ds_map_find_value", {R(m), Str("absent")}).IsUndefined());
    EXPECT_EQ(errors.Count(), 0u);

    Call("ds_map_destroy", {R(m)});
    EXPECT_EQ(CallReal("ds_map_set_pre", {R(m), Str("k"), R(7)}), 7.0);  // reported, still the value
    EXPECT_EQ(errors.Last(), Missing);
    EXPECT_EQ(CallReal("ds_map_add", {R(m), Str("k"), R(7)}), 0.0);
}

TEST(DsBuiltins, MapNestedValues)
{
    ErrorCapture errors;
    double m = CallReal("ds_map_create"), list = CallReal("ds_list_create");
    // An int64 list id: refused by the add form, taken by the replace form.
    EXPECT_EQ(CallReal("ds_map_add_list", {R(m), Str("l"), Value_Int64(int64_t(list))}), 0.0);
    EXPECT_EQ(errors.Last(), "Invalid list index for value");
    EXPECT_EQ(CallReal("ds_map_replace_list", {R(m), Str("l"), Value_Int64(int64_t(list))}), 0.0);
    CDS_HashMap* map = DS_Maps.Get(int32_t(m));
    Held key(Str("l"));
    EXPECT_EQ(map->Find(&key.v)->value.kind, uint32_t(VALUE_INT64) | DS_MARK_LIST);
    Held found = Call("ds_map_find_value", {R(m), Str("l")});
    EXPECT_EQ(found.Kind(), uint32_t(VALUE_INT64));
    Call("ds_map_clear", {R(m)});
    EXPECT_EQ(CallReal("ds_exists", {R(list), R(2)}), 1.0);  // not a nested list: it survives

    EXPECT_EQ(CallReal("ds_map_add_list", {R(m), Str("l"), R(list)}), 1.0);
    Held plain = Call("ds_map_find_value", {R(m), Str("l")});
    EXPECT_EQ(plain.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(CallReal("ds_map_add_map", {R(m), Str("self"), R(m)}), 1.0);  // accepted
    size_t before = errors.Count();
    EXPECT_EQ(CallReal("ds_map_replace_map", {R(m), Str("absent"), R(m)}), 0.0);
    EXPECT_EQ(errors.Last(), "Unable to use same map for replace");
    EXPECT_EQ(CallReal("ds_map_add_map", {R(m), Str("x"), R(1e6)}), 0.0);
    EXPECT_EQ(errors.Last(), "Invalid map index for value");
    EXPECT_EQ(errors.Count(), before + 2);

    Call("ds_map_destroy", {R(m)});  // the self mark does not recurse; the list dies with the map
    EXPECT_EQ(CallReal("ds_exists", {R(m), R(1)}), 0.0);
    EXPECT_EQ(CallReal("ds_exists", {R(list), R(2)}), 0.0);
}

TEST(DsBuiltins, MapWalkAndBucketCount)
{
    double m = CallReal("ds_map_create", {R(16)});
    EXPECT_EQ(DS_Maps.Get(int32_t(m))->BucketCount(), 16);
    double two = CallReal("ds_map_create", {R(16), R(3)});
    EXPECT_EQ(DS_Maps.Get(int32_t(two))->BucketCount(), 256);
    EXPECT_TRUE(Call("ds_map_find_first", {R(m)}).IsUndefined());
    Call("ds_map_add", {R(m), Str("a"), R(1)});
    Call("ds_map_add", {R(m), Str("b"), R(2)});
    Held first = Call("ds_map_find_first", {R(m)});
    Held next = Call("ds_map_find_next", {R(m), Str(first.Text().c_str())});
    Held last = Call("ds_map_find_last", {R(m)});
    EXPECT_EQ(next.Text(), last.Text());
    EXPECT_NE(first.Text(), last.Text());
    EXPECT_TRUE(Call("ds_map_find_next", {R(m), Str(last.Text().c_str())}).IsUndefined());
    EXPECT_EQ(Call("ds_map_find_previous", {R(m), Str(last.Text().c_str())}).Text(), first.Text());

    Held text = Call("ds_map_write", {R(m)});
    Call("ds_map_read", {R(two), Str(text.Text().c_str())});
    EXPECT_EQ(CallReal("ds_map_size", {R(two)}), 2.0);
    Call("ds_map_destroy", {R(m)});
    Call("ds_map_destroy", {R(two)});
}

TEST(DsBuiltins, PriorityDeleteMinWritesTheResult)
{
    double p = CallReal("ds_priority_create");
    Call("ds_priority_add", {R(p), Str("low"), R(1)});
    Call("ds_priority_add", {R(p), Str("high"), R(9)});
    Call("ds_priority_add", {R(p), Str("tie"), R(1)});
    EXPECT_EQ(Call("ds_priority_find_max", {R(p)}).Text(), "high");
    EXPECT_EQ(CallReal("ds_priority_find_priority", {R(p), Str("tie")}), 1.0);
    EXPECT_EQ(Call("ds_priority_delete_min", {R(p)}).Text(), "low");
    EXPECT_EQ(Call("ds_priority_delete_min", {R(p)}).Text(), "tie");
    EXPECT_EQ(Call("ds_priority_delete_min", {R(p)}).Text(), "high");
    Held empty = Call("ds_priority_delete_min", {R(p)});
    EXPECT_EQ(empty.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(empty.Real(), 0.0);
    EXPECT_TRUE(Call("ds_priority_find_min", {R(p)}).IsUndefined());
    Call("ds_priority_destroy", {R(p)});
}

// The collector reaches container values table by table: maps, lists, stacks,
// queues, grids, priority queues; a queue's dequeued and unused slots and
// both arrays of a priority queue up to their capacities.
TEST(DsBuiltins, TheCollectorWalksEveryTableInOrderAndEveryHeldSlot)
{
    // Made in an order unlike the walk's.
    const double priority = CallReal("ds_priority_create");
    Call("ds_priority_add", {R(priority), Str("gc:priority-value"), Str("gc:priority")});
    const double grid = CallReal("ds_grid_create", {R(1), R(1)});
    Call("ds_grid_set", {R(grid), R(0), R(0), Str("gc:grid")});
    const double queue = CallReal("ds_queue_create");
    for (const char* t : {"gc:queue-gone", "gc:queue-1", "gc:queue-2"}) Call("ds_queue_enqueue", {R(queue), Str(t)});
    Call("ds_queue_dequeue", {R(queue)});
    const double stack = CallReal("ds_stack_create");
    Call("ds_stack_push", {R(stack), Str("gc:stack")});
    const double list = CallReal("ds_list_create");
    Call("ds_list_add", {R(list), Str("gc:list")});
    const double map = CallReal("ds_map_create");
    Call("ds_map_add", {R(map), Str("gc:key"), Str("gc:value")});

    struct Seen {
        std::vector<std::string> texts;
        std::set<const RValue*> slots;
    } seen;
    Ds_VisitAllValues(
        [](RValue* v, void* context) {
            auto* s = static_cast<Seen*>(context);
            s->slots.insert(v);
            const char* text = Value_Kind(v) == VALUE_STRING ? Value_StringText(v) : nullptr;
            if (text && std::strncmp(text, "gc:", 3) == 0) s->texts.push_back(text);
        },
        &seen);
    const std::vector<std::string> order = {"gc:key",     "gc:value",   "gc:list", "gc:stack",
                                            "gc:queue-gone", "gc:queue-1", "gc:queue-2", "gc:grid",
                                            "gc:priority-value", "gc:priority"};
    EXPECT_EQ(seen.texts, order);
    const CDS_Queue* q = DS_Queues.Get(int32_t(queue));
    ASSERT_GT(q->capacity, 3);
    for (int32_t i = 0; i < q->capacity; ++i) EXPECT_TRUE(seen.slots.count(&q->items[i])) << i;
    const CDS_Priority* p = DS_Priorities.Get(int32_t(priority));
    for (int32_t i = 0; i < p->valueCapacity; ++i) EXPECT_TRUE(seen.slots.count(&p->values[i])) << i;
    for (int32_t i = 0; i < p->priorityCapacity; ++i) EXPECT_TRUE(seen.slots.count(&p->priorities[i])) << i;

    Call("ds_priority_destroy", {R(priority)});
    Call("ds_grid_destroy", {R(grid)});
    Call("ds_queue_destroy", {R(queue)});
    Call("ds_stack_destroy", {R(stack)});
    Call("ds_list_destroy", {R(list)});
    Call("ds_map_destroy", {R(map)});
}

TEST(DsBuiltins, GridAccessorsBoundsAndReleaseMode)
{
    ErrorCapture errors;
    double g = CallReal("ds_grid_create", {R(3), R(2)});
    int32_t id = int32_t(g);
    std::string line = "Grid " + std::to_string(id) + ", index out of bounds writing ";
    {
        ConsoleCapture console;
        Call("ds_grid_set", {R(g), R(3), R(0), R(1)});
        EXPECT_EQ(console.text, line + "[3,0] - size is [3,2]\n");
        console.text.clear();
        EXPECT_TRUE(Call("ds_grid_get", {R(g), R(0), R(2)}).IsUndefined());
        EXPECT_EQ(console.text, line + "[0,2] - size is [3,2]\n");
        console.text.clear();
        Call("ds_grid_add", {R(g), R(-1), R(0), R(1)});
        EXPECT_EQ(console.text, line + "[-1,0] - size is [3,2]\n");
    }
    Call("ds_grid_set", {R(g), R(1), R(1), Str("old")});
    EXPECT_EQ(Call("ds_grid_set_post", {R(g), R(1), R(1), Str("new")}).Text(), "old");
    EXPECT_EQ(Call("ds_grid_set_pre", {R(g), R(1), R(1), Str("newer")}).Text(), "newer");
    EXPECT_EQ(errors.Count(), 0u);

    Function_Data_Structures_RegisterGridAccessors(false);
    {
        ConsoleCapture console;
        EXPECT_EQ(Call("ds_grid_get", {R(g), R(1), R(1)}).Text(), "newer");
        Call("ds_grid_set", {R(g), R(5), R(5), R(1)});
        EXPECT_TRUE(Call("ds_grid_get", {R(g + 1000), R(0), R(0)}).IsUndefined());
        EXPECT_EQ(console.text, "");
    }
    EXPECT_EQ(errors.Count(), 0u);
    Function_Data_Structures_RegisterGridAccessors(true);
    {
        ConsoleCapture console;
        Call("ds_grid_get", {R(g), R(5), R(5)});
        EXPECT_NE(console.text, "");
    }

    Call("ds_grid_destroy", {R(g)});
    EXPECT_EQ(CallReal("ds_grid_width", {R(g)}), 0.0);
    EXPECT_EQ(errors.Last(), Missing);
}

TEST(DsBuiltins, GridResizeToNothingIsFatal)
{
    ErrorCapture errors;
    double g = CallReal("ds_grid_create", {R(2), R(2)});
    Call("ds_grid_resize", {R(g), R(0), R(5)});
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(errors.Last(), "Error: Can not resize a grid with a dimension of <=0\n");
    EXPECT_EQ(CallReal("ds_grid_width", {R(g)}), 2.0);
    Call("ds_grid_resize", {R(g), R(4), R(1)});
    EXPECT_EQ(CallReal("ds_grid_width", {R(g)}), 4.0);
    Call("ds_grid_destroy", {R(g)});
}

// A one-element array whose owner has gone: the container slot that copies
// it becomes its owner.
RValue OwnerlessArray()
{
    RValue a = Value_Undefined(), seven = R(7);
    Value_ArraySet(&a, &seven, 0);
    a.arr->owner = nullptr;
    return a;
}

// A slot that owns an array keeps owning it wherever the container moves the
// slot: growing the slot array, shifting the list for an insert or a delete,
// sorting, shuffling, the last priority entry filling a gap, grid rows
// changing places. Left naming the old place, the owner would depend on
// whether the block moved, and a value later put there would pass for it.
TEST(DsBuiltins, ASlotOwningAnArrayOwnsItWhereverTheContainerMovesIt)
{
    struct Row {
        const char* what;
        // Puts the array into a new container and answers the container id
        // and the array's slot.
        double (*fill)(RValue** slot);
        // Moves the slots; answers where the array is now.
        RValue* (*move)(double id);
        const char* destroy;
    };
    static const Row rows[] = {
        {"list grows",
         [](RValue** slot) {
             double l = CallReal("ds_list_create");
             Call("ds_list_add", {R(l), OwnerlessArray()});
             *slot = DS_Lists.Get(int32_t(l))->Get(0);
             return l;
         },
         [](double l) {
             for (int i = 0; i < 200; ++i) Call("ds_list_add", {R(l), R(i)});
             return DS_Lists.Get(int32_t(l))->Get(0);
         },
         "ds_list_destroy"},
        {"list insert before it",
         [](RValue** slot) {
             double l = CallReal("ds_list_create");
             Call("ds_list_add", {R(l), OwnerlessArray(), R(1)});
             *slot = DS_Lists.Get(int32_t(l))->Get(0);
             return l;
         },
         [](double l) {
             Call("ds_list_insert", {R(l), R(0), R(2)});
             return DS_Lists.Get(int32_t(l))->Get(1);
         },
         "ds_list_destroy"},
        {"list delete before it",
         [](RValue** slot) {
             double l = CallReal("ds_list_create");
             Call("ds_list_add", {R(l), R(1), OwnerlessArray(), R(2)});
             *slot = DS_Lists.Get(int32_t(l))->Get(1);
             return l;
         },
         [](double l) {
             Call("ds_list_delete", {R(l), R(0)});
             return DS_Lists.Get(int32_t(l))->Get(0);
         },
         "ds_list_destroy"},
        {"list sort (numbers before arrays)",
         [](RValue** slot) {
             double l = CallReal("ds_list_create");
             Call("ds_list_add", {R(l), OwnerlessArray(), R(3), R(2), R(1)});
             *slot = DS_Lists.Get(int32_t(l))->Get(0);
             return l;
         },
         [](double l) {
             Call("ds_list_sort", {R(l), R(1)});
             return DS_Lists.Get(int32_t(l))->Get(3);
         },
         "ds_list_destroy"},
        {"list shuffle",
         [](RValue** slot) {
             double l = CallReal("ds_list_create");
             Call("ds_list_add", {R(l), OwnerlessArray(), R(1), R(2), R(3), R(4)});
             *slot = DS_Lists.Get(int32_t(l))->Get(0);
             Random_SetSeed(1);
             return l;
         },
         [](double l) {
             Call("ds_list_shuffle", {R(l)});
             CDS_List* list = DS_Lists.Get(int32_t(l));
             for (int32_t i = 0; i < list->Size(); ++i)
                 if (Value_Kind(list->Get(i)) == VALUE_ARRAY) return list->Get(i);
             return static_cast<RValue*>(nullptr);
         },
         "ds_list_destroy"},
        {"stack grows",
         [](RValue** slot) {
             double s = CallReal("ds_stack_create");
             Call("ds_stack_push", {R(s), OwnerlessArray()});
             *slot = &DS_Stacks.Get(int32_t(s))->items[0];
             return s;
         },
         [](double s) {
             for (int i = 0; i < 40; ++i) Call("ds_stack_push", {R(s), R(i)});
             return &DS_Stacks.Get(int32_t(s))->items[0];
         },
         "ds_stack_destroy"},
        {"queue grows",
         [](RValue** slot) {
             double q = CallReal("ds_queue_create");
             Call("ds_queue_enqueue", {R(q), OwnerlessArray()});
             *slot = &DS_Queues.Get(int32_t(q))->items[0];
             return q;
         },
         [](double q) {
             for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {R(q), R(i)});
             return &DS_Queues.Get(int32_t(q))->items[0];
         },
         "ds_queue_destroy"},
        {"priority queue grows",
         [](RValue** slot) {
             double p = CallReal("ds_priority_create");
             Call("ds_priority_add", {R(p), OwnerlessArray(), R(5)});
             *slot = &DS_Priorities.Get(int32_t(p))->values[0];
             return p;
         },
         [](double p) {
             for (int i = 0; i < 40; ++i) Call("ds_priority_add", {R(p), R(i), R(i)});
             return &DS_Priorities.Get(int32_t(p))->values[0];
         },
         "ds_priority_destroy"},
        {"priority value moved into the gap",
         [](RValue** slot) {
             double p = CallReal("ds_priority_create");
             Call("ds_priority_add", {R(p), R(1), R(1)});
             Call("ds_priority_add", {R(p), R(2), R(5)});
             Call("ds_priority_add", {R(p), OwnerlessArray(), R(9)});
             *slot = &DS_Priorities.Get(int32_t(p))->values[2];
             return p;
         },
         [](double p) {
             Call("ds_priority_delete_min", {R(p)});
             return &DS_Priorities.Get(int32_t(p))->values[0];
         },
         "ds_priority_destroy"},
        {"priority moved into the gap",
         [](RValue** slot) {
             double p = CallReal("ds_priority_create");
             Call("ds_priority_add", {R(p), R(1), R(1)});
             Call("ds_priority_add", {R(p), R(2), R(5)});
             Call("ds_priority_add", {R(p), R(3), OwnerlessArray()});  // above every number
             *slot = &DS_Priorities.Get(int32_t(p))->priorities[2];
             return p;
         },
         [](double p) {
             Call("ds_priority_delete_min", {R(p)});
             return &DS_Priorities.Get(int32_t(p))->priorities[0];
         },
         "ds_priority_destroy"},
        {"grid rows sorted",
         [](RValue** slot) {
             double g = CallReal("ds_grid_create", {R(2), R(3)});
             const double keys[] = {3, 1, 2};
             for (int y = 0; y < 3; ++y) Call("ds_grid_set", {R(g), R(0), R(y), R(keys[y])});
             Call("ds_grid_set", {R(g), R(1), R(0), OwnerlessArray()});
             *slot = DS_Grids.Get(int32_t(g))->Cell(1, 0);
             return g;
         },
         [](double g) {
             Call("ds_grid_sort", {R(g), R(0), R(1)});  // ascending: key 3's row goes last
             return DS_Grids.Get(int32_t(g))->Cell(1, 2);
         },
         "ds_grid_destroy"},
    };
    ErrorCapture errors;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RValue* before = nullptr;
        const double id = row.fill(&before);
        ASSERT_EQ(Value_Kind(before), uint32_t(VALUE_ARRAY));
        RValueArray* payload = before->arr;
        ASSERT_EQ(payload->owner, before);
        RValue* after = row.move(id);
        ASSERT_NE(after, nullptr);
        ASSERT_NE(after, before);  // the slot moved
        ASSERT_EQ(after->arr, payload);
        EXPECT_EQ(payload->owner, after);
        Call(row.destroy, {R(id)});
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

// Two slots hold one array, one of them its owner, and a move puts the owner
// where the sharer was: a list insert in front shifts both up by one slot; a
// grid sort swaps the rows of an owner below and a sharer above. The owner
// stays the owner at its new place, and the sharer does not take its place.
TEST(DsBuiltins, AMoveKeepsTheOwnerOfAnArrayTwoSlotsShare)
{
    struct Row {
        const char* what;
        // Puts the owner and the sharer into a new container; answers its id
        // and the two slots.
        double (*fill)(RValue array, RValue second, RValue** owner, RValue** sharer);
        // Moves them; answers the owner's new slot.
        RValue* (*move)(double id);
        const char* destroy;
    };
    static const Row rows[] = {
        {"list insert in front",
         [](RValue array, RValue second, RValue** owner, RValue** sharer) {
             const double l = CallReal("ds_list_create");
             Call("ds_list_add", {R(l), array, second});
             *owner = DS_Lists.Get(int32_t(l))->Get(0);
             *sharer = DS_Lists.Get(int32_t(l))->Get(1);
             return l;
         },
         [](double l) {
             Call("ds_list_insert", {R(l), R(0), R(1)});
             return DS_Lists.Get(int32_t(l))->Get(1);
         },
         "ds_list_destroy"},
        {"grid sort swaps the rows",
         [](RValue array, RValue second, RValue** owner, RValue** sharer) {
             const double g = CallReal("ds_grid_create", {R(2), R(2)});
             Call("ds_grid_set", {R(g), R(0), R(0), R(2)});
             Call("ds_grid_set", {R(g), R(0), R(1), R(1)});
             Call("ds_grid_set", {R(g), R(1), R(1), array});
             Call("ds_grid_set", {R(g), R(1), R(0), second});
             *owner = DS_Grids.Get(int32_t(g))->Cell(1, 1);
             *sharer = DS_Grids.Get(int32_t(g))->Cell(1, 0);
             return g;
         },
         [](double g) {
             Call("ds_grid_sort", {R(g), R(0), R(1)});  // ascending: the rows change places
             return DS_Grids.Get(int32_t(g))->Cell(1, 0);
         },
         "ds_grid_destroy"},
    };
    ErrorCapture errors;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RValue array = OwnerlessArray();
        RValue second = Value_Undefined();
        Value_CopyReference(&second, &array);
        RValue *owner = nullptr, *sharer = nullptr;
        const double id = row.fill(array, second, &owner, &sharer);
        RValueArray* payload = owner->arr;
        ASSERT_EQ(sharer->arr, payload);
        ASSERT_EQ(payload->owner, owner);
        RValue* after = row.move(id);
        ASSERT_EQ(after->arr, payload);
        EXPECT_EQ(payload->owner, after);
        Call(row.destroy, {R(id)});
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

// A chain of a map holding a list holding a map ... 100,000 deep, as a script
// or json_decode builds it, goes with its root without a native stack frame
// per level (that many overflow the stack), in every way a root goes.
TEST(DsBuiltins, AChainOfNestedContainersGoesWithItsRootHoweverDeep)
{
    constexpr int Depth = 100000;
    static const struct {
        const char* call;
        bool rootIsMap;
        bool rootStays;  // a clear keeps the root, empty
    } rows[] = {
        {"ds_map_destroy", true, false},
        {"ds_list_destroy", false, false},
        {"ds_map_clear", true, true},
        {"ds_list_clear", false, true},
    };
    ErrorCapture errors;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        const double root = CallReal(row.rootIsMap ? "ds_map_create" : "ds_list_create");
        std::vector<std::pair<double, bool>> nested;  // id, is a map
        double at = root;
        bool atMap = row.rootIsMap;
        for (int level = 1; level < Depth; ++level) {
            if (atMap) {
                const double l = CallReal("ds_list_create");
                Call("ds_map_add_list", {R(at), Str("next"), R(l)});
                at = l;
            } else {
                const double m = CallReal("ds_map_create");
                Call("ds_list_add", {R(at), R(m)});
                Call("ds_list_mark_as_map", {R(at), R(0)});
                at = m;
            }
            atMap = !atMap;
            nested.push_back({at, atMap});
        }
        Call(row.call, {R(root)});
        EXPECT_EQ(CallReal("ds_exists", {R(root), R(row.rootIsMap ? 1 : 2)}), row.rootStays ? 1.0 : 0.0);
        if (row.rootStays) {
            EXPECT_EQ(CallReal(row.rootIsMap ? "ds_map_size" : "ds_list_size", {R(root)}), 0.0);
            Call(row.rootIsMap ? "ds_map_destroy" : "ds_list_destroy", {R(root)});
        }
        int left = 0;
        for (const auto& [id, isMap] : nested) left += isMap ? DS_Maps.Get(int32_t(id)) != nullptr : DS_Lists.Get(int32_t(id)) != nullptr;
        EXPECT_EQ(left, 0);
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

TEST(DsBuiltins, GridRegionsStatisticsAndSort)
{
    double g = CallReal("ds_grid_create", {R(3), R(3)});
    double h = CallReal("ds_grid_create", {R(3), R(3)});
    Call("ds_grid_set_region", {R(g), R(0), R(0), R(2), R(2), R(1)});
    Call("ds_grid_add_disk", {R(g), R(1), R(1), R(1), R(2)});
    EXPECT_EQ(CallReal("ds_grid_get_sum", {R(g), R(0), R(0), R(2), R(2)}), 9.0 + 10.0);
    EXPECT_EQ(CallReal("ds_grid_get_disk_max", {R(g), R(1), R(1), R(1)}), 3.0);
    EXPECT_EQ(CallReal("ds_grid_value_x", {R(g), R(0), R(0), R(2), R(2), R(3)}), 0.0);
    EXPECT_EQ(CallReal("ds_grid_value_y", {R(g), R(0), R(0), R(2), R(2), R(3)}), 1.0);
    Call("ds_grid_multiply_grid_region", {R(h), R(g), R(0), R(0), R(2), R(2), R(0), R(0)});
    EXPECT_EQ(CallReal("ds_grid_get_max", {R(h), R(0), R(0), R(2), R(2)}), 0.0);
    Call("ds_grid_set_grid_region", {R(h), R(g), R(0), R(0), R(2), R(2), R(0), R(0)});
    EXPECT_EQ(CallReal("ds_grid_get_mean", {R(h), R(0), R(0), R(2), R(2)}), 19.0 / 9.0);
    Call("ds_grid_sort", {R(g), R(0), R(0)});  // descending by column 0
    EXPECT_EQ(CallReal("ds_grid_get", {R(g), R(0), R(0)}), 3.0);
    Held text = Call("ds_grid_write", {R(g)});
    Call("ds_grid_read", {R(h), Str(text.Text().c_str())});
    EXPECT_EQ(Call("ds_grid_write", {R(h)}).Text(), text.Text());
    Call("ds_grid_destroy", {R(g)});
    Call("ds_grid_destroy", {R(h)});
}

// Every container built-in answers the kind its row names, as an author reads
// it: typeof of the answer, both called by name through the table. Booleans
// and sizes are the reals 1 and 0 and numbers, texts are strings, a value
// found is the kind that was stored (a key of any kind included, a mark
// never), and what is not there, or a bad id, leaves the answer undefined
// except where the row sets a number first.
TEST(DsBuiltins, AnswersAreOfTheKindsTheirRowsName)
{
    ErrorCapture errors;
    GroupEntry(Function_Data_Structures_Register, "ds_exists");
    const double m = CallReal("ds_map_create"), l = CallReal("ds_list_create"), inner = CallReal("ds_list_create");
    const double s = CallReal("ds_stack_create"), q = CallReal("ds_queue_create");
    const double p = CallReal("ds_priority_create"), g = CallReal("ds_grid_create", {R(2), R(2)});
    Call("ds_map_add", {R(m), Value_Int64(7), Str("v")});
    Call("ds_map_add_list", {R(m), Str("nested"), R(inner)});
    Call("ds_list_add", {R(l), Str("a"), Value_Int64(5), Value_Bool(true)});
    Call("ds_stack_push", {R(s), Value_Int32(4)});
    Call("ds_queue_enqueue", {R(q), Value_Bool(false)});
    Call("ds_priority_add", {R(p), Str("x"), Value_Int64(2)});
    Call("ds_grid_set", {R(g), R(0), R(0), Str("z")});
    Call("ds_grid_set", {R(g), R(1), R(0), Value_Int64(9)});
    const double bad = 999;

    struct Row {
        const char* name;
        std::vector<RValue> args;
        const char* kind;
    } rows[] = {
        {"ds_exists", {R(m), R(1)}, "number"},
        {"ds_exists", {R(bad), R(1)}, "number"},
        {"ds_map_size", {R(m)}, "number"},
        {"ds_map_empty", {R(m)}, "number"},
        {"ds_map_exists", {R(m), Value_Int64(7)}, "number"},
        {"ds_map_add", {R(bad), Str("k"), R(1)}, "number"},
        {"ds_map_replace", {R(m), Str("new"), R(1)}, "number"},
        {"ds_map_add_map", {R(m), Str("k"), R(bad)}, "number"},
        {"ds_map_find_value", {R(m), Value_Int64(7)}, "string"},
        {"ds_map_find_value", {R(m), Str("nested")}, "number"},  // the list's id, unmarked
        {"ds_map_find_value", {R(m), Str("absent")}, "undefined"},
        {"ds_map_find_value", {R(bad), Str("k")}, "undefined"},
        {"ds_map_set_post", {R(m), Value_Int64(7), R(1)}, "string"},
        {"ds_map_set_pre", {R(bad), Str("k"), Str("t")}, "string"},
        {"ds_map_write", {R(m)}, "string"},
        {"ds_map_secure_save", {R(bad), Str("")}, "number"},
        {"ds_map_secure_load", {Str("no such secure file")}, "number"},
        {"ds_list_size", {R(l)}, "number"},
        {"ds_list_find_index", {R(l), Str("a")}, "number"},
        {"ds_list_find_value", {R(l), R(0)}, "string"},
        {"ds_list_find_value", {R(l), R(1)}, "int64"},
        {"ds_list_find_value", {R(l), R(2)}, "bool"},
        {"ds_list_find_value", {R(l), R(3)}, "undefined"},
        {"ds_list_mark_as_list", {R(l), R(1)}, "int64"},
        {"ds_list_mark_as_map", {R(l), R(-1)}, "undefined"},
        {"ds_list_set_pre", {R(l), R(5), Value_Int32(1)}, "int32"},
        {"ds_list_write", {R(l)}, "string"},
        {"ds_list_size", {R(bad)}, "undefined"},
        {"ds_stack_top", {R(s)}, "int32"},
        {"ds_stack_pop", {R(s)}, "int32"},
        {"ds_stack_pop", {R(s)}, "undefined"},
        {"ds_stack_empty", {R(s)}, "number"},
        {"ds_stack_write", {R(s)}, "string"},
        {"ds_queue_head", {R(q)}, "bool"},
        {"ds_queue_tail", {R(q)}, "bool"},
        {"ds_queue_dequeue", {R(q)}, "bool"},
        {"ds_queue_dequeue", {R(q)}, "undefined"},
        {"ds_queue_size", {R(q)}, "number"},
        {"ds_priority_find_priority", {R(p), Str("x")}, "int64"},
        {"ds_priority_find_priority", {R(p), Str("absent")}, "undefined"},
        {"ds_priority_find_max", {R(p)}, "string"},
        {"ds_priority_delete_min", {R(p)}, "string"},
        {"ds_priority_delete_max", {R(p)}, "number"},  // empty: the real 0
        {"ds_priority_find_min", {R(p)}, "undefined"},
        {"ds_priority_write", {R(p)}, "string"},
        {"ds_grid_get", {R(g), R(0), R(0)}, "string"},
        {"ds_grid_get", {R(g), R(1), R(0)}, "int64"},
        {"ds_grid_get", {R(g), R(0), R(1)}, "number"},
        {"ds_grid_get", {R(g), R(5), R(0)}, "undefined"},
        {"ds_grid_set_post", {R(g), R(1), R(1), Value_Bool(true)}, "number"},
        {"ds_grid_set_pre", {R(g), R(1), R(1), Value_Bool(true)}, "bool"},
        {"ds_grid_width", {R(bad)}, "number"},
        {"ds_grid_get_max", {R(g), R(0), R(0), R(1), R(1)}, "string"},
        {"ds_grid_get_max", {R(g), R(5), R(5), R(6), R(6)}, "undefined"},  // no cell
        {"ds_grid_get_mean", {R(g), R(0), R(0), R(1), R(1)}, "number"},
        {"ds_grid_get_disk_sum", {R(g), R(0), R(0), R(3)}, "number"},
        {"ds_grid_value_exists", {R(g), R(0), R(0), R(1), R(1), Str("z")}, "number"},
        {"ds_grid_value_disk_y", {R(g), R(0), R(0), R(3), Str("absent")}, "number"},
        {"ds_grid_write", {R(g)}, "string"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(&row - rows));
        EXPECT_EQ(Builtin_ResultKind(row.name, std::move(row.args)), row.kind);
    }

    // The first and last key of a map, of whatever kind it was stored.
    const struct {
        RValue key;
        const char* kind;
    } keys[] = {{R(3), "number"}, {Str("k"), "string"}, {Value_Int32(3), "int32"}, {Value_Int64(3), "int64"},
                {Value_Bool(true), "bool"}, {Value_Pointer(nullptr), "ptr"}, {Value_Undefined(), "undefined"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.kind);
        const double one = CallReal("ds_map_create");
        Call("ds_map_add", {R(one), Ref(k.key), R(1)});
        EXPECT_EQ(Builtin_ResultKind("ds_map_find_first", {R(one)}), k.kind);
        EXPECT_EQ(Builtin_ResultKind("ds_map_find_last", {R(one)}), k.kind);
        EXPECT_EQ(Builtin_ResultKind("ds_map_find_next", {R(one), Ref(k.key)}), "undefined");
        Call("ds_map_destroy", {R(one)});
    }
    for (const auto& k : keys) Value_Clear(const_cast<RValue*>(&k.key));
    Call("ds_map_destroy", {R(m)});
    for (double id : {l, inner}) Call("ds_list_destroy", {R(id)});
    Call("ds_stack_destroy", {R(s)});
    Call("ds_queue_destroy", {R(q)});
    Call("ds_priority_destroy", {R(p)});
    Call("ds_grid_destroy", {R(g)});
}

// A map key is hashed through its real reading: a key of a kind without one
// (null, an iterator) is reported as the real conversion reports it, a fatal
// "REAL argument incorrect type", by every map built-in that looks a key up.
// (Such keys hashed as 0, silently.)
TEST(DsBuiltins, AMapKeyWithoutARealReadingIsReported)
{
    const double m = CallReal("ds_map_create");
    const char* const builtins[] = {"ds_map_add", "ds_map_replace", "ds_map_set", "ds_map_exists",
                                    "ds_map_find_value", "ds_map_delete"};
    for (const RValueKind kind : {VALUE_NULL, VALUE_ITERATOR})
        for (const char* name : builtins) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(int(kind)));
            RValue key = Value_Undefined();
            key.kind = kind;
            key.v64 = 0;
            ErrorCapture errors;
            Call(name, {R(m), key, R(1)});
            EXPECT_GE(errors.Count(), 1u);
            if (errors.Count() == 0) continue;
            EXPECT_EQ(errors.All().front().message, "REAL argument incorrect type " + std::to_string(int(kind)));
            EXPECT_TRUE(errors.All().front().fatal);
        }
    Call("ds_map_destroy", {R(m)});
}

// A queue's text holds every slot of its array, and the array never gives
// slots up. A clear, and the clear a read makes first, leave them undefined:
// when the queue grows over them again (past the 16 slots the next enqueue
// takes, or the slots the text held), they are written as the clear left
// them. A copy from a queue of a smaller capacity drops the slots past it and
// makes them new slots, the real 0, so they come back as those of a queue
// that took the same values fresh: the mend of slots that would bring back,
// with their references, what the queue held before the copy (no clear and no
// collector pass reaches past the capacity). (A clear and a read too gave the
// real 0 there.) Only slots that held values are dropped: a cleared queue
// copied over keeps its cleared slots past the copy's, undefined. (The copy
// made them the real 0 as well.)
TEST(DsBuiltins, AQueueClearedOrCopiedOverWritesTheSlotsItGrowsOverAgain)
{
    ErrorCapture errors;
    const double fresh = CallReal("ds_queue_create"), small = CallReal("ds_queue_create");
    Call("ds_queue_enqueue", {R(small), R(7)});
    Call("ds_queue_enqueue", {R(fresh), R(7)});
    for (int i = 0; i < 20; ++i) Call("ds_queue_enqueue", {R(fresh), R(1)});  // 32 slots
    const std::string freshText = Call("ds_queue_write", {R(fresh)}).Text();
    // The fresh queue's text ends in 11 slots of the real 0 (kind word 0 and
    // 8 payload bytes each); the cleared queue's has them undefined (the kind
    // word 5 alone).
    std::string zeros, undefineds;
    for (int i = 0; i < 11; ++i) zeros += "000000000000000000000000", undefineds += "05000000";
    ASSERT_EQ(freshText.substr(freshText.size() - zeros.size()), zeros);
    const std::string clearedText = freshText.substr(0, freshText.size() - zeros.size()) + undefineds;
    const std::string smallText = Call("ds_queue_write", {R(small)}).Text();
    enum Way { Copied, Cleared, Read, ClearedThenCopied };
    for (const Way way : {Copied, Cleared, Read, ClearedThenCopied}) {
        SCOPED_TRACE(way == Copied    ? "copied over"
                     : way == Cleared ? "cleared"
                     : way == Read    ? "read over"
                                      : "cleared, then copied over");
        const double q = CallReal("ds_queue_create");
        for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {R(q), Str("old")});  // 48 slots
        if (way == Copied) {
            Call("ds_queue_copy", {R(q), R(small)});
        } else if (way == ClearedThenCopied) {
            Call("ds_queue_clear", {R(q)});
            Call("ds_queue_copy", {R(q), R(small)});
        } else if (way == Cleared) {
            Call("ds_queue_clear", {R(q)});
            Call("ds_queue_enqueue", {R(q), R(7)});
        } else {
            Call("ds_queue_read", {R(q), Str(smallText.c_str())});  // 16 slots, 7 first
        }
        for (int i = 0; i < 20; ++i) Call("ds_queue_enqueue", {R(q), R(1)});
        const std::string text = Call("ds_queue_write", {R(q)}).Text();
        EXPECT_EQ(text, way == Copied ? freshText : clearedText);
        // The text reads back to the same queue.
        const double back = CallReal("ds_queue_create");
        Call("ds_queue_read", {R(back), Str(text.c_str())});
        EXPECT_EQ(Call("ds_queue_write", {R(back)}).Text(), text);
        Call("ds_queue_destroy", {R(back)});
        Call("ds_queue_destroy", {R(q)});
    }
    Call("ds_queue_destroy", {R(fresh)});
    Call("ds_queue_destroy", {R(small)});
    EXPECT_EQ(errors.Count(), 0u);
}

// A list read from a text keeps its array: the slots past the values read
// are as the read's clear left them (undefined) and a set past the end shows
// them; past the old count they are the real 0 they were. A list read fresh
// has only new slots, the real 0. (A read took a new array of the values
// read, so every slot past them came back as the real 0.) A cleared list
// copied over from a shorter one keeps its cleared slots past the copy's
// likewise: only items that still hold values are dropped. (The copy made
// every slot past the source's the real 0.)
TEST(DsBuiltins, AListReadOverALongerOneShowsTheSlotsTheReadClearedPastItsEnd)
{
    ErrorCapture errors;
    const double one = CallReal("ds_list_create");
    Call("ds_list_add", {R(one), R(7)});
    const std::string text = Call("ds_list_write", {R(one)}).Text();
    const struct {
        const char* how;
        bool longer, copied;
        const char* kind1;   // the kind of slot 1: the source's 16 slots, or the cleared slots
        const char* kind19;  // slot 19: a cleared slot, or a new one
    } cases[] = {
        {"read over 20 values", true, false, "undefined", "undefined"},
        {"read fresh", false, false, "number", "number"},
        {"20 values cleared, then copied over", true, true, "number", "undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const double l = CallReal("ds_list_create");
        if (c.longer)
            for (int i = 0; i < 20; ++i) Call("ds_list_add", {R(l), Str("old")});  // 32 slots
        if (c.copied) {
            Call("ds_list_clear", {R(l)});
            Call("ds_list_copy", {R(l), R(one)});  // 16 slots, 7 first
        } else {
            Call("ds_list_read", {R(l), Str(text.c_str())});
        }
        EXPECT_EQ(CallReal("ds_list_size", {R(l)}), 1);
        Call("ds_list_set", {R(l), R(25), R(9)});
        EXPECT_EQ(CallReal("ds_list_find_value", {R(l), R(0)}), 7);
        EXPECT_EQ(Builtin_ResultKind("ds_list_find_value", {R(l), R(1)}), c.kind1);
        EXPECT_EQ(Builtin_ResultKind("ds_list_find_value", {R(l), R(19)}), c.kind19);
        for (int i : {20, 24}) EXPECT_EQ(CallReal("ds_list_find_value", {R(l), R(i)}), 0) << i;
        EXPECT_EQ(CallReal("ds_list_find_value", {R(l), R(25)}), 9);
        Call("ds_list_destroy", {R(l)});
    }
    Call("ds_list_destroy", {R(one)});
    EXPECT_EQ(errors.Count(), 0u);
}

// A list, grid or map larger than the allocator gives (sizes and indexes
// come from a script's arguments) ends the program out of memory, as the
// request of any size that cannot be served does; a list whose count would
// pass 32 bits too. (They wrote through a null block and crashed; a set at
// the very top of the index range was dropped.)
TEST(DsBuiltins, AContainerTooLargeForTheAllocatorEndsOutOfMemory)
{
    struct Row {
        const char* made;                 // the built-in that makes the container first, or null
        std::vector<double> madeWith;
        const char* name;                 // then this, its first argument the container when one was made
        std::vector<double> args;
        const char* line;
    } rows[] = {
        {"ds_list_create", {}, "ds_list_set", {300000000, 1}, "Out of Memory allocating 4800000272 bytes"},
        {"ds_list_create", {}, "ds_list_set", {2147483647, 1}, "Out of Memory allocating 34359738624 bytes"},
        {nullptr, {}, "ds_grid_create", {20000, 20000}, "Out of Memory allocating 6400000000 bytes"},
        {"ds_grid_create", {2, 2}, "ds_grid_resize", {20000, 20000}, "Out of Memory allocating 6400000000 bytes"},
        {nullptr, {}, "ds_map_create", {2000000000}, "Out of Memory allocating 32000000000 bytes"},
    };
    FreshDeathTestChild fresh;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(
            {
                Memory_SuppressOutOfMemoryBox(true);
                dup2(STDERR_FILENO, STDOUT_FILENO);  // the out-of-memory line, for the death test to read
                std::vector<RValue> args;
                if (row.made) {
                    std::vector<RValue> with;
                    for (double a : row.madeWith) with.push_back(R(a));
                    args.push_back(CallInGroup(Function_Data_Structures_Register, row.made, with).v);
                }
                for (double a : row.args) args.push_back(R(a));
                CallInGroup(Function_Data_Structures_Register, row.name, args);
                std::_Exit(0);
            },
            testing::ExitedWithCode(255), row.line);
    }
}

}  // namespace
