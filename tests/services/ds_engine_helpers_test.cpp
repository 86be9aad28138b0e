#include <gtest/gtest.h>

#include "engine/services/ds_engine_helpers.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_table.h"
#include "tests/services/ds_test_support.h"
#include "tests/support/error_capture.h"

namespace {

const RValue* Find(int32_t map, const char* key)
{
    Held k(Str(key));
    CDS_MapElement* e = DS_Maps.Get(map)->Find(&k.v);
    return e ? &e->value : nullptr;
}

TEST(DsEngineHelpers, MapAddersKeepTheFirstValueAndTheirKinds)
{
    ErrorCapture errors;
    int32_t m = DsMap_Create();
    DsMap_AddInt(m, "int", 7);
    DsMap_AddInt64(m, "big", (int64_t(1) << 40) + 1);
    DsMap_AddString(m, "text", "hello");
    DsMap_AddReal(m, "int", 8.5);  // present: kept
    EXPECT_EQ(Find(m, "int")->kind, uint32_t(VALUE_REAL));
    EXPECT_EQ(Find(m, "int")->real, 7.0);
    EXPECT_EQ(Find(m, "big")->kind, uint32_t(VALUE_INT64));
    EXPECT_EQ(Find(m, "big")->v64, (int64_t(1) << 40) + 1);
    EXPECT_STREQ(Value_StringText(Find(m, "text")), "hello");
    EXPECT_TRUE(DsMap_AddRealLocked(m, "locked", 1.0));
    EXPECT_FALSE(DsMap_AddRealLocked(m, "locked", 2.0));
    EXPECT_TRUE(DsMap_AddStringLocked(m, "s", "x"));
    EXPECT_FALSE(DsMap_AddStringLocked(DS_Maps.count + 10, "s", "x"));  // a bad id is not dereferenced
    EXPECT_EQ(errors.Count(), 0u);

    DsMap_AddList(m, "missing", DS_Lists.count + 10);
    EXPECT_EQ(errors.Last(), "Invalid list index for value");
    DsMap_AddInt(DS_Maps.count + 10, "k", 1);
    EXPECT_EQ(errors.Last(), "Data structure with index does not exist.");
    DsMap_Clear(m);
    EXPECT_EQ(DS_Maps.Get(m)->Size(), 0);
    Call("ds_map_destroy", {R(m)});
    EXPECT_EQ(DsMap_Create(), m);  // the freed id comes back first
    Call("ds_map_destroy", {R(m)});
}

TEST(DsEngineHelpers, AQueryResultDiesWithItsOuterMap)
{
    ErrorCapture errors;
    int32_t outer = DsMap_CreateFromPairs(1, "id", 3.0, (const char*)nullptr);
    int32_t items = DsList_Create();
    DsMap_AddList(outer, "items", items);
    int32_t item = DsMap_Create();
    DsMap_AddString(item, "name", "a");
    DsList_AddMap(items, item);
    DsList_AddInt64(items, 5);
    EXPECT_EQ(DS_Lists.Get(items)->Get(0)->kind, DS_MARK_MAP);
    EXPECT_EQ(DS_Lists.Get(items)->Get(1)->kind, uint32_t(VALUE_INT64));

    Call("ds_map_destroy", {R(outer)});
    EXPECT_EQ(DS_Lists.Get(items), nullptr);
    EXPECT_EQ(DS_Maps.Get(item), nullptr);
    EXPECT_EQ(errors.Count(), 0u);

    DsList_AddMap(DS_Lists.count + 10, 0);
    EXPECT_EQ(errors.Count(), 1u);
    DsList_Clear(DS_Lists.count + 10);
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(DsEngineHelpers, QueueFunctionsRunTheBuiltins)
{
    int32_t q = DsQueue_Create();
    ASSERT_GE(q, 0);
    int marker = 0;
    DsQueue_EnqueueValues(q, 2, 4.0, (void*)nullptr, 0.0, (void*)&marker);
    EXPECT_EQ(DsQueue_Size(q), 2);
    Held first, second;
    DsQueue_Dequeue(q, &first.v);
    DsQueue_Dequeue(q, &second.v);
    EXPECT_EQ(first.Real(), 4.0);
    EXPECT_EQ(second.Kind(), uint32_t(VALUE_PTR));
    EXPECT_EQ(second.v.ptr, &marker);
    DsQueue_EnqueueValues(q, 1, 1.0, (void*)nullptr);
    DsQueue_Clear(q);
    EXPECT_EQ(DsQueue_Size(q), 0);
    Call("ds_queue_destroy", {R(q)});

    // A negative id runs no built-in (so reports nothing); any other id runs
    // it, which reports a queue that does not exist.
    for (int32_t id : {-1, q + 50}) {
        ErrorCapture errors;
        Held out(R(7));
        DsQueue_EnqueueValues(id, 1, 1.0, (void*)nullptr);
        DsQueue_Dequeue(id, &out.v);
        DsQueue_Clear(id);
        EXPECT_EQ(DsQueue_Size(id), 0);
        EXPECT_EQ(errors.Count(), id < 0 ? 0u : 4u) << id;
        if (id < 0) EXPECT_EQ(out.Real(), 7.0);
        else EXPECT_EQ(errors.Last(), "Data structure with index does not exist.");
    }
}

}  // namespace
