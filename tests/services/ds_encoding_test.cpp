#include <gtest/gtest.h>

#include <string>

#include "engine/services/ds_encoding.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "tests/runtime/value_helpers.h"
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

// ds_*_read of texts cut short or out of bounds, then ds_*_write of what it
// made. The container first holds one value (42) from a good text. A text of
// the wrong version changes nothing (back: null); after the version a text
// reads on: past its end every number is 0; a count is bounded by the words
// the text has after its version (a negative one is none), a queue's head and
// tail by its slots; a grid size the text cannot fill is refused.
TEST(DsEncoding, CutAndOutOfBoundsTextsReadOnAsFarAsTheirData)
{
    ConsoleCapture console;  // the kind word 6 written back is told there
    const std::string v42 = "00000000" "0000000000004540", zero = "00000000" "0000000000000000", undef = "05000000";
    struct Kind {
        const char* name;
        std::string filled;
    } kinds[] = {
        {"list", "2E01000001000000" + v42},
        {"stack", "6600000001000000" + v42},
        {"queue", "CA000000" "01000000" "00000000" "01000000" + v42},
        {"map", "9201000001000000" "00000000" "000000000000F03F" + v42},
        {"priority", "F601000001000000" + v42 + v42},
        {"grid", "5A020000" "01000000" "01000000" + v42},
    };
    struct Case {
        const char* kind;
        std::string text;
        const char* back;  // null: the container is unchanged
        std::string expected = {};
    } cases[] = {
        {"list", "", nullptr},                     // no version
        {"list", "2C01000000000000", nullptr},     // version 300
        {"list", "2E010000", "", "2E01000000000000"},  // emptied; the count past the end is 0
        {"list", "2E0100000100000000000000", "", "2E01000001000000" + zero},  // the real's bytes past the end
        {"list", "2E01000002000000" "0500000005", "", "2E01000002000000" + undef + zero},
        {"list", "2E010000FFFFFFFF", "", "2E01000000000000"},              // a negative count
        {"list", "2E010000FFFFFF7F", "", "2E01000001000000" + zero},       // one word after the version
        {"list", "2E01000001000000" "01000000" "10000000" "6162", "", "2E01000001000000" "01000000" "02000000" "6162"},
        {"list", "2E01000001000000" "02000000" "FFFFFF7F", "", "2E01000001000000" "02000000" "02000000" "00000000" "00000000"},
        {"list", "2E01000001000000" "0A000000" "0102", "", "2E01000001000000" "0A000000" "0000000000000000"},
        {"list", "2E01000001000000" "0XYZ", "", "2E01000001000000" + zero},  // hexadecimal stops early
        // Older texts: another kind word with a zero payload; a marked one undefined.
        {"list", "2D01000001000000" "06000000", "", "2E01000001000000" "06000000"},
        {"list", "2D01000001000000" "00000080", "", "2E01000001000000" + undef},
        {"stack", "66000000", "", "6600000000000000"},
        {"queue", "CA000000", "", "CA000000" "00000000" "00000000" "00000000"},
        {"queue", "CA000000" "05000000" "01000000" "02000000" "0500000005000000", "",  // tail past the slots
         "CA000000" "02000000" "01000000" "02000000" + undef + undef},
        {"queue", "CA000000" "01000000" "02000000" "02000000" "0500000005000000", "",  // head past the tail
         "CA000000" "01000000" "01000000" "02000000" + undef + undef},
        {"queue", "CA000000" "00000000" "00000000" "10000000", "", "CA000000" "00000000" "00000000" "03000000" + zero + zero + zero},
        {"priority", "F6010000" "02000000" "050000000500000005000000", "", "F601000002000000" + undef + undef + undef + zero},
        {"grid", "5A020000" "FFFFFF7F" "FFFFFF7F", nullptr},
        {"grid", "59020000" "01000000", "", "5A020000" "01000000" "00000000"},
        {"grid", "5A020000" "02000000" "01000000" "05000000", "", "5A020000" "02000000" "01000000" + undef + zero},
        // A map is emptied by every read; the legacy text's entries go in as they are read.
        {"map", "92010000", "", "9201000000000000"},
        {"map", "92010000" "02000000" "01000000", "", "9201000001000000" "01000000" "00000000" + zero},
        {"map", "1", "", "9201000000000000"},
        {"map", "0:3ff0000000000000:4000000000000000", "", "9201000000000000"},   // lower-case digits
        {"map", "0:3FF00000000000000:4000000000000000", "", "9201000000000000"},  // 17 digits
        {"map", "1:616:40", "", "9201000000000000"},                              // odd string digits
        {"map", "1:61:40,1:6:40", "", "9201000001000000" "01000000" "01000000" "61" "00000000" "0000000000000040"},
        {"map", "7:61:40", "", "9201000001000000" "01000000" "01000000" "61" "01000000" "01000000" "40"},
        {"map", "1:61", "", "9201000001000000" "01000000" "01000000" "61" + zero},  // the value field past the end
    };
    for (const Case& c : cases) {
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (std::string(k.name) == c.kind) kind = &k;
        ASSERT_NE(kind, nullptr) << c.kind;
        const std::string prefix = std::string("ds_") + c.kind;
        const std::string create = prefix + "_create";
        const double id = kind->name == std::string("grid") ? CallReal(create.c_str(), {R(1), R(1)}) : CallReal(create.c_str());
        Call((prefix + "_read").c_str(), {R(id), Str(kind->filled.c_str())});
        ASSERT_EQ(Call((prefix + "_write").c_str(), {R(id)}).Text(), kind->filled) << c.kind;
        Call((prefix + "_read").c_str(), {R(id), Str(c.text.c_str())});
        EXPECT_EQ(Call((prefix + "_write").c_str(), {R(id)}).Text(), c.back ? c.expected : kind->filled)
            << c.kind << " " << c.text;
        Call((prefix + "_destroy").c_str(), {R(id)});
    }
}

// A list holding a = [[...[0]...]], nested `depth` deep as a script's loop
// builds it, is written whole and read back to the same text.
TEST(DsEncoding, ArraysOfAnyDepthAreWrittenWholeAndReadBack)
{
    for (int depth : {256, 257, 100000}) {
        Held a;
        MakeNestedArray(&a.v, depth, 0);
        std::string expected = "2E01000001000000";
        for (int level = 0; level < depth; ++level) expected += "02000000" "01000000" "01000000";
        expected += "00000000" "0000000000000000";

        const double list = CallReal("ds_list_create"), back = CallReal("ds_list_create");
        Call("ds_list_add", {R(list), Ref(a.v)});
        a = Held();
        Held text = Call("ds_list_write", {R(list)});
        EXPECT_TRUE(text.Text() == expected) << depth;  // not printed: 2.4 MB at the deepest
        Call("ds_list_read", {R(back), Ref(text.v)});
        EXPECT_TRUE(Call("ds_list_write", {R(back)}).Text() == expected) << depth;
        Call("ds_list_destroy", {R(list)});
        Call("ds_list_destroy", {R(back)});
    }
}

// a[0] = a: where the array meets itself it is written empty, and said so.
TEST(DsEncoding, AnArrayHoldingItselfIsWrittenOnce)
{
    ConsoleCapture console;
    Held a;
    RValue zero = R(0);
    Value_ArraySet(&a.v, &zero, 0);
    Value_ArraySet(&a.v, &a.v, 0);
    const double list = CallReal("ds_list_create");
    Call("ds_list_add", {R(list), Ref(a.v)});
    EXPECT_EQ(Call("ds_list_write", {R(list)}).Text(),
              "2E01000001000000" "02000000" "01000000" "01000000" "02000000" "00000000");
    EXPECT_EQ(console.text, "Attempting to WriteValue for an array that holds itself\n");
    Value_ArraySet(&a.v, &zero, 0);  // the cycle would hold the payload forever
    Call("ds_list_destroy", {R(list)});
}

}  // namespace
