#include <gtest/gtest.h>

#include <cstddef>

#include "engine/runtime/value.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/error_capture.h"

TEST(ValueLayout, PayloadFlagsKindInSixteenBytes)
{
    EXPECT_EQ(sizeof(RValue), 16u);
    EXPECT_EQ(offsetof(RValue, flags), 8u);
    EXPECT_EQ(offsetof(RValue, kind), 12u);
    // Kinds 1..4 are the releasable ones, tag bits ignored.
    for (uint32_t kind = 0; kind <= 15; kind++) {
        RValue v = Value_Undefined();
        v.kind = kind | KIND_TAG_MAP;
        EXPECT_EQ(Value_IsReleasable(&v), kind >= 1 && kind <= 4) << kind;
    }
    RValue unset = Value_Unset();
    EXPECT_FALSE(Value_IsReleasable(&unset));
}

TEST(ArrayIndex, PacksRowTimes32000PlusColumn)
{
    struct Case {
        ArrayIndex index;
        int32_t row, column;
    } cases[] = {{0, 0, 0}, {31999, 0, 31999}, {32000, 1, 0}, {64005, 2, 5}, {-1, 0, -1}, {-32001, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ArrayIndex_Row(c.index), c.row) << c.index;
        EXPECT_EQ(ArrayIndex_Column(c.index), c.column) << c.index;
    }
    EXPECT_EQ(ArrayIndex_Make(2, 5), 64005);
    EXPECT_EQ(ARRAY_INDEX_NONE, static_cast<int32_t>(0x80000000u));
}

TEST(ValueString, PayloadCountsAndMissingText)
{
    ScopedValue a, b;
    Value_SetString(a.get(), "hello");
    ASSERT_EQ(Value_Kind(a.get()), VALUE_STRING);
    EXPECT_EQ(a->str->length, 5);
    Value_Assign(b.get(), a.get());
    EXPECT_EQ(a->str, b->str);
    EXPECT_EQ(a->str->refCount, 2);
    Value_Assign(b.get(), b.get());  // itself: nothing changes
    EXPECT_EQ(a->str->refCount, 2);
    Value_SetString(b.get(), "other");
    EXPECT_EQ(a->str->refCount, 1);

    // Re-setting a value from its own text copies before releasing.
    Value_SetString(a.get(), a->str->text);
    EXPECT_STREQ(Value_StringText(a.get()), "hello");

    // A string without payload, or with a null text, reads as "".
    ScopedValue none;
    none->kind = VALUE_STRING;
    EXPECT_STREQ(Value_StringText(none.get()), "");
    Value_SetString(none.get(), nullptr);
    ASSERT_NE(none->str, nullptr);
    EXPECT_EQ(none->str->text, nullptr);
    EXPECT_EQ(none->str->length, 0);
    EXPECT_STREQ(Value_StringText(none.get()), "");
    RValue real = Value_Real(1);
    EXPECT_EQ(Value_StringText(&real), nullptr);

    // A shared record gains a reference; a null record is the empty string.
    RValueString* record = RValueString_New("caption");
    Value_SetStringFromRecord(b.get(), record);
    EXPECT_EQ(record->refCount, 2);
    RValueString_Drop(record);
    EXPECT_STREQ(Value_StringText(b.get()), "caption");
    Value_SetStringFromRecord(b.get(), nullptr);
    EXPECT_EQ(Value_Kind(b.get()), VALUE_STRING);
    EXPECT_EQ(b->str, nullptr);
}

TEST(ValueArray, WritingAnElementOfUndefinedBuildsTheRows)
{
    ScopedValue v;
    RValue* element = Value_ArrayElementForWrite(v.get(), ArrayIndex_Make(2, 5));
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(Value_Kind(v.get()), VALUE_ARRAY);
    RValueArray* a = v->arr;
    EXPECT_EQ(a->owner, v.get());
    ASSERT_EQ(a->rowCount, 3);
    EXPECT_EQ(a->rows[0].length, 0);
    EXPECT_EQ(a->rows[1].length, 0);
    ASSERT_EQ(a->rows[2].length, 6);
    for (int c = 0; c < 5; c++) {
        EXPECT_EQ(a->rows[2].items[c].kind, VALUE_REAL);
        EXPECT_EQ(a->rows[2].items[c].real, 0.0);
    }
    // A negative column grows the rows only; a negative row grows nothing.
    EXPECT_EQ(Value_ArrayElementForWrite(v.get(), -1), nullptr);
    EXPECT_EQ(a->rowCount, 3);
    EXPECT_EQ(Value_ArrayElementForWrite(v.get(), ArrayIndex_Make(-4, 0)), nullptr);
    EXPECT_EQ(a->rowCount, 3);
}

TEST(ValueArray, CopyOnWriteByOwner)
{
    ScopedValue a, b;
    SetElement(a.get(), 0, 0, Value_Real(1));
    Value_Assign(b.get(), a.get());
    ASSERT_EQ(a->arr, b->arr);
    EXPECT_EQ(a->arr->refCount, 2);
    EXPECT_EQ(a->arr->owner, a.get());

    // The owner writes in place: the sharer sees the change.
    SetElement(a.get(), 0, 1, Value_Real(7));
    ASSERT_EQ(a->arr, b->arr);
    EXPECT_EQ(b->arr->rows[0].items[1].real, 7.0);

    // The sharer writes: it gets its own copy, the owner is untouched.
    SetElement(b.get(), 0, 1, Value_Real(9));
    ASSERT_NE(a->arr, b->arr);
    EXPECT_EQ(a->arr->refCount, 1);
    EXPECT_EQ(b->arr->owner, b.get());
    EXPECT_EQ(a->arr->rows[0].items[1].real, 7.0);
    EXPECT_EQ(b->arr->rows[0].items[1].real, 9.0);

    // Reads never copy.
    ScopedValue c;
    Value_Assign(c.get(), a.get());
    RValue* element = Value_ArrayElementRef(c.get(), 1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(c->arr, a->arr);
}

TEST(ValueArray, ReleasingTheLastReferenceReleasesNestedPayloads)
{
    ScopedValue text, inner, outer;
    Value_SetString(text.get(), "kept");
    SetElement(inner.get(), 0, 0, text.v);
    SetElement(outer.get(), 0, 0, inner.v);
    SetElement(outer.get(), 1, 3, text.v);
    EXPECT_EQ(text->str->refCount, 3);
    EXPECT_EQ(inner->arr->refCount, 2);

    Value_Free(outer.get());
    outer->kind = VALUE_UNDEFINED;
    EXPECT_EQ(inner->arr->refCount, 1);
    EXPECT_EQ(text->str->refCount, 2);  // one held by inner
    Value_Free(inner.get());
    inner->kind = VALUE_UNDEFINED;
    EXPECT_EQ(text->str->refCount, 1);
}

// a = [a], two hundred thousand times over a string, as a script's loop
// builds it: the last release reaches the string without exhausting the stack.
TEST(ValueArray, ReleasingAnArrayNestedDeeplyReachesItsInnermostValue)
{
    ScopedValue text, a;
    Value_SetString(text.get(), "innermost");
    SetElement(a.get(), 0, 0, text.v);
    for (int level = 0; level < 200000; ++level) {
        ScopedValue outer;
        Value_ArraySet(outer.get(), a.get(), 0);
        Value_Assign(a.get(), outer.get());
    }
    EXPECT_EQ(text->str->refCount, 2);
    Value_Clear(a.get());
    EXPECT_EQ(text->str->refCount, 1);
}

TEST(ValueArray, ElementStoreReadsItsSourceBeforeGrowing)
{
    ScopedValue a;
    RValue s = StringValue("first");
    SetElement(a.get(), 0, 0, s);
    Value_Free(&s);
    // a[0,5] := a[0,0]: the row moves while growing.
    Value_ArraySet(a.get(), &a->arr->rows[0].items[0], ArrayIndex_Make(0, 5));
    ASSERT_EQ(a->arr->rows[0].length, 6);
    EXPECT_STREQ(Value_StringText(&a->arr->rows[0].items[5]), "first");
    EXPECT_EQ(a->arr->rows[0].items[0].str, a->arr->rows[0].items[5].str);
    EXPECT_EQ(a->arr->rows[0].items[0].str->refCount, 2);

    // a := a[0,0] where a holds the only reference to the element's text.
    Value_Assign(a.get(), &a->arr->rows[0].items[0]);
    EXPECT_STREQ(Value_StringText(a.get()), "first");
    EXPECT_EQ(a->str->refCount, 1);
}

TEST(ValueArray, OwnedNestedArrayKeepsItsOwnerWhenTheRowMoves)
{
    ScopedValue outer, inner;
    SetElement(inner.get(), 0, 0, Value_Real(1));
    SetElement(outer.get(), 0, 0, inner.v);
    Value_Clear(inner.get());
    RValue* element = &outer->arr->rows[0].items[0];
    Value_ArrayElementRef(element, 0);  // the unowned payload takes the element as owner
    RValueArray* nested = element->arr;
    ASSERT_EQ(nested->owner, &outer->arr->rows[0].items[0]);
    SetElement(outer.get(), 0, 20000, Value_Real(2));  // the row is reallocated
    EXPECT_EQ(nested->owner, &outer->arr->rows[0].items[0]);
}

// outer[0][0] = 1; b = outer[0]; outer[n] = 0; outer[0][0] = 7, as compiled
// code does it: the element owns the nested array and writes in place, so b
// sees 7 whether growing the row kept its block or moved it.
TEST(ValueArray, OwnerElementWritesInPlaceWhetherOrNotItsRowMoved)
{
    struct Case {
        const char* name;
        int32_t length;  // of the outer row before it grows by one
        bool moves;      // whether the memory manager moves the row's block
    } cases[] = {
        {"3 to 4 items: one 64-byte block", 3, false},
        {"2 to 3 items: 32 to 64 bytes", 2, true},
        {"16 to 17 items: pooled to headed", 16, true},
        {"20 to 21 items: headed to headed", 20, true},
    };
    for (const Case& c : cases) {
        ScopedValue outer, b;
        SetElement(outer.get(), 0, c.length - 1, Value_Real(0));
        RValue one = Value_Real(1), seven = Value_Real(7);
        Value_ArraySet(Value_ArrayElementForWrite(outer.get(), 0), &one, 0);
        ASSERT_TRUE(Value_ArrayGet(b.get(), outer.get(), 0)) << c.name;
        ASSERT_EQ(b->arr->refCount, 2) << c.name;

        const RValue* before = outer->arr->rows[0].items;
        SetElement(outer.get(), 0, c.length, Value_Real(0));
        EXPECT_EQ(outer->arr->rows[0].items != before, c.moves) << c.name;

        Value_ArraySet(Value_ArrayElementForWrite(outer.get(), 0), &seven, 0);
        const RValue* element = &outer->arr->rows[0].items[0];
        EXPECT_EQ(element->arr, b->arr) << c.name;
        EXPECT_EQ(b->arr->rows[0].items[0].real, 7.0) << c.name;
    }
}

TEST(ValueArray, NegativeIndexStoresNothingAndRecordsTheFault)
{
    ScopedValue a;
    SetElement(a.get(), 0, 0, Value_Real(1));
    ArrayIndexFault.set = false;
    RValue three = Value_Real(3);
    Value_ArraySet(a.get(), &three, -1);
    EXPECT_TRUE(ArrayIndexFault.set);
    EXPECT_EQ(ArrayIndexFault.row, 0);
    EXPECT_EQ(ArrayIndexFault.column, -1);
    EXPECT_EQ(ArrayIndexFault.rowCount, 1);
    EXPECT_EQ(ArrayIndexFault.rowLength, 1);
    EXPECT_EQ(a->arr->rows[0].length, 1);
}

TEST(ValueArray, ElementReferenceErrors)
{
    ErrorCapture errors;
    ScopedValue a;
    MakeRealArray(a.get(), {{1, 2}});
    a->arr->owner = nullptr;
    ASSERT_NE(Value_ArrayElementRef(a.get(), 1), nullptr);
    EXPECT_EQ(a->arr->owner, a.get());  // an unowned payload is claimed by the reader
    EXPECT_EQ(errors.Count(), 0u);

    struct Case {
        ArrayIndex index;
        const char* message;
    } cases[] = {
        {-1, "second index out of bounds request 0,-1 maximum size is 2"},
        {2, "second index out of bounds request 0,2 maximum size is 2"},
        {32000, "first index out of bounds request 1 maximum size is 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value_ArrayElementRef(a.get(), c.index), nullptr);
        EXPECT_EQ(errors.Last(), c.message);
    }

    RValue number = Value_Real(4);
    EXPECT_EQ(Value_ArrayElementRef(&number, 0), &number);
    EXPECT_EQ(errors.Last(), "trying to index variable that is not an array");

    RValue unset = Value_Unset();
    EXPECT_EQ(Value_ArrayElementOrNull(&unset, 0), nullptr);
    EXPECT_EQ(errors.Last(), "ARRAY argument is unset");
    size_t before = errors.Count();
    EXPECT_EQ(Value_ArrayElementOrNull(a.get(), 5), nullptr);
    EXPECT_EQ(Value_ArrayElementOrNull(&number, 0), nullptr);
    EXPECT_EQ(errors.Count(), before);
}

TEST(ValueArray, GetDeliversElementsWholeValuesAndFaults)
{
    ErrorCapture errors;
    ScopedValue a, result;
    MakeRealArray(a.get(), {{1, 2}, {3}});

    EXPECT_TRUE(Value_ArrayGet(result.get(), a.get(), ArrayIndex_Make(1, 0)));
    EXPECT_EQ(result->real, 3.0);

    ArrayIndexFault.set = false;
    Value_SetString(result.get(), "released");
    EXPECT_FALSE(Value_ArrayGet(result.get(), a.get(), ArrayIndex_Make(1, 4)));
    EXPECT_EQ(result->kind, VALUE_REAL);
    EXPECT_EQ(result->real, 0.0);
    EXPECT_TRUE(ArrayIndexFault.set);
    EXPECT_EQ(ArrayIndexFault.row, 1);
    EXPECT_EQ(ArrayIndexFault.column, 4);
    EXPECT_EQ(ArrayIndexFault.rowCount, 2);
    EXPECT_EQ(ArrayIndexFault.rowLength, 1);
    EXPECT_FALSE(Value_ArrayGet(result.get(), a.get(), ArrayIndex_Make(5, 0)));
    EXPECT_EQ(ArrayIndexFault.rowLength, -1);

    EXPECT_TRUE(Value_ArrayGet(result.get(), a.get(), ARRAY_INDEX_NONE));
    EXPECT_EQ(result->arr, a->arr);
    EXPECT_EQ(a->arr->refCount, 2);
    EXPECT_EQ(errors.Count(), 0u);

    RValue number = Value_Real(8);
    EXPECT_TRUE(Value_ArrayGet(result.get(), &number, 3));
    EXPECT_EQ(errors.Last(), "trying to index a variable which is not an array");
    EXPECT_EQ(result->real, 8.0);
}

TEST(ValueArray, WholeValueSetAndCloneOfNestedPayloads)
{
    ScopedValue a, b;
    RValue s = StringValue("x");
    SetElement(a.get(), 0, 0, s);
    Value_Free(&s);
    Value_ArraySet(b.get(), a.get(), ARRAY_INDEX_NONE);
    EXPECT_EQ(b->arr, a->arr);
    Value_ArraySet(b.get(), b.get(), ARRAY_INDEX_NONE);  // itself: nothing
    EXPECT_EQ(a->arr->refCount, 2);

    // b is not the owner: its write clones, sharing the string.
    SetElement(b.get(), 0, 1, Value_Real(2));
    ASSERT_NE(b->arr, a->arr);
    EXPECT_EQ(a->arr->rows[0].items[0].str, b->arr->rows[0].items[0].str);
    EXPECT_EQ(a->arr->rows[0].items[0].str->refCount, 2);
    EXPECT_EQ(a->arr->rows[0].length, 1);
}

namespace {
int deletedObjects = 0;
struct CountedObject : ValueOwnedObject {
    ~CountedObject() override { deletedObjects++; }
};
}  // namespace

TEST(ValuePointer, OnlyTheOwningValueDeletes)
{
    deletedObjects = 0;
    RValue owner = Value_Pointer(new CountedObject);
    owner.flags = VALUE_FLAG_OWNS_POINTER;
    RValue copy = Value_Undefined();
    Value_Assign(&copy, &owner);
    EXPECT_EQ(copy.ptr, owner.ptr);
    EXPECT_EQ(copy.flags & VALUE_FLAG_OWNS_POINTER, 0u);
    Value_Free(&copy);
    EXPECT_EQ(deletedObjects, 0);
    Value_Free(&owner);
    EXPECT_EQ(deletedObjects, 1);
}
