#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/out_of_memory.h"
#include "engine/runtime/error.h"
#include "engine/runtime/string_builder.h"
#include "engine/runtime/value_operators.h"
#include "engine/runtime/value_text.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/error_capture.h"

TEST(ValueText, ScalarsByKind)
{
    RValue object = Value_Undefined();
    object.kind = VALUE_OBJECT;
    RValue nullKind = Value_Undefined();
    nullKind.kind = VALUE_NULL;
    RValue vec3 = Value_Undefined();
    vec3.kind = VALUE_VEC3;
    RValue nanBool = Value_Real(NAN);
    nanBool.kind = VALUE_BOOL;
    RValue noText = Value_Undefined();
    noText.kind = VALUE_STRING;
    struct Case {
        RValue value;
        const char* text;
    } cases[] = {
        {Value_Real(3.0), "3"},
        {Value_Real(3.5), "3.50"},
        {Value_Real(-0.001), "-0.00"},
        {Value_Real(1e20), "100000000000000000000.00"},
        {Value_Real(-9007199254740993.0), "-9007199254740992"},
        {Value_Real(NAN), "NaN"},
        {Value_Real(-0.0), "0"},
        {Value_Int32(-12), "-12"},
        {Value_Int64(1LL << 40), "1099511627776"},
        {Value_Bool(false), "0"},
        {Value_Real(2), "1"},  // made a bool below
        {nanBool, "1"},
        {Value_Undefined(), "undefined"},
        {object, "null"},
        {nullKind, ""},
        {vec3, ""},
        {noText, ""},
    };
    cases[10].value.kind = VALUE_BOOL;
    for (const Case& c : cases) EXPECT_EQ(TextOf(&c.value), c.text) << c.text;

    ScopedValue text(StringValue("hi there"));
    EXPECT_EQ(TextOf(text.get()), "hi there");
}

TEST(ValueText, ArraysAsNestedBraces)
{
    ScopedValue one, two, empty;
    MakeRealArray(one.get(), {{1, 2}});
    EXPECT_EQ(TextOf(one.get()), "{ { 1,2 },  }");
    MakeRealArray(two.get(), {{1}, {2, 3}});
    EXPECT_EQ(TextOf(two.get()), "{ { 1 }, { 2,3 },  }");
    empty->kind = VALUE_ARRAY;
    EXPECT_EQ(TextOf(empty.get()), "{  }");
    empty->arr = RValueArray_Create(empty.get());
    EXPECT_EQ(TextOf(empty.get()), "{  }");

    // As deep as a script or a container text read back nests them: the
    // native stack does not grow with the depth.
    for (int depth : {2, 100000}) {
        ScopedValue nested;
        MakeNestedArray(nested.get(), depth, 1);
        EXPECT_EQ(TextOf(nested.get()), NestedArrayText(depth, "1")) << depth;
    }
}

TEST(ValueText, OneAppearancePerStretchBetweenSeparators)
{
    ScopedValue inner, row, rows;
    MakeRealArray(inner.get(), {{7}});
    // Shared by two elements of one row: the separator lets it print twice.
    SetElement(row.get(), 0, 0, inner.v);
    SetElement(row.get(), 0, 1, inner.v);
    EXPECT_EQ(TextOf(row.get()), "{ { { { 7 },  },{ { 7 },  } },  }");
    // In two rows without a separator between: the second prints empty.
    SetElement(rows.get(), 0, 0, inner.v);
    SetElement(rows.get(), 1, 0, inner.v);
    EXPECT_EQ(TextOf(rows.get()), "{ { { { 7 },  } }, { {  } },  }");
}

TEST(ValueText, ArrayHoldingItselfEnds)
{
    ScopedValue a;
    MakeRealArray(a.get(), {{1}});
    Value_ArraySet(a.get(), a.get(), 1);  // a[0][1] := a, after a separator
    EXPECT_EQ(TextOf(a.get()), "{ { 1,{  } },  }");
    Value_ArraySet(a.get(), a.get(), 0);  // a[0][0] := a
    EXPECT_EQ(TextOf(a.get()), "{ { {  },{  } },  }");
    // Break the cycle so the payload can be released.
    Value_Clear(&a->arr->rows[0].items[0]);
    Value_Clear(&a->arr->rows[0].items[1]);

    // Deep down, after a separator: the innermost array holds the outermost.
    ScopedValue deep, tail;
    MakeNestedArray(deep.get(), 50000, 1);
    RValue* innermost = deep.get();
    for (int level = 1; level < 50000; ++level) innermost = &innermost->arr->rows[0].items[0];
    Value_ArraySet(innermost, deep.get(), 1);
    EXPECT_EQ(TextOf(deep.get()), NestedArrayText(50000, "1,{  }"));
    Value_Clear(&innermost->arr->rows[0].items[1]);
}

TEST(ValueText, UnsetIsAnError)
{
    ErrorCapture errors;
    RValue unset = Value_Unset();
    EXPECT_EQ(TextOf(&unset), "");
    EXPECT_EQ(errors.Last(), "STRING argument is unset");
}

TEST(TextCursor, GrowsToTwiceOrTheNeed)
{
    int capacity = 4;
    char* start = static_cast<char*>(Mem_Alloc(capacity));
    char* cursor = start;
    TextCursor_Append(&cursor, &start, &capacity, "ab");
    EXPECT_EQ(capacity, 4);
    TextCursor_Append(&cursor, &start, &capacity, "cdef");  // needs 7: twice is 8
    EXPECT_EQ(capacity, 8);
    TextCursor_Append(&cursor, &start, &capacity, "0123456789");  // needs 17: 18
    EXPECT_EQ(capacity, 18);
    EXPECT_STREQ(start, "abcdef0123456789");
    EXPECT_EQ(cursor - start, 16);
    Mem_Free(start);
}

TEST(StringBuilder, GrowsByHalfAndAppends)
{
    StringBuilder b;
    b.Append(nullptr);
    EXPECT_EQ(b.capacity, 0);
    EXPECT_STREQ(b.Text(), "");
    b.Append("abcd");  // reserve 5 from nothing: 5 * 3 / 2
    EXPECT_EQ(b.capacity, 7);
    EXPECT_EQ(b.used, 4);
    b.AppendInt(-12);  // 4 more: (4 + 4) * 3 / 2
    EXPECT_EQ(b.capacity, 12);
    RValue r = Value_Real(0.25);
    b.AppendValue(&r);
    EXPECT_STREQ(b.Text(), "abcd-120.25");
    EXPECT_EQ(b.used, 11);
    b.Free();
    EXPECT_EQ(b.buffer, nullptr);
    EXPECT_EQ(b.capacity, 0);
    EXPECT_EQ(b.used, 0);
}

// ---- Texts past their 32-bit lengths ----------------------------------------------

namespace {

// n bytes of 'a' (n a multiple of 1 MiB) and a NUL, in little memory: one
// 1 MiB file of 'a' mapped side by side over and over, then a zero page.
const char* LongText(size_t n)
{
    const size_t chunk = size_t(1) << 20;
    const int fd = memfd_create("long_text", 0);
    if (fd < 0 || ftruncate(fd, off_t(chunk)) != 0) std::_Exit(3);
    void* fill = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (fill == MAP_FAILED) std::_Exit(3);
    std::memset(fill, 'a', chunk);
    munmap(fill, chunk);
    void* area = mmap(nullptr, n + 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) std::_Exit(3);
    char* base = static_cast<char*>(area);
    for (size_t at = 0; at < n; at += chunk)
        if (mmap(base + at, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) std::_Exit(3);
    if (mmap(base + n, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) std::_Exit(3);
    return base;
}

// A block of the memory manager as large as a 32-bit length or capacity
// goes, never touched, so it costs no memory.
char* LargestTextBlock() { return static_cast<char*>(Mem_Alloc(size_t(INT32_MAX))); }

void InAChildThatShowsItsEnd(void (*what)())
{
    Memory_SuppressOutOfMemoryBox(true);
    dup2(STDERR_FILENO, STDOUT_FILENO);  // the out-of-memory line, for the death test to read
    what();
    std::_Exit(0);
}

}  // namespace

// Texts keep their lengths and capacities in 32 bits: string payloads, the
// string builder, the text cursor, the report's text. A text longer than
// that cannot be held; asking for one ends the program as a refused
// allocation does (the mend of the wrapped length), on every path that
// makes one, rather than going on with a wrong length or a short text.
TEST(TextLengths, ATextPastAThirtyTwoBitLengthEndsTheProgramOutOfMemory)
{
    const struct {
        const char* path;
        void (*what)();
        const char* message;
    } rows[] = {
        {"a string payload", [] { RValueString_New(LongText(size_t(1) << 31)); },
         "Out of Memory allocating 2147483649 bytes"},
        {"a string added to itself",
         [] {
             RValueString payload{const_cast<char*>(LongText(size_t(1) << 30)), 1, 1 << 30};
             RValue s = Value_Undefined();
             s.kind = VALUE_STRING;
             s.str = &payload;
             Value_AddAssign(&s, &s);
         },
         "Out of Memory allocating 2147483649 bytes"},
        {"the string builder",
         [] {
             StringBuilder b;
             b.buffer = LargestTextBlock();
             b.capacity = INT32_MAX;
             b.used = INT32_MAX - 10;
             b.Append("0123456789abcdef");
         },
         "Out of Memory allocating 2147483655 bytes"},
        {"the text cursor",
         [] {
             char* start = LargestTextBlock();
             char* cursor = start + (INT32_MAX - 10);
             int capacity = INT32_MAX;
             TextCursor_Append(&cursor, &start, &capacity, "0123456789abcdef");
         },
         "Out of Memory allocating 2147483655 bytes"},
        {"the report's text",
         [] {
             TErrStreamConsole report;
             Mem_Free(report.text);
             report.text = LargestTextBlock();
             report.capacity = INT32_MAX;
             report.length = INT32_MAX - 10;
             report.Print("%s", "0123456789abcdef");
         },
         "Out of Memory allocating 2147483654 bytes"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EXIT(InAChildThatShowsItsEnd(row.what), testing::ExitedWithCode(255), row.message);
    }
    GTEST_FLAG_SET(death_test_style, style);
}
