#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/string_builder.h"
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
