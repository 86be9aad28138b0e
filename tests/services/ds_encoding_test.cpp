#include <gtest/gtest.h>

#include <string>

#include "engine/services/ds_encoding.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "tests/services/ds_test_support.h"

namespace {

template <class C>
std::string Write(const C& c)
{
    char* text = c.WriteToString();
    std::string s = text;
    Mem_Free(text);
    return s;
}

TEST(DsEncoding, ExamplesAreByteExact)
{
    CDS_List strings;
    RValue abc = Str("abc");
    strings.Add(&abc);
    Value_Clear(&abc);
    EXPECT_EQ(Write(strings), "2E010000010000000100000003000000616263");

    CDS_List reals;
    RValue one = R(1);
    reals.Add(&one);
    EXPECT_EQ(Write(reals), "2E0100000100000000000000000000000000F03F");

    CDS_HashMap map;
    RValue a = Str("a");
    map.Add(&a, &one);
    Value_Clear(&a);
    EXPECT_EQ(Write(map), "920100000100000001000000010000006100000000000000000000F03F");

    CDS_List empty;
    EXPECT_EQ(Write(empty), "2E01000000000000");
    CDS_List back;
    back.Add(&one);
    ASSERT_TRUE(back.ReadFromString("2E01000000000000", false));
    EXPECT_EQ(back.Size(), 0);
    EXPECT_EQ(back.capacity, 0);

    // Reading takes either letter case; writing gives upper case.
    CDS_List lower;
    ASSERT_TRUE(lower.ReadFromString("2e0100000100000000000000000000000000f03f", false));
    EXPECT_EQ(Write(lower), "2E0100000100000000000000000000000000F03F");
}

// One value of every kind with a form: real, string, nested array, pointer,
// undefined, int32, int64, bool.
std::vector<Held> SampleValues()
{
    std::vector<Held> v;
    v.emplace_back(R(-2.5));
    v.emplace_back(Str("h\xC3\xA9llo"));
    Held array;
    RValue inner = Str("in");
    RValue seven = R(7);
    Value_ArraySet(&array.v, &seven, ArrayIndex_Make(0, 0));
    Value_ArraySet(&array.v, &inner, ArrayIndex_Make(0, 1));
    Value_ArraySet(&array.v, &seven, ArrayIndex_Make(2, 0));
    Value_Clear(&inner);
    v.push_back(std::move(array));
    v.emplace_back(Value_Pointer(reinterpret_cast<void*>(uintptr_t(0x123456789ABCull))));
    v.emplace_back(Value_Undefined());
    v.emplace_back(Value_Int32(-5));
    v.emplace_back(Value_Int64(INT64_C(1) << 40 | 1));
    v.emplace_back(Value_Bool(true));
    return v;
}

TEST(DsEncoding, EveryContainerRoundTripsEveryValueForm)
{
    std::vector<Held> values = SampleValues();
    CDS_Stack stack;
    CDS_Queue queue;
    CDS_List list;
    CDS_HashMap map;
    CDS_Priority priority;
    CDS_CellGrid grid(int32_t(values.size()), 2);
    for (size_t i = 0; i < values.size(); ++i) {
        stack.Push(&values[i].v);
        queue.Enqueue(&values[i].v);
        list.Add(&values[i].v);
        RValue key = R(double(i));
        map.Add(&key, &values[i].v);
        priority.Add(&values[i].v, &key);
        grid.SetCell(int32_t(i), 1, &values[i].v);
    }
    queue.Dequeue();

    CDS_Stack stack2;
    CDS_Queue queue2;
    CDS_List list2;
    CDS_HashMap map2;
    CDS_Priority priority2;
    CDS_CellGrid grid2(1, 1);
    std::string texts[] = {Write(stack), Write(queue), Write(list), Write(map), Write(priority), Write(grid)};
    ASSERT_TRUE(stack2.ReadFromString(texts[0].c_str(), false));
    ASSERT_TRUE(queue2.ReadFromString(texts[1].c_str(), false));
    ASSERT_TRUE(list2.ReadFromString(texts[2].c_str(), false));
    ASSERT_TRUE(map2.ReadFromString(texts[3].c_str(), false));
    ASSERT_TRUE(priority2.ReadFromString(texts[4].c_str(), false));
    ASSERT_TRUE(grid2.ReadFromString(texts[5].c_str(), false));
    EXPECT_EQ(Write(stack2), texts[0]);
    EXPECT_EQ(Write(queue2), texts[1]);
    EXPECT_EQ(Write(list2), texts[2]);
    EXPECT_EQ(Write(map2), texts[3]);
    EXPECT_EQ(Write(priority2), texts[4]);
    EXPECT_EQ(Write(grid2), texts[5]);
    EXPECT_EQ(grid2.Width(), int32_t(values.size()));
    EXPECT_EQ(queue2.head, 1);
    EXPECT_STREQ(Value_StringText(list2.Get(1)), "h\xC3\xA9llo");
    EXPECT_EQ(list2.Get(3)->ptr, values[3].v.ptr);  // the full 64-bit pointer
    EXPECT_EQ(list2.Get(7)->kind, uint32_t(VALUE_BOOL));
    EXPECT_EQ(Value_ArrayElementOrNull(list2.Get(2), ArrayIndex_Make(2, 0))->real, 7.0);
}

TEST(DsEncoding, QueueTextHoldsItsDequeuedSlots)
{
    CDS_Queue q;
    for (double d : {1.0, 2.0, 3.0}) {
        RValue v = R(d);
        q.Enqueue(&v);
    }
    q.Dequeue();
    std::string t = Write(q);
    std::string real0 = "00000000" "0000000000000000";
    // 202, tail 3, head 1, capacity 16, then 16 values: 1, 2, 3 and 13 zeros.
    std::string expected = "CA000000030000000100000010000000";
    expected += "00000000000000000000F03F";
    expected += "000000000000000000000040";
    expected += "000000000000000000000840";
    for (int i = 0; i < 13; ++i) expected += real0;
    EXPECT_EQ(t, expected);
}

TEST(DsEncoding, MarkedValuesWriteTheirKindWordAloneAndReadBackUndefined)
{
    ConsoleCapture console;
    CDS_List l;
    RValue marked = R(3);
    marked.kind = DS_MARK_MAP;
    l.Add(&marked);
    std::string t = Write(l);
    EXPECT_EQ(t, "2E010000010000000000008" "0");
    EXPECT_EQ(console.text, "Attempting to WriteValue for unsupported type -2147483648\n");
    CDS_List back;
    ASSERT_TRUE(back.ReadFromString(t.c_str(), false));
    EXPECT_EQ(back.Get(0)->kind, uint32_t(VALUE_UNDEFINED));
    EXPECT_NE(console.text.find("Attempting to ReadValue for unsupported type -2147483648\n"), std::string::npos);
}

TEST(DsEncoding, OlderVersionsAndTheLegacyForm)
{
    // A bool in a 301 text: its kind with a zero payload, no payload bytes.
    CDS_List old;
    ASSERT_TRUE(old.ReadFromString("2D010000020000000D000000" "00000000" "000000000000F03F", false));
    ASSERT_EQ(old.Size(), 2);
    EXPECT_EQ(old.Get(0)->kind, uint32_t(VALUE_BOOL));
    EXPECT_EQ(old.Get(0)->real, 0.0);
    EXPECT_EQ(old.Get(1)->real, 1.0);
    // The same bytes labelled 302 take 8 payload bytes for the bool.
    CDS_List current;
    ASSERT_TRUE(current.ReadFromString("2E010000010000000D000000" "000000000000F03F", false));
    EXPECT_EQ(current.Get(0)->kind, uint32_t(VALUE_BOOL));
    EXPECT_EQ(current.Get(0)->real, 1.0);

    // Legacy: kind 0, real 5, string "5" reads as the string "5".
    const char* legacy = "2E01000001000000" "00000000" "0000000000001440" "01000000" "35";
    CDS_Stack s;
    ASSERT_TRUE(s.ReadFromString("66000000010000000000000000000000000014400100000035", true));
    EXPECT_STREQ(Value_StringText(s.Top()), "5");
    CDS_List l;
    ASSERT_TRUE(l.ReadFromString(legacy, true));
    EXPECT_STREQ(Value_StringText(l.Get(0)), "5");

    // Maps read 401 and 402 alike.
    CDS_HashMap m401, m402;
    ASSERT_TRUE(m401.ReadFromString("910100000100000001000000010000006100000000000000000000F03F", false));
    ASSERT_TRUE(m402.ReadFromString("920100000100000001000000010000006100000000000000000000F03F", false));
    EXPECT_EQ(Write(m401), Write(m402));
}

TEST(DsEncoding, LegacyMapText)
{
    CDS_HashMap m;
    ASSERT_TRUE(m.ReadFromString("1:61:3FF0000000000000,3:62:63", false));
    ASSERT_EQ(m.Size(), 2);
    Held a(Str("a")), b(Str("b"));
    EXPECT_EQ(m.Find(&a.v)->value.real, 1.0);
    EXPECT_STREQ(Value_StringText(&m.Find(&b.v)->value), "c");

    ASSERT_TRUE(m.ReadFromString("0:3FF0000000000000:4000000000000000", false));
    ASSERT_EQ(m.Size(), 1);
    EXPECT_EQ(m.First()->key.real, 1.0);
    EXPECT_EQ(m.First()->value.real, 2.0);

    ASSERT_TRUE(m.ReadFromString("0:40:40,", false));  // short reals fill the high bytes; a trailing ','
    EXPECT_EQ(m.First()->key.real, 2.0);

    EXPECT_FALSE(m.ReadFromString("1", false));
    EXPECT_EQ(m.Size(), 0);
}

// Malformed texts: the read fails and the container keeps what it held
// (a map has been emptied, as every map read empties it first).
TEST(DsEncoding, MalformedTextsLeaveNoPartialContainer)
{
    const char* listTexts[] = {
        "",                                  // nothing
        "2C01000000000000",                  // version 300
        "2E010000",                          // no count
        "2E01000002000000" "0500000005",     // count 2, data for one value and a half
        "2E010000FFFFFFFF",                  // negative count
        "2E010000FFFFFF7F",                  // count far beyond the data
        "2E01000001000000" "01000000" "10000000" "6162",   // string longer than the data
        "2E01000001000000" "02000000" "FFFFFF7F",          // array rows beyond the data
        "2E01000001000000" "0A000000" "0102",              // truncated int64
        "2E01000001000000" "0XYZ",                          // hex stops early
    };
    for (const char* text : listTexts) {
        CDS_List l;
        RValue keep = R(42);
        l.Add(&keep);
        EXPECT_FALSE(l.ReadFromString(text, false)) << text;
        ASSERT_EQ(l.Size(), 1) << text;
        EXPECT_EQ(l.Get(0)->real, 42.0) << text;
    }

    // Deeply nested arrays stop at a fixed depth instead of exhausting the stack.
    std::string deep = "2E01000001000000";
    for (int i = 0; i < 2000; ++i) deep += "0200000001000000" "01000000";
    CDS_List l;
    EXPECT_FALSE(l.ReadFromString(deep.c_str(), false));

    struct QueueCase { const char* text; } queueTexts[] = {
        {"CA000000" "05000000" "01000000" "02000000" "0500000005000000"},  // tail beyond capacity
        {"CA000000" "01000000" "02000000" "02000000" "0500000005000000"},  // head beyond tail
        {"CA000000" "00000000" "00000000" "10000000"},                     // capacity beyond data
    };
    for (const QueueCase& c : queueTexts) {
        CDS_Queue q;
        RValue v = R(1);
        q.Enqueue(&v);
        EXPECT_FALSE(q.ReadFromString(c.text, false)) << c.text;
        EXPECT_EQ(q.Size(), 1);
    }

    CDS_CellGrid g(2, 2);
    EXPECT_FALSE(g.ReadFromString("5A020000" "FFFFFF7F" "FFFFFF7F", false));
    EXPECT_EQ(g.Width(), 2);
    EXPECT_FALSE(g.ReadFromString("59020000" "01000000", false));
    EXPECT_EQ(g.Height(), 2);

    CDS_Priority p;
    EXPECT_FALSE(p.ReadFromString("F6010000" "02000000" "050000000500000005000000", false));  // 3 of 4 values

    const char* mapTexts[] = {
        "0:3ff0000000000000:4000000000000000",     // lower-case digits
        "0:3FF00000000000000:4000000000000000",    // 17 digits
        "1:616:40",                                // odd string digits
        "7:61:40",                                 // type digit out of range
        "1:61",                                    // no value
        "92010000" "02000000" "01000000",          // stream form cut short
    };
    for (const char* text : mapTexts) {
        CDS_HashMap m;
        EXPECT_FALSE(m.ReadFromString(text, false)) << text;
        EXPECT_EQ(m.Size(), 0) << text;
    }
}

}  // namespace
