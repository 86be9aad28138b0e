#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/value_operators.h"
#include "engine/services/buffer_table.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/address_space.h"
#include "tests/support/builtin_result_kind.h"

namespace {

std::vector<uint8_t> Bytes(const Buffer& b) { return std::vector<uint8_t>(b.data, b.data + b.size); }

int Write(Buffer& b, int32_t type, double value)
{
    RValue v = Value_Real(value);
    return b.Write(Buffer_DataType(type), &v);
}

int WriteText(Buffer& b, int32_t type, const char* text)
{
    Held v(Str(text));
    return b.Write(Buffer_DataType(type), v.get());
}

Held BufCall(const char* name, std::initializer_list<RValue> args = {})
{
    return CallInGroup(Buffer_Manager_Register, name, args);
}

TEST(Buffer, AlignmentGrowthAndWrapOfTypedWrites)
{
    Buffer_Standard fixed(8, BUFFER_FIXED, 4);
    EXPECT_EQ(Write(fixed, BUFFER_U8, 7), 0);
    EXPECT_EQ(Write(fixed, BUFFER_U32, 0x01020304), 0);
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{7, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(fixed.position, 8);
    EXPECT_EQ(Write(fixed, BUFFER_U8, 1), BUFFER_NO_SPACE);

    Buffer_Standard grow(16, BUFFER_GROW, 1);
    grow.Seek(0, 16);
    EXPECT_EQ(Write(grow, BUFFER_U32, 5), 0);
    EXPECT_EQ(grow.size, 32);
    grow.Seek(0, 30);
    EXPECT_EQ(WriteText(grow, BUFFER_TEXT, "abcdefghijklmnopqrst"), 0);
    EXPECT_EQ(grow.size, 64);

    Buffer_Standard wrap(10, BUFFER_WRAP, 1);
    wrap.Seek(0, 8);
    EXPECT_EQ(Write(wrap, BUFFER_U32, 0x04030201), 0);
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{3, 4, 0, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(wrap.position, 2);
    // Resized larger, a wrap buffer's used size reaches the end a write wraps over.
    Buffer_Standard resized(10, BUFFER_WRAP, 1);
    resized.Resize(20);
    EXPECT_EQ(resized.usedSize, 10);
    resized.Seek(0, 18);
    EXPECT_EQ(Write(resized, BUFFER_U32, 1), 0);
    EXPECT_EQ(resized.position, 2);
    EXPECT_EQ(resized.usedSize, 20);
    wrap.Seek(0, 1);
    EXPECT_EQ(wrap.Seek(1, -3), 8);

    // A grow buffer without memory grows to hold what is written.
    Buffer_Standard empty;
    EXPECT_EQ(Write(empty, BUFFER_F64, 2.5), 0);
    EXPECT_GE(empty.size, 8);

    EXPECT_EQ(Buffer_Standard(4, BUFFER_FIXED, 3).alignment, 4);
    EXPECT_EQ(Buffer_Standard(4, BUFFER_FIXED, 1000).alignment, 1024);
    fixed.Seek(0, 0);
    EXPECT_EQ(Write(fixed, BUFFER_F16, 1), BUFFER_REFUSED);
    Held number(Value_Real(3));
    EXPECT_EQ(fixed.Write(BUFFER_STRING, number.get()), BUFFER_REFUSED);
}

TEST(Buffer, ReadsPeeksAndTheOutside)
{
    struct Case {
        int32_t type;
        double value;
    } cases[] = {{BUFFER_U8, 200}, {BUFFER_S8, -5}, {BUFFER_U16, 65000}, {BUFFER_S16, -300},
                 {BUFFER_U32, 4000000000.0}, {BUFFER_S32, -70000}, {BUFFER_F32, 0.5}, {BUFFER_F64, 1.0 / 3},
                 {BUFFER_BOOL, 1}};
    Buffer_Standard b(64, BUFFER_FIXED, 1);
    for (const Case& c : cases) ASSERT_EQ(Write(b, c.type, c.value), 0);
    b.Seek(0, 0);
    for (const Case& c : cases) {
        Held v;
        ASSERT_EQ(b.Read(Buffer_DataType(c.type), v.get()), 0);
        EXPECT_EQ(v.Real(), c.value) << c.type;
    }
    Held big;
    RValue u64 = Value_Int64(INT64_C(0x123456789ABC));
    b.Seek(0, 40);
    ASSERT_EQ(b.Write(BUFFER_U64, &u64), 0);
    b.Seek(0, 40);
    ASSERT_EQ(b.Read(BUFFER_U64, big.get()), 0);
    EXPECT_EQ(big.v.kind, uint32_t(VALUE_INT64));
    EXPECT_EQ(big.v.v64, INT64_C(0x123456789ABC));

    // An s32 two bytes before the end is outside: -3.
    b.Seek(2, 2);
    Held outside;
    EXPECT_EQ(b.Read(BUFFER_S32, outside.get()), BUFFER_REFUSED);
    EXPECT_EQ(outside.Real(), BUFFER_OUTSIDE);

    // A stored 2 reads back as bool 2; f16 has a length but no reading: the
    // position moves over it all the same.
    RValue two = Value_Real(2);
    b.Poke(60, BUFFER_U8, &two);
    b.Seek(0, 60);
    Held asBool, half16;
    ASSERT_EQ(b.Read(BUFFER_BOOL, asBool.get()), 0);
    EXPECT_EQ(asBool.Real(), 2.0);
    b.Seek(0, 0);
    EXPECT_EQ(b.Read(Buffer_DataType(BUFFER_F16), half16.get()), BUFFER_REFUSED);
    EXPECT_EQ(half16.Real(), 0.0);
    EXPECT_EQ(b.position, 2);
    // Seeks from the end take the offset as at least 0; an unknown base changes nothing.
    EXPECT_EQ(b.Seek(2, 5), 59);
    EXPECT_EQ(b.Seek(2, -3), 64);
    EXPECT_EQ(b.Seek(7, 10), 64);
    EXPECT_EQ(b.Seek(1, -100), 0);

    // A string without its zero byte ends at the used size.
    Buffer_Standard ab(2, BUFFER_FIXED, 1);
    WriteText(ab, BUFFER_TEXT, "ab");
    ab.Seek(0, 0);
    Held s;
    EXPECT_EQ(ab.Read(BUFFER_STRING, s.get()), 0);
    EXPECT_EQ(s.Text(), "ab");
    EXPECT_EQ(ab.position, 3);

    RValue half = Value_Real(1.5);
    b.Poke(8, BUFFER_F64, &half);
    Held peeked;
    b.Peek(8, BUFFER_F64, peeked.get());
    EXPECT_EQ(peeked.Real(), 1.5);
    // Mend: a u32 poked or filled keeps a value from 2^31 to 2^32 - 1, as a
    // written one does (taken as a 32-bit integer it would be stored as 2^31).
    // A value no u32 holds is stored as that conversion gives it: 2^31.
    const struct {
        double value, stored;
    } poked[] = {{4000000000.0, 4000000000.0}, {4294967295.0, 4294967295.0}, {5000000000.0, 2147483648.0},
                 {-3000000000.0, 2147483648.0}, {-1.0, 4294967295.0}};
    for (const auto& p : poked) {
        RValue value = Value_Real(p.value);
        b.Poke(16, BUFFER_U32, &value);
        b.Fill(20, 4, BUFFER_U32, &value);
        for (int32_t at : {16, 20}) {
            Held u32;
            b.Peek(at, BUFFER_U32, u32.get());
            EXPECT_EQ(u32.Real(), p.stored) << p.value << " at " << at;
        }
    }
    // A wrap buffer peeks and pokes over its end.
    Buffer_Standard wrap(4, BUFFER_WRAP, 1);
    RValue word = Value_Real(0x0A0B0C0D);
    wrap.Poke(6, BUFFER_U32, &word);
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{0x0B, 0x0A, 0x0D, 0x0C}));
}

TEST(Buffer, FillCopyDigestsAndBase64)
{
    struct Case {
        int32_t alignment;
        std::vector<uint8_t> bytes;
    } cases[] = {{1, {9, 0, 9, 0, 9, 0, 9, 0, 9, 0}}, {4, {9, 0, 0, 0, 9, 0, 0, 0, 9, 0}}};
    for (const Case& c : cases) {
        Buffer_Standard b(10, BUFFER_FIXED, c.alignment);
        std::memset(b.data, 0xEE, 10);
        RValue v = Value_Real(9);
        b.Fill(0, -1, BUFFER_U16, &v);
        EXPECT_EQ(Bytes(b), c.bytes) << c.alignment;
    }

    Buffer_Standard abc(3, BUFFER_FIXED, 1);
    WriteText(abc, BUFFER_TEXT, "abc");
    Held md5, sha1, base64;
    abc.Md5(md5.get(), 0, -1);
    abc.Sha1(sha1.get(), 0, -1);
    abc.Base64Encode(base64.get(), 0, -1);
    EXPECT_EQ(md5.Text(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha1.Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(base64.Text(), "YWJj");

    // Decoding four characters gives the three bytes and four zero bytes.
    Buffer_Standard decoded;
    EXPECT_EQ(decoded.Base64Decode("YWJj", 0, -1), 1);
    EXPECT_EQ(Bytes(decoded), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0}));

    // Copies cut at the end of a fixed destination and go round a wrap one.
    Buffer_Standard fixed(2, BUFFER_FIXED, 1), wrap(4, BUFFER_WRAP, 1);
    abc.CopyTo(0, -1, &fixed, 0);
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{'a', 'b'}));
    abc.CopyTo(0, 3, &wrap, 3);
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{'b', 'c', 0, 'a'}));
    // Outside offsets never reach outside memory.
    abc.CopyTo(-50, 1000, &fixed, 99);
    abc.Md5(md5.get(), 1000, 1000);
    EXPECT_EQ(abc.WriteBytes("xyz", 1, 3), 0);
}

// A copy between plain blocks keeps the range rules of a copy into a buffer
// of the same kind and size: the same bytes land and the same end comes back.
TEST(Buffer, PlainBlockCopiesFollowTheBufferCopyRules)
{
    const uint8_t source[5] = {1, 2, 3, 4, 5};
    struct Case {
        int32_t sourceOffset, count, destinationOffset;
        bool destinationWraps, sourceWraps;
        std::vector<uint8_t> bytes;
        int32_t end;
    } cases[] = {
        {1, 2, 3, false, false, {0, 0, 0, 2, 3, 0}, 5},
        {3, -1, 4, false, false, {0, 0, 0, 0, 4, 5}, 6},       // cut at the source's end
        {0, 5, 4, false, false, {0, 0, 0, 0, 1, 2}, 6},        // cut at the destination's end
        {-9, 2, -3, false, false, {1, 2, 0, 0, 0, 0}, 2},      // offsets below zero start at zero
        {0, 1, 6, false, false, {0, 0, 0, 0, 0, 0}, -1},       // past the destination's end
        {0, 3, 5, true, false, {2, 3, 0, 0, 0, 1}, 2},         // round the destination's end
        {0, 8, 0, true, false, {1, 2, 3, 4, 5, 0}, 5},         // cut at the source's end
        {3, 4, 1, false, true, {0, 4, 5, 1, 2, 0}, 5},         // round the source's end
        {-1, 3, 0, false, true, {5, 1, 2, 0, 0, 0}, 3},        // the source offset taken modulo
        {4, 8, 2, true, true, {4, 5, 1, 2, 2, 3}, 4},          // both sides go round
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> plain(6, 0);
        EXPECT_EQ(Buffer_CopyMemory(plain.data(), 6, source, 5, c.sourceOffset, c.count, c.destinationOffset,
                                    c.destinationWraps, c.sourceWraps),
                  c.end)
            << c.sourceOffset << " " << c.count << " " << c.destinationOffset;
        EXPECT_EQ(plain, c.bytes) << c.sourceOffset << " " << c.count << " " << c.destinationOffset;
        Buffer_Standard buffer(6, c.destinationWraps ? BUFFER_WRAP : BUFFER_FIXED, 1);
        std::memset(buffer.data, 0, 6);
        EXPECT_EQ(Buffer_CopyMemoryIn(&buffer, source, 5, c.sourceOffset, c.count, c.destinationOffset, false,
                                      c.destinationWraps, c.sourceWraps),
                  c.end);
        EXPECT_EQ(Bytes(buffer), c.bytes);
    }
    // Into a buffer the used size reaches the end written, or the whole buffer
    // once a copy has gone round.
    Buffer_Standard wrap(6, BUFFER_WRAP, 1);
    wrap.usedSize = 0;  // nothing written yet
    Buffer_CopyMemoryIn(&wrap, source, 5, 0, 2, 1, false, true, false);
    EXPECT_EQ(wrap.usedSize, 3);
    Buffer_CopyMemoryIn(&wrap, source, 5, 0, 3, 5, false, true, false);
    EXPECT_EQ(wrap.usedSize, 6);
}

// A shared array written as a value is written as its element [0][0], which
// the write reads for writing through the built-in's borrowed argument
// (called by index, as compiled code calls it): its sharers keep their
// references and the payload its owner.
TEST(BufferTable, ASharedArrayValueIsWrittenAsItsFirstElement)
{
    Buffer_FreeAll();
    struct Case {
        const char* name;
        std::vector<double> before;  // the arguments before the value
        bool sizeAfter;              // buffer_fill takes the size after it
    } cases[] = {
        {"buffer_write", {BUFFER_U8}, false},
        {"buffer_poke", {1, BUFFER_U8}, false},
        {"buffer_fill", {2, BUFFER_U8}, true},
    };
    for (const Case& c : cases) {
        GroupEntry(Buffer_Manager_Register, c.name);  // the group is registered
        const int32_t id = Buffer_Create(4, BUFFER_FIXED, 1);
        Held a, b, result;
        RValue seven = R(7);
        Value_ArraySet(&a.v, &seven, 0);  // a owns the payload; b shares it
        Value_Assign(&b.v, &a.v);
        RValueArray* payload = a.v.arr;
        std::vector<Held> numbers;
        numbers.emplace_back(R(id));
        for (double d : c.before) numbers.emplace_back(R(d));
        std::vector<RValue*> args;
        for (Held& n : numbers) args.push_back(n.get());
        args.push_back(b.get());
        Held size(R(1));
        if (c.sizeAfter) args.push_back(size.get());
        Builtin_CallByIndex(nullptr, nullptr, result.get(), int(args.size()), Code_Function_Find(c.name), args.data());

        const int at = c.before.size() == 2 ? int(c.before[0]) : 0;  // the offset given, else the start
        EXPECT_EQ(Buffer_Get(id)->data[at], 7) << c.name;
        EXPECT_EQ(b.v.arr, payload) << c.name;
        EXPECT_EQ(payload->refCount, 2) << c.name;
        EXPECT_EQ(payload->owner, &a.v) << c.name;
        Buffer_Free(id);
    }
}

TEST(BufferTable, IndexesAndBuiltinReports)
{
    Buffer_FreeAll();
    ErrorCapture errors;
    std::vector<int32_t> ids;
    for (int i = 0; i < 33; ++i) ids.push_back(Buffer_Create(4, BUFFER_FIXED, 1));
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(Buffer_Table.count, 64);
    Buffer_Free(5);
    EXPECT_EQ(Buffer_Create(4, BUFFER_GROW, 1), 5);

    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* message;  // null: no report
        double result;
    };
    Case cases[] = {
        {"buffer_create", {R(0), R(1), R(1)}, "buffer_create: Illegal size", -1},
        {"buffer_create", {R(16), R(1), R(2048)}, "buffer_create: Illegal alignment size", -1},
        {"buffer_read", {R(0), R(BUFFER_U8)}, nullptr, 0},
        {"buffer_seek", {R(0), R(2), R(0)}, nullptr, 4},
        {"buffer_read", {R(0), R(BUFFER_U8)}, "Attempting to read from outside the buffer, returning 0", 0},
        {"buffer_read", {R(999), R(BUFFER_U8)}, "Illegal Buffer Index", 0},
        {"buffer_get_type", {R(999)}, nullptr, -1},
        {"buffer_exists", {Str("nine")}, nullptr, 0},
        {"buffer_exists", {Str("5")}, nullptr, 1},
        {"buffer_copy", {R(1), R(0), R(1), R(1), R(0)}, "Source and Destination buffers can't be the same", 0},
        {"buffer_load", {Str("no such file.bin")}, "Cannot load buffer file", -1},
        {"buffer_sizeof", {R(BUFFER_F64)}, nullptr, 8},
        {"buffer_get_surface", {R(999), R(0), R(0), R(0), R(0)}, "Error in buffer_get_surface(): Illegal Buffer Index", 0},
        {"buffer_get_surface", {R(0), R(4321), R(0), R(0), R(0)}, "Error in buffer_get_surface(): surface does not exist", 0},
        {"buffer_set_surface", {R(999), R(0), R(0), R(0), R(0)}, "Error in buffer_set_surface(): Illegal Buffer Index", 0},
        {"buffer_set_surface", {R(0), R(4321), R(0), R(0), R(0)}, "Error in buffer_set_surface(): surface does not exist", 0},
    };
    for (Case& c : cases) {
        const size_t before = errors.Count();
        Held r = CallInGroup(Buffer_Manager_Register, c.name, std::move(c.args));
        if (c.message) {
            ASSERT_GT(errors.Count(), before) << c.name;
            EXPECT_EQ(errors.Last(), c.message);
        }
        if (Value_Kind(&r.v) == VALUE_REAL || Value_Kind(&r.v) == VALUE_BOOL) {
            EXPECT_EQ(r.Real(), c.result) << c.name;
        }
    }

    // Built-ins that name no value for a bad index leave their result undefined.
    for (const char* name : {"buffer_seek", "buffer_peek", "buffer_md5"}) {
        const size_t count = errors.Count();
        Held r = BufCall(name, {R(999), R(0), R(BUFFER_U8)});
        EXPECT_EQ(Value_Kind(&r.v), uint32_t(VALUE_UNDEFINED)) << name;
        ASSERT_GT(errors.Count(), count) << name;
        EXPECT_EQ(errors.Last(), "Illegal Buffer Index") << name;
    }

    // A fast buffer reads 0 at its end without a report, and takes only u8.
    const int32_t fast = Buffer_Create(1, BUFFER_FAST, 1);
    EXPECT_EQ(BufCall("buffer_write", {R(fast), R(BUFFER_U16), R(1)}).Real(), BUFFER_FAST_TYPE);
    EXPECT_EQ(BufCall("buffer_write", {R(fast), R(BUFFER_U8), R(1)}).Real(), 0);
    const size_t before = errors.Count();
    EXPECT_EQ(BufCall("buffer_read", {R(fast), R(BUFFER_U8)}).Real(), 0);
    EXPECT_EQ(errors.Count(), before);

    // A wrap buffer resized to no bytes has nowhere to wrap to: a write finds
    // no space, a read is outside, a peek reads 0, pokes and fills (an empty
    // text too, in a buffer with bytes) write nothing, a relative seek stays
    // at 0 and the digests take no bytes. Each would otherwise never end or
    // divide by zero.
    const int32_t ring = Buffer_Create(4, BUFFER_WRAP, 4);
    BufCall("buffer_resize", {R(ring), R(0)});
    EXPECT_EQ(BufCall("buffer_get_size", {R(ring)}).Real(), 0);
    EXPECT_EQ(BufCall("buffer_write", {R(ring), R(BUFFER_U8), R(7)}).Real(), BUFFER_NO_SPACE);
    EXPECT_EQ(BufCall("buffer_read", {R(ring), R(BUFFER_U8)}).Real(), 0);
    EXPECT_EQ(errors.Last(), "Attempting to read from outside the buffer, returning 0");
    BufCall("buffer_poke", {R(ring), R(1), R(BUFFER_U8), R(7)});
    EXPECT_EQ(BufCall("buffer_peek", {R(ring), R(1), R(BUFFER_U8)}).Real(), 0);
    EXPECT_EQ(BufCall("buffer_seek", {R(ring), R(1), R(-3)}).Real(), 0);
    EXPECT_EQ(BufCall("buffer_sha1", {R(ring), R(1), R(-1)}).Text(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    const Held md5 = BufCall("buffer_md5", {R(ring), R(1), R(-1)});
    EXPECT_EQ(Value_Kind(&md5.v), uint32_t(VALUE_UNDEFINED));
    const int32_t four = Buffer_Create(4, BUFFER_FIXED, 1);
    BufCall("buffer_poke", {R(four), R(1), R(BUFFER_U8), R(9)});
    BufCall("buffer_fill", {R(four), R(0), R(BUFFER_TEXT), Str(""), R(4)});
    EXPECT_EQ(Bytes(*Buffer_Get(four)), (std::vector<uint8_t>{0, 9, 0, 0}));

    // A buffer in use by a sound stays.
    Buffer_Get(0)->inUseCount = 1;
    BufCall("buffer_delete", {R(0)});
    EXPECT_EQ(errors.Last(), "Cannot delete buffer, it's in use");
    EXPECT_NE(Buffer_Get(0), nullptr);
    Buffer_Get(0)->inUseCount = 0;
    Buffer_FreeAll();
}

// Every buffer built-in answers the kind its row names, as an author reads
// it: typeof of the answer, both called by name through the table. The
// failure values keep their own kinds (-1, 0, undefined, a null pointer), and
// buffer_exists answers a bool on every path, which the game's comparisons
// (within the tolerance) take as 1 or 0.
TEST(BufferTable, AnswersAreOfTheKindsTheirRowsName)
{
    Buffer_FreeAll();
    ErrorCapture errors;
    GroupEntry(Buffer_Manager_Register, "buffer_exists");
    const int32_t b = Buffer_Create(16, BUFFER_GROW, 1);
    const int32_t gone = Buffer_Create(4, BUFFER_FIXED, 1);
    Buffer_Free(gone);
    BufCall("buffer_write", {R(b), R(BUFFER_U64), Value_Int64(77)});
    BufCall("buffer_write", {R(b), R(BUFFER_STRING), Str("hi")});

    struct Row {
        const char* name;
        std::vector<RValue> args;
        const char* kind;
        int truth;  // buffer_exists: 1 or 0; -1 for the other rows
    } rows[] = {
        {"buffer_exists", {R(b)}, "bool", 1},
        {"buffer_exists", {Value_Int32(b)}, "bool", 1},
        {"buffer_exists", {Value_Int64(b)}, "bool", 1},
        {"buffer_exists", {Value_Bool(false)}, "bool", 1},  // names index 0
        {"buffer_exists", {Str("0")}, "bool", 1},
        {"buffer_exists", {Str("nine")}, "bool", 0},  // a text that is no number
        {"buffer_exists", {R(999)}, "bool", 0},       // outside the table
        {"buffer_exists", {R(-1)}, "bool", 0},
        {"buffer_exists", {R(gone)}, "bool", 0},  // an empty slot
        {"buffer_exists", {Value_Undefined()}, "bool", 0},
        {"buffer_exists", {Value_Pointer(nullptr)}, "bool", 0},
        {"buffer_get_type", {R(b)}, "number", -1},
        {"buffer_get_type", {R(999)}, "number", -1},
        {"buffer_get_alignment", {R(gone)}, "number", -1},
        {"buffer_get_size", {R(999)}, "number", -1},
        {"buffer_tell", {R(999)}, "number", -1},
        {"buffer_seek", {R(b), R(0), R(0)}, "number", -1},
        {"buffer_read", {R(b), R(BUFFER_U64)}, "int64", -1},
        {"buffer_read", {R(b), R(BUFFER_STRING)}, "string", -1},
        {"buffer_read", {R(999), R(BUFFER_U8)}, "number", -1},
        {"buffer_seek", {R(999), R(0), R(0)}, "undefined", -1},
        {"buffer_peek", {R(b), R(0), R(BUFFER_U8)}, "number", -1},
        {"buffer_peek", {R(999), R(0), R(BUFFER_U8)}, "undefined", -1},
        {"buffer_write", {R(b), R(BUFFER_U8), R(1)}, "number", -1},
        {"buffer_md5", {R(b), R(0), R(-1)}, "string", -1},
        {"buffer_md5", {R(999), R(0), R(-1)}, "undefined", -1},
        {"buffer_sha1", {R(b), R(0), R(-1)}, "string", -1},
        {"buffer_base64_encode", {R(gone), R(0), R(-1)}, "undefined", -1},
        {"buffer_base64_decode", {Str("AAAA")}, "number", -1},
        {"buffer_get_address", {R(b)}, "ptr", -1},
        {"buffer_get_address", {R(999)}, "ptr", -1},
        {"buffer_sizeof", {R(BUFFER_F64)}, "number", -1},
        {"buffer_save_ext", {R(999), Str("x.bin"), R(0), R(1)}, "undefined", -1},
        {"buffer_copy", {R(b), R(0), R(1), R(999), R(0)}, "undefined", -1},
        {"buffer_delete", {R(999)}, "undefined", -1},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(&row - rows));
        NamedAnswer answer;
        Builtin_AnswerOf(answer, row.name, std::move(row.args));
        EXPECT_EQ(Builtin_TypeOf(answer.v), row.kind);
        if (row.truth < 0) continue;
        EXPECT_EQ(answer.v.real, row.truth);
        RValue copy;
        Value_CopyReference(&copy, &answer.v);
        NamedAnswer isBool;
        Builtin_AnswerOf(isBool, "is_bool", {copy});
        EXPECT_EQ(isBool.v.real, 1.0);
        const RValue number = R(row.truth), other = R(1 - row.truth);
        EXPECT_EQ(Value_Compare(&answer.v, &number, 1e-10), 0);
        EXPECT_NE(Value_Compare(&answer.v, &other, 1e-10), 0);
    }
    Buffer_FreeAll();
}

// A string a script writes into a wrap buffer goes on at offset 0 past the
// buffer's end, and buffer_read takes it back whole, a string and a text
// alike, the position then where the writer's was: after its zero byte, the
// wrap phase moved on with it. (The read stopped at the buffer's end and went
// on one byte past it: "abcd" written at 8 of 10 bytes came back "ab", and the
// u8 written after it read as 100, the 'd'.) With no zero byte anywhere in the
// buffer the read keeps what it always gave: the bytes to the written end,
// and the position one past that.
TEST(BufferTable, AStringAcrossTheWrapPointReadsBackWhole)
{
    Buffer_FreeAll();
    struct Write {
        int32_t type;
        const char* text;  // null: the u8 value
        double value;
    };
    struct Case {
        const char* name;
        int32_t size, alignment, offset;
        std::vector<Write> writes;  // from the offset on
        int32_t readAt, readType;
        const char* text;  // buffer_read of readType at readAt
        double tell;       // then buffer_tell
        double next;       // then buffer_read of a u8
    } cases[] = {
        {"across the wrap point", 10, 1, 8, {{BUFFER_STRING, "abcd", 0}, {BUFFER_U8, nullptr, 77}},
         8, BUFFER_STRING, "abcd", 3, 77},
        {"its zero byte at offset 0", 10, 1, 6, {{BUFFER_STRING, "abcd", 0}, {BUFFER_U8, nullptr, 77}},
         6, BUFFER_STRING, "abcd", 1, 77},
        {"ending at the last byte", 10, 1, 6, {{BUFFER_STRING, "abc", 0}, {BUFFER_U8, nullptr, 77}},
         6, BUFFER_STRING, "abc", 10, 77},
        {"starting at 0", 10, 1, 0, {{BUFFER_STRING, "abcd", 0}, {BUFFER_U8, nullptr, 77}},
         0, BUFFER_STRING, "abcd", 5, 77},
        {"a text ended by a zero byte", 10, 1, 8,
         {{BUFFER_TEXT, "abcd", 0}, {BUFFER_U8, nullptr, 0}, {BUFFER_U8, nullptr, 77}}, 8, BUFFER_TEXT, "abcd", 3, 77},
        // 10 bytes wrapped over move the grid of alignment 4 by 2: the u8
        // after the string lies at 6, not at 4.
        {"across the wrap point, alignment 4", 10, 4, 8, {{BUFFER_STRING, "abcd", 0}, {BUFFER_U8, nullptr, 77}},
         8, BUFFER_STRING, "abcd", 3, 77},
        // The bytes 77 b c d.
        {"no zero byte in the buffer", 4, 1, 0, {{BUFFER_TEXT, "abcd", 0}, {BUFFER_U8, nullptr, 77}},
         1, BUFFER_STRING, "bcd", 5, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double b = BufCall("buffer_create", {R(c.size), R(BUFFER_WRAP), R(c.alignment)}).Real();
        BufCall("buffer_seek", {R(b), R(0), R(c.offset)});
        for (const Write& w : c.writes)
            ASSERT_EQ(BufCall("buffer_write", {R(b), R(w.type), w.text ? Str(w.text) : R(w.value)}).Real(), 0);
        BufCall("buffer_seek", {R(b), R(0), R(c.readAt)});
        EXPECT_EQ(BufCall("buffer_read", {R(b), R(c.readType)}).Text(), c.text);
        EXPECT_EQ(BufCall("buffer_tell", {R(b)}).Real(), c.tell);
        EXPECT_EQ(BufCall("buffer_read", {R(b), R(BUFFER_U8)}).Real(), c.next);
        BufCall("buffer_delete", {R(b)});
    }
}

// Sizes and positions take all of their 32 bits: a buffer above 1 GiB has the
// size asked for, a relative seek has no upper limit of its own, and typed
// access at the very top of the range finds no space (in 64-bit arithmetic:
// the aligned position of 2147483647 lies past 32 bits).
TEST(BufferTable, SizesAndPositionsUseAllOf32Bits)
{
    Buffer_FreeAll();
    ErrorCapture errors;
#ifndef KW_TEST_UNDER_ASAN
    // Created zeroed: its pages are not touched until used.
    const double big = BufCall("buffer_create", {R(0x40000001), R(BUFFER_FIXED), R(1)}).Real();
    EXPECT_EQ(BufCall("buffer_get_size", {R(big)}).Real(), 1073741825.0);
    BufCall("buffer_delete", {R(big)});
#endif

    for (int32_t kind : {BUFFER_FIXED, BUFFER_GROW}) {
        SCOPED_TRACE(kind);
        const double b = BufCall("buffer_create", {R(16), R(kind), R(4)}).Real();
        EXPECT_EQ(BufCall("buffer_seek", {R(b), R(1), R(0x50000000)}).Real(), 1342177280.0);
        EXPECT_EQ(BufCall("buffer_tell", {R(b)}).Real(), 1342177280.0);
        EXPECT_EQ(BufCall("buffer_seek", {R(b), R(1), R(0x7FFFFFFF)}).Real(), 2147483647.0);
        EXPECT_EQ(BufCall("buffer_seek", {R(b), R(0), R(2147483647)}).Real(), 2147483647.0);
        EXPECT_EQ(BufCall("buffer_write", {R(b), R(BUFFER_U8), R(1)}).Real(), BUFFER_NO_SPACE);
        EXPECT_EQ(BufCall("buffer_get_size", {R(b)}).Real(), 16.0);
        BufCall("buffer_seek", {R(b), R(0), R(2147483647)});
        const size_t before = errors.Count();
        EXPECT_EQ(BufCall("buffer_read", {R(b), R(BUFFER_U16)}).Real(), 0.0);
        ASSERT_GT(errors.Count(), before);
        EXPECT_EQ(errors.Last(), "Attempting to read from outside the buffer, returning 0");
    }
    Buffer_FreeAll();
}

class BufferFileTest : public SaveAreaTest {};

TEST_F(BufferFileTest, SaveAndLoadThroughTheSaveArea)
{
    Buffer_FreeAll();
    const int32_t id = Buffer_Create(6, BUFFER_FIXED, 1);
    WriteText(*Buffer_Get(id), BUFFER_TEXT, "saved!");
    BufCall("buffer_save", {R(id), Str("sub\\data.bin")});
    EXPECT_EQ(Read(save + "sub/data.bin"), "saved!");

    const int32_t loaded = int32_t(BufCall("buffer_load", {Str("sub/data.bin")}).Real());
    ASSERT_NE(Buffer_Get(loaded), nullptr);
    EXPECT_EQ(Buffer_Get(loaded)->kind, BUFFER_GROW);
    EXPECT_EQ(Buffer_Get(loaded)->size, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(loaded)->data), 6), "saved!");

    // A folder where the file should be, and an empty file, load nothing.
    Write(save + "folder/x", "x");
    Write(save + "empty.bin", "");
    ErrorCapture errors;
    EXPECT_EQ(BufCall("buffer_load", {Str("folder")}).Real(), -1);
    EXPECT_EQ(BufCall("buffer_load", {Str("empty.bin")}).Real(), -1);
    EXPECT_EQ(BufCall("buffer_load", {Str("http://example.invalid/x")}).Real(), -1);
    // A partial load puts the file's middle at an offset of a fixed buffer.
    const int32_t part = Buffer_Create(4, BUFFER_FIXED, 1);
    BufCall("buffer_load_partial", {R(part), Str("sub/data.bin"), R(1), R(2), R(1)});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(part)->data), 4), std::string("\0av\0", 4));
    Buffer_FreeAll();
}

// A copy of no bytes into a buffer counts its offset as written up to, as a
// copy of some bytes counts its end, through every built-in that can ask for
// one: a buffer resized past what was written (to 0 and grown again by the
// copy, or larger) is used up to the offset afterwards (what
// vertex_create_buffer_from_buffer and audio_create_buffer_sound take). A
// wrapping destination counts only the pieces it wrote: none.
TEST_F(BufferFileTest, ACopyOfNoBytesCountsItsOffsetAsWritten)
{
    Buffer_FreeAll();
    Write(save + "four.bin", "abcd");
    const double source = BufCall("buffer_create", {R(4), R(BUFFER_FIXED), R(1)}).Real();
    struct Row {
        const char* what;
        int32_t kind, resize;  // made of 8 bytes, then resized
        const char* name;
        int32_t offset, sizeAfter, usedAfter;
    } rows[] = {
        {"copy into an emptied grow buffer", BUFFER_GROW, 0, "buffer_copy", 24, 24, 24},
        {"copy at 0 into an emptied grow buffer", BUFFER_GROW, 0, "buffer_copy", 0, 0, 0},
        {"copy into a resized fixed buffer", BUFFER_FIXED, 32, "buffer_copy", 24, 32, 24},
        {"copy into a resized wrap buffer", BUFFER_WRAP, 32, "buffer_copy", 24, 32, 8},
        {"partial load into an emptied grow buffer", BUFFER_GROW, 0, "buffer_load_partial", 24, 24, 24},
        {"partial load into a resized fixed buffer", BUFFER_FIXED, 32, "buffer_load_partial", 24, 32, 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double id = BufCall("buffer_create", {R(8), R(row.kind), R(1)}).Real();
        BufCall("buffer_resize", {R(id), R(row.resize)});
        const Buffer* b = Buffer_Get(int32_t(id));
        ASSERT_EQ(b->usedSize, std::min(8, row.resize));
        if (std::string(row.name) == "buffer_copy")
            BufCall("buffer_copy", {R(source), R(0), R(0), R(id), R(row.offset)});
        else
            BufCall("buffer_load_partial", {R(id), Str("four.bin"), R(0), R(0), R(row.offset)});
        EXPECT_EQ(BufCall("buffer_get_size", {R(id)}).Real(), row.sizeAfter);
        EXPECT_EQ(b->usedSize, row.usedAfter);
        BufCall("buffer_delete", {R(id)});
    }
    Buffer_FreeAll();
}

#ifndef KW_TEST_UNDER_ASAN
// In a child: loads the file into a new buffer while the process may map only
// 1 GiB more than it has mapped now; ends with 0 when the load comes back.
void LoadInOneGiBMoreOfAddressSpace(const char* name)
{
    LimitAddressSpaceToOneGiBMore();
    Memory_SuppressOutOfMemoryBox(true);
    dup2(STDERR_FILENO, STDOUT_FILENO);  // the console's lines, for the death test to read
    BufCall("buffer_load", {Str(name)});
    std::_Exit(0);
}
#endif

// The largest file a buffer can take, 2 GiB - 1 bytes, is read whole, not
// refused for its size: loading it asks the memory manager for a block of its
// length and a terminating byte. The row runs in a child whose address space
// cannot hold that block, so nothing is read for real: the child ends out of
// memory. One byte more and the file is refused before anything is asked for.
TEST_F(BufferFileTest, AFileOfUpTo2GiBIsReadAndALongerOneRefused)
{
    Write(save + "large.bin", "");
    std::filesystem::resize_file(save + "large.bin", 0x7FFFFFFF);
#ifndef KW_TEST_UNDER_ASAN  // no address-space limit holds under AddressSanitizer
    EXPECT_EXIT(LoadInOneGiBMoreOfAddressSpace("large.bin"), testing::ExitedWithCode(255),
                "Out of Memory allocating 21474836[0-9][0-9] bytes");
#endif
    std::filesystem::resize_file(save + "large.bin", 0x80000000);
    ErrorCapture errors;
    EXPECT_EQ(BufCall("buffer_load", {Str("large.bin")}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Cannot load buffer file");
    std::filesystem::remove(save + "large.bin");
}

}  // namespace
