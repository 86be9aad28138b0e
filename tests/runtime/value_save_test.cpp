#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/runtime/value_save.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/memory_buffer.h"

namespace {

void PutS32(MemoryBuffer& b, int32_t n)
{
    RValue v = Value_Real(n);
    b.Write(BUFFER_S32, &v);
}

}  // namespace

TEST(ValueSave, ScalarsRoundTripWithTheirKindWord)
{
    int64_t pointerBits = 0x00007f1234567890LL;
    RValue nullKind = Value_Undefined();
    nullKind.kind = VALUE_NULL;
    RValue tagged = Value_Real(5);
    tagged.kind |= KIND_TAG_MAP;
    RValue values[] = {Value_Real(-2.5), Value_Bool(true), Value_Int32(-123456), Value_Int64(0x123456789ABCDEF0LL),
                       Value_Pointer(reinterpret_cast<void*>(pointerBits)), Value_Undefined(), nullKind, tagged,
                       Value_Real(7)};
    MemoryBuffer buffer;
    for (const RValue& v : values) Value_WriteToBuffer(&v, &buffer);
    buffer.Rewind();
    for (const RValue& v : values) {
        RValue back = Value_Undefined();
        ASSERT_TRUE(Value_ReadFromBuffer(&back, &buffer));
        EXPECT_EQ(back.kind, v.kind);
        EXPECT_EQ(back.v64, v.v64) << "kind " << v.kind;  // every bit of the payload, full pointers too
    }
    EXPECT_EQ(buffer.position, buffer.bytes.size());
}

// The bytes of every kind, as the format states them: the kind word, then
// the payload by kind. Each reads back to where it ends.
TEST(ValueSave, EveryKindIsWrittenInItsStatedBytes)
{
    ScopedValue text(StringValue("saved")), rows, none, self;
    MakeRealArray(rows.get(), {{1.5}});
    SetElement(rows.get(), 1, 0, Value_Real(0));
    rows->arr->rows[1].length = 0;  // a second row without elements
    none->kind = VALUE_ARRAY;       // an array without rows
    MakeRealArray(self.get(), {{1}});
    Value_ArraySet(self.get(), self.get(), 1);  // holding itself: written once
    RValue noText = Value_Undefined();
    noText.kind = VALUE_STRING;
    RValue object = Value_Undefined();
    object.kind = VALUE_OBJECT;
    RValue tagged = Value_Real(3);
    tagged.kind |= KIND_TAG_MAP;
    const struct {
        const char* name;
        RValue value;
        const char* bytes;
    } kinds[] = {
        {"real", Value_Real(-2.5), "00000000" "00000000000004c0"},
        {"bool", Value_Bool(true), "0d000000" "000000000000f03f"},
        {"int32", Value_Int32(-7), "07000000" "f9ffffff"},
        {"int64", Value_Int64(int64_t(1) << 40), "0a000000" "0000000000010000"},
        {"pointer", Value_Pointer(reinterpret_cast<void*>(uintptr_t(0x123456789abc))), "03000000" "bc9a785634120000"},
        {"undefined", Value_Undefined(), "05000000"},
        {"string", text.v, "01000000" "736176656400"},
        {"string without text", noText, "01000000" "00"},
        {"two rows", rows.v, "02000000" "02000000" "01000000" "00000000" "000000000000f83f" "00000000"},
        {"array without rows", none.v, "02000000" "00000000"},
        {"array holding itself", self.v,
         "02000000" "01000000" "02000000" "00000000" "000000000000f03f" "02000000" "00000000"},
        {"object", object, "06000000"},
        // Read back to its end, payload and all (mend: not ended at the tag).
        {"tagged real", tagged, "00000080" "0000000000000840"},
    };
    for (const auto& k : kinds) {
        MemoryBuffer buffer;
        Value_WriteToBuffer(&k.value, &buffer);
        std::string hex;
        for (uint8_t b : buffer.bytes) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", b);
            hex += pair;
        }
        EXPECT_EQ(hex, k.bytes) << k.name;
        buffer.Rewind();
        ScopedValue back;
        EXPECT_TRUE(Value_ReadFromBuffer(back.get(), &buffer)) << k.name;
        EXPECT_EQ(buffer.position, buffer.bytes.size()) << k.name;
    }
    Value_Clear(&self->arr->rows[0].items[1]);  // break the cycle
}

TEST(ValueSave, StreamLayoutOfARealAndAnInt32)
{
    MemoryBuffer buffer;
    RValue real = Value_Real(1.5);
    RValue i32 = Value_Int32(-2);
    Value_WriteToBuffer(&real, &buffer);
    Value_WriteToBuffer(&i32, &buffer);
    ASSERT_EQ(buffer.bytes.size(), 4u + 8u + 4u + 4u);
    int32_t kind, payload;
    double d;
    std::memcpy(&kind, &buffer.bytes[0], 4);
    std::memcpy(&d, &buffer.bytes[4], 8);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(d, 1.5);
    std::memcpy(&kind, &buffer.bytes[12], 4);
    std::memcpy(&payload, &buffer.bytes[16], 4);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(payload, -2);
}

TEST(ValueSave, TwoRowArrayWithStringAndInt64)
{
    ScopedValue a, back;
    RValue text = StringValue("saved text");
    SetElement(a.get(), 0, 0, text);
    Value_Free(&text);
    SetElement(a.get(), 0, 1, Value_Real(3));
    SetElement(a.get(), 1, 2, Value_Int64(-0x7000000000000001LL));
    ScopedValue inner;
    MakeRealArray(inner.get(), {{9}});
    SetElement(a.get(), 1, 0, inner.v);

    MemoryBuffer buffer;
    Value_WriteToBuffer(a.get(), &buffer);
    buffer.Rewind();
    Value_SetString(back.get(), "replaced");
    ASSERT_TRUE(Value_ReadFromBuffer(back.get(), &buffer));

    ASSERT_EQ(Value_Kind(back.get()), VALUE_ARRAY);
    RValueArray* b = back->arr;
    EXPECT_EQ(b->owner, back.get());
    ASSERT_EQ(b->rowCount, 2);
    ASSERT_EQ(b->rows[0].length, 2);
    ASSERT_EQ(b->rows[1].length, 3);
    EXPECT_STREQ(Value_StringText(&b->rows[0].items[0]), "saved text");
    EXPECT_EQ(b->rows[0].items[1].real, 3.0);
    EXPECT_EQ(b->rows[1].items[1].kind, VALUE_REAL);
    EXPECT_EQ(b->rows[1].items[2].kind, VALUE_INT64);
    EXPECT_EQ(b->rows[1].items[2].v64, -0x7000000000000001LL);
    ASSERT_EQ(Value_Kind(&b->rows[1].items[0]), VALUE_ARRAY);
    RValueArray* nested = b->rows[1].items[0].arr;
    EXPECT_EQ(nested->owner, &b->rows[1].items[0]);
    EXPECT_EQ(nested->rows[0].items[0].real, 9.0);
}

// However deep a script nests arrays, what is written reads back whole; a
// cut in the innermost array leaves a valid array of what was read.
TEST(ValueSave, ArraysOfAnyDepthReadBack)
{
    for (int depth : {1001, 100000}) {
        ScopedValue a, back;
        MakeNestedArray(a.get(), depth, 4);
        MemoryBuffer buffer;
        Value_WriteToBuffer(a.get(), &buffer);
        EXPECT_EQ(buffer.bytes.size(), size_t(depth) * 12 + 12) << depth;
        buffer.Rewind();
        ASSERT_TRUE(Value_ReadFromBuffer(back.get(), &buffer)) << depth;
        EXPECT_EQ(buffer.position, buffer.bytes.size());
        EXPECT_TRUE(TextOf(back.get()) == NestedArrayText(depth, "4")) << depth;  // not printed: 1 MB

        MemoryBuffer cut;
        cut.bytes.assign(buffer.bytes.begin(), buffer.bytes.end() - 1);
        EXPECT_FALSE(Value_ReadFromBuffer(back.get(), &cut)) << depth;
        EXPECT_TRUE(TextOf(back.get()) == NestedArrayText(depth, "0")) << depth;
    }
}

TEST(ValueSave, StringWithoutPayloadReadsBackEmpty)
{
    RValue none = Value_Undefined();
    none.kind = VALUE_STRING;
    MemoryBuffer buffer;
    Value_WriteToBuffer(&none, &buffer);
    buffer.Rewind();
    ScopedValue back;
    ASSERT_TRUE(Value_ReadFromBuffer(back.get(), &buffer));
    EXPECT_STREQ(Value_StringText(back.get()), "");
}

TEST(ValueSave, ArrayHoldingItselfIsWrittenOnce)
{
    ScopedValue a;
    MakeRealArray(a.get(), {{1}});
    Value_ArraySet(a.get(), a.get(), 1);
    MemoryBuffer buffer;
    Value_WriteToBuffer(a.get(), &buffer);
    Value_Clear(&a->arr->rows[0].items[1]);  // break the cycle

    buffer.Rewind();
    ScopedValue back;
    ASSERT_TRUE(Value_ReadFromBuffer(back.get(), &buffer));
    ASSERT_EQ(back->arr->rows[0].length, 2);
    const RValue& repeated = back->arr->rows[0].items[1];
    ASSERT_EQ(Value_Kind(&repeated), VALUE_ARRAY);
    EXPECT_EQ(repeated.arr->rowCount, 0);
}

TEST(ValueSave, DamagedStreamsStopWithoutOverreaching)
{
    // Truncated in the middle of an array element.
    ScopedValue a;
    MakeRealArray(a.get(), {{1, 2, 3}});
    MemoryBuffer whole;
    Value_WriteToBuffer(a.get(), &whole);
    MemoryBuffer cut;
    cut.bytes.assign(whole.bytes.begin(), whole.bytes.end() - 5);
    ScopedValue back;
    EXPECT_FALSE(Value_ReadFromBuffer(back.get(), &cut));
    ASSERT_EQ(Value_Kind(back.get()), VALUE_ARRAY);
    EXPECT_EQ(back->arr->rows[0].length, 3);  // what was read is a valid array

    // A row count far beyond the data: nothing like it is allocated.
    MemoryBuffer huge;
    PutS32(huge, VALUE_ARRAY);
    PutS32(huge, 0x7FFFFFFF);
    PutS32(huge, 0x7FFFFFFF);
    huge.Rewind();
    EXPECT_FALSE(Value_ReadFromBuffer(back.get(), &huge));
    EXPECT_EQ(back->arr->rowCount, 1);
    EXPECT_EQ(back->arr->rows[0].length, 1);  // the element being read when the data ended

    // Negative counts are refused, and so is nesting that the data ends in.
    MemoryBuffer negative;
    PutS32(negative, VALUE_ARRAY);
    PutS32(negative, -4);
    negative.Rewind();
    EXPECT_FALSE(Value_ReadFromBuffer(back.get(), &negative));
    MemoryBuffer deep;
    for (int i = 0; i < 5000; i++) {
        PutS32(deep, VALUE_ARRAY);
        PutS32(deep, 1);
        PutS32(deep, 1);
    }
    deep.Rewind();
    EXPECT_FALSE(Value_ReadFromBuffer(back.get(), &deep));
}

// A source that never runs out, as a wrapping buffer does: an array that
// claims two billion reals must end at the buffer's own size, not read on.
TEST(ValueSave, EndlessSourceStopsAtItsReadLimit)
{
    struct Endless : IBuffer {
        int64_t reads = 0;
        int Write(Buffer_DataType, const RValue*) override { return -1; }
        int Read(Buffer_DataType type, RValue* value) override
        {
            ++reads;
            static const double header[] = {VALUE_ARRAY, 1, 2147483647.0};
            *value = Value_Real(reads <= 3 ? header[reads - 1] : type == BUFFER_S32 ? double(VALUE_REAL) : 0.0);
            return 0;
        }
        void WriteString(const char*) override {}
        char* ReadString() override { return nullptr; }
        int64_t ReadLimit() const override { return 64; }
    } source;
    RValue v = Value_Undefined();
    EXPECT_FALSE(Value_ReadFromBuffer(&v, &source));
    EXPECT_LT(source.reads, 100);
    Value_Clear(&v);
}
