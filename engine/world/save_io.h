// Typed writes and reads of the saved game state over a buffer with
// alignment 1. Reads trust the bytes: a snapshot is checked whole
// (SaveState_Check) before any of it is applied.
//
// Each record of the state is described once, as a function template over a
// visitor that names its fields in order:
//
//     template <class V> void TileFields(V& v) { v.F32(&RoomTile::x); v.S32(&RoomTile::id); ... }
//
// Its writer runs it with Put, its reader with Get and the saved-state check
// with Walk, so the three cannot disagree on a record's layout. A field is a
// pointer to a member of the visited object, or to a variable of its own.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/base/memory_manager.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/buffer.h"

namespace save_io {

inline void S32(IBuffer* b, int32_t v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_S32, &r);
}
inline void U32(IBuffer* b, uint32_t v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_U32, &r);
}
inline void F32(IBuffer* b, float v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_F32, &r);
}
inline void F64(IBuffer* b, double v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_F64, &r);
}
inline void Flag(IBuffer* b, bool v) { S32(b, v ? 1 : 0); }
inline void Text(IBuffer* b, const char* text) { b->WriteString(text); }

inline double ReadReal(IBuffer* b, Buffer_DataType type)
{
    RValue r = Value_Real(0);
    if (b->Read(type, &r) != 0) return 0;
    return Value_ToReal(&r);
}
inline int32_t ReadS32(IBuffer* b) { return Real_TruncateToInt32(ReadReal(b, BUFFER_S32)); }
// Through a 64-bit integer, truncated toward zero, keeping the low 32 bits.
inline uint32_t U32OfReal(double d)
{
    return std::isfinite(d) && std::fabs(d) < 9.2e18 ? uint32_t(uint64_t(int64_t(d))) : 0u;
}
inline uint32_t ReadU32(IBuffer* b) { return U32OfReal(ReadReal(b, BUFFER_U32)); }
inline float ReadF32(IBuffer* b) { return float(ReadReal(b, BUFFER_F32)); }
inline double ReadF64(IBuffer* b) { return ReadReal(b, BUFFER_F64); }
inline bool ReadFlag(IBuffer* b) { return ReadS32(b) != 0; }
// A new memory-manager copy (KW_FREE), or null.
inline char* ReadText(IBuffer* b) { return b->ReadString(); }

// ---- The check's view of raw bytes ---------------------------------------------------------

// Passes the bytes of a snapshot without keeping them; every step answers
// whether what it passes is there, and once one has failed all do. Each item
// starts where the buffer's typed reads take it from: at the next multiple of
// the buffer's alignment, counted from `origin` (the bytes' offset in the
// buffer plus its wrap phase), as the writer put it.
class SaveCursor {
public:
    SaveCursor(const uint8_t* b, size_t n, size_t align = 1, size_t from = 0)
        : bytes(b), length(n), alignment(align ? align : 1), origin(from)
    {
    }

    size_t Left() const { return length - position; }
    bool Skip(size_t n)
    {
        if (failed || Left() < n) return Fail();
        position += n;
        return true;
    }
    // One item of a number type, in its width; its bytes copied to out when given.
    bool Item(Buffer_DataType type, void* out = nullptr)
    {
        const size_t n = size_t(Buffer_SizeOf(type));
        if (n == 0 || !Align() || Left() < n) return Fail();
        if (out) std::memcpy(out, bytes + position, n);
        position += n;
        return true;
    }
    // count items of a number type. Items as wide as the alignment or wider
    // lie back to back once the first is aligned.
    bool Items(Buffer_DataType type, size_t count)
    {
        const size_t n = size_t(Buffer_SizeOf(type));
        if (count == 0) return !failed;
        if (n == 0 || count > Left() / n) return Fail();
        if (alignment <= n) return Align() && Skip(count * n);
        for (size_t i = 0; i < count; ++i)
            if (!Item(type)) return false;
        return true;
    }
    int32_t S32()
    {
        int32_t v = 0;
        Item(BUFFER_S32, &v);
        return v;
    }
    bool Text()
    {
        const void* end = !Align() ? nullptr : std::memchr(bytes + position, 0, Left());
        if (!end) return Fail();
        position = size_t(static_cast<const uint8_t*>(end) - bytes) + 1;
        return true;
    }
    // A count of records: not negative, and no more records than bytes left
    // (every record takes at least one).
    int32_t Count()
    {
        const int32_t n = S32();
        if (n < 0 || size_t(n) > Left()) Fail();
        return failed ? 0 : n;
    }
    // One saved value (save_state_check.cpp).
    bool Value();
    bool Failed() const { return failed; }
    bool Fail()
    {
        failed = true;
        return false;
    }

private:
    bool Align()
    {
        if (failed) return false;
        if (alignment == 1) return true;
        const size_t at = (origin + position + alignment - 1) / alignment * alignment - origin;
        if (at > length) return Fail();
        position = at;
        return true;
    }

    const uint8_t* bytes;
    size_t length;
    size_t alignment;
    size_t origin;
    size_t position = 0;
    bool failed = false;
};

// ---- Visitors of a record description --------------------------------------------------------

// The type of the field a description names.
template <class P>
struct FieldType {
    using type = std::remove_pointer_t<P>;
};
template <class C, class M>
struct FieldType<M C::*> {
    using type = M;
};
// The length of a field that is a fixed array.
template <class P>
constexpr size_t FIELD_LENGTH = std::extent_v<typename FieldType<P>::type>;

// The field a description names: a member of the visited object or a variable.
template <class T, class P>
decltype(auto) FieldOf(T* object, P field)
{
    if constexpr (std::is_member_object_pointer_v<P>)
        return (object->*field);
    else
        return (*field);
}

// Writes the fields of *object.
template <class T>
struct Put {
    IBuffer* b;
    const T* object;

    template <class P>
    int32_t S32(P f)
    {
        const int32_t v = int32_t(FieldOf(object, f));
        save_io::S32(b, v);
        return v;
    }
    // A field the reader applies through a routine of its own.
    template <class P, class Apply>
    int32_t S32(P f, Apply&&)
    {
        return S32(f);
    }
    template <class P>
    void U32(P f) { save_io::U32(b, uint32_t(FieldOf(object, f))); }
    template <class P>
    void F32(P f) { save_io::F32(b, float(FieldOf(object, f))); }
    template <class P>
    void F64(P f) { save_io::F64(b, double(FieldOf(object, f))); }
    template <class P>
    void Flag(P f) { save_io::Flag(b, FieldOf(object, f) != 0); }
    // A real kept as an integer: 10.75 goes as 10.
    template <class P>
    void RealAsS32(P f) { save_io::S32(b, Real_TruncateToInt32(FieldOf(object, f))); }
    template <class P>
    void S32s(P f)
    {
        for (const auto& v : FieldOf(object, f)) save_io::S32(b, int32_t(v));
    }
    template <class P>
    void Text(P f) { save_io::Text(b, FieldOf(object, f)); }
    // A run-time string; none goes as the empty text.
    template <class P>
    void String(P f)
    {
        const RValueString* s = FieldOf(object, f);
        save_io::Text(b, s && s->text ? s->text : "");
    }
    // A fixed array of pointers to records, each described by fn.
    template <class P, class Fn>
    void Records(P f, Fn&& fn)
    {
        for (const auto* r : FieldOf(object, f)) {
            Put<std::remove_cv_t<std::remove_pointer_t<std::remove_cv_t<decltype(r)>>>> each{b, r};
            fn(each);
        }
    }
    // columns x rows u32 items of an owned array (none: zeros).
    template <class P>
    void U32Cells(P f, int32_t columns, int32_t rows)
    {
        const auto* cells = FieldOf(object, f);
        for (int64_t i = 0; i < int64_t(columns) * rows; ++i) save_io::U32(b, cells ? uint32_t(cells[i]) : 0u);
    }
    int32_t Count(int32_t n)
    {
        save_io::S32(b, n);
        return n;
    }
    bool Ok() const { return true; }
};

// Reads the fields into *object. ok turns false at the first item that is
// not there; the fields after it are left as they are.
template <class T>
struct Get {
    IBuffer* b;
    T* object;
    bool ok = true;

    double Next(Buffer_DataType type)
    {
        RValue r = Value_Real(0);
        if (ok && b->Read(type, &r) != 0) ok = false;
        return ok ? Value_ToReal(&r) : 0.0;
    }
    int32_t NextS32() { return Real_TruncateToInt32(Next(BUFFER_S32)); }

    template <class P>
    int32_t S32(P f)
    {
        const int32_t v = NextS32();
        if (ok) FieldOf(object, f) = std::remove_reference_t<decltype(FieldOf(object, f))>(v);
        return v;
    }
    template <class P, class Apply>
    int32_t S32(P, Apply&& apply)
    {
        const int32_t v = NextS32();
        if (ok) apply(*object, v);
        return v;
    }
    template <class P>
    void U32(P f)
    {
        const double d = Next(BUFFER_U32);
        if (ok) FieldOf(object, f) = U32OfReal(d);
    }
    template <class P>
    void F32(P f)
    {
        const float v = float(Next(BUFFER_F32));
        if (ok) FieldOf(object, f) = v;
    }
    template <class P>
    void F64(P f)
    {
        const double v = Next(BUFFER_F64);
        if (ok) FieldOf(object, f) = v;
    }
    template <class P>
    void Flag(P f)
    {
        const bool v = NextS32() != 0;
        if (ok) FieldOf(object, f) = v;
    }
    template <class P>
    void RealAsS32(P f)
    {
        const int32_t v = NextS32();
        if (ok) FieldOf(object, f) = float(v);
    }
    template <class P>
    void S32s(P f)
    {
        for (auto& v : FieldOf(object, f)) {
            const int32_t n = NextS32();
            if (ok) v = n;
        }
    }
    // Replaces the text with the new copy read.
    template <class P>
    void Text(P f)
    {
        char* text = ok ? b->ReadString() : nullptr;
        if (!text) ok = false;
        if (!ok) return;
        KW_FREE(FieldOf(object, f));
        FieldOf(object, f) = text;
    }
    template <class P>
    void String(P f)
    {
        char* text = ok ? b->ReadString() : nullptr;
        if (!text) ok = false;
        if (!ok) return;
        RValueString*& field = FieldOf(object, f);
        RValueString_Drop(field);
        field = RValueString_New(text);
        KW_FREE(text);
    }
    template <class P, class Fn>
    void Records(P f, Fn&& fn)
    {
        for (auto* r : FieldOf(object, f)) {
            Get<std::remove_pointer_t<decltype(r)>> each{b, r, ok};
            fn(each);
            ok = each.ok;
        }
    }
    // A new array of columns x rows items. A size the bytes left cannot hold
    // ends the read rather than the allocation.
    template <class P>
    void U32Cells(P f, int32_t columns, int32_t rows)
    {
        const int64_t n = int64_t(columns) * rows;
        if (columns < 0 || rows < 0 || n * 4 > b->ReadLimit()) ok = false;
        if (!ok || n == 0) return;
        auto*& cells = FieldOf(object, f);
        using Cell = std::remove_reference_t<decltype(*cells)>;
        cells = static_cast<Cell*>(KW_ALLOC(size_t(n) * sizeof(Cell)));
        for (int64_t i = 0; i < n; ++i) cells[i] = Cell(U32OfReal(Next(BUFFER_U32)));
    }
    int32_t Count(int32_t = 0) { return NextS32(); }
    bool Ok() const { return ok; }
};

// Passes a record in the check's bytes. Numbers that steer the walk (counts,
// sizes) are answered; anything else is only passed.
struct Walk {
    SaveCursor* c;

    template <class P>
    int32_t S32(P)
    {
        return c->S32();
    }
    template <class P, class Apply>
    int32_t S32(P, Apply&&)
    {
        return c->S32();
    }
    template <class P>
    void U32(P) { c->Item(BUFFER_U32); }
    template <class P>
    void F32(P) { c->Item(BUFFER_F32); }
    template <class P>
    void F64(P) { c->Item(BUFFER_F64); }
    template <class P>
    void Flag(P) { c->Item(BUFFER_S32); }
    template <class P>
    void RealAsS32(P) { c->Item(BUFFER_S32); }
    template <class P>
    void S32s(P)
    {
        for (size_t i = 0; i < FIELD_LENGTH<P>; ++i) c->Item(BUFFER_S32);
    }
    template <class P>
    void Text(P) { c->Text(); }
    template <class P>
    void String(P) { c->Text(); }
    template <class P, class Fn>
    void Records(P, Fn&& fn)
    {
        for (size_t i = 0; i < FIELD_LENGTH<P>; ++i) fn(*this);
    }
    template <class P>
    void U32Cells(P, int32_t columns, int32_t rows)
    {
        const uint64_t n = columns < 0 || rows < 0 ? UINT64_MAX : uint64_t(columns) * uint64_t(rows);
        if (n > c->Left()) c->Fail();
        else c->Items(BUFFER_U32, size_t(n));
    }
    int32_t Count(int32_t = 0) { return c->Count(); }
    bool Ok() const { return !c->Failed(); }
};

}  // namespace save_io
