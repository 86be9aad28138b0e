// Typed writes and reads of the saved game state. Reads trust the bytes: a
// snapshot is checked whole (SaveState_Check) before any of it is applied.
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

#include "engine/assets/layers.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_save.h"
#include "engine/services/buffer.h"

namespace save_io {

inline void S16(IBuffer* b, int16_t v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_S16, &r);
}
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

// ---- The check's view of a buffer ----------------------------------------------------------

// A buffer as its next typed read finds it.
struct BufferView {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t used = 0;  // the highest offset written so far
    int64_t alignment = 1;
    bool wraps = false;
    bool typed = true;  // false: its typed reads take single bytes only
    int64_t position = 0;
    int64_t wrapPhase = 0;
};
inline BufferView BufferView_Of(const Buffer& b)
{
    return {b.data,
            b.size,
            b.usedSize,
            b.alignment > 1 ? b.alignment : 1,
            b.kind == BUFFER_WRAP,
            dynamic_cast<const Buffer_Fast*>(&b) == nullptr,
            b.position,
            b.wrapPhase};
}

// Passes the items of a snapshot without keeping them, each where and as the
// buffer's typed read takes it: at the next multiple of the alignment on the
// stream written (the wrap phase counted); a number when its bytes lie inside
// the buffer, or in a wrap buffer wherever they lie, going on at offset 0
// after the last byte; a string where the buffer's read finds it
// (Buffer_FindString), in a wrap buffer on past the wrap point to its zero
// byte. Every step answers whether what it passes is there, and once one has
// failed all do.
//
// A wrap buffer never runs out of bytes: a snapshot in one is at most as long
// as the buffer (a longer one was written over its own start), which bounds
// every walk there.
class SaveCursor {
public:
    // alignment: a power of two, as every buffer's is.
    explicit SaveCursor(const BufferView& view)
        : data(view.data), size(view.size), limit(view.used < view.size ? view.used : view.size),
          alignment(view.alignment > 1 ? view.alignment : 1), wraps(view.wraps), typed(view.typed),
          position(view.position), wrapPhase(view.wrapPhase)
    {
    }
    // The n bytes at b as a fixed buffer read from its start.
    SaveCursor(const uint8_t* b, size_t n) : SaveCursor(BufferView{b, int64_t(n), int64_t(n)}) {}

    // Bytes the snapshot can still take: to the buffer's end, or in a wrap
    // buffer to the buffer's size in all.
    size_t Left() const
    {
        const int64_t n = wraps ? size - (walked > 0 ? walked : 0) : size - position;
        return n > 0 ? size_t(n) : 0;
    }
    // One item of a number type, in its width; its bytes copied to out when given.
    bool Item(Buffer_DataType type, void* out = nullptr)
    {
        const int64_t n = Buffer_SizeOf(type);
        if (failed || n == 0 || !typed) return Fail();
        if (wraps) return WrappedItems(n, 1, static_cast<uint8_t*>(out));
        const int64_t p = Aligned();
        if (p + n > size) return Fail();
        if (out) std::memcpy(out, data + p, size_t(n));
        position = p + n;
        return true;
    }
    // count items of a number type. Once the first is aligned, each starts
    // one alignment or one width (the wider) after the one before.
    bool Items(Buffer_DataType type, size_t count)
    {
        const int64_t n = Buffer_SizeOf(type);
        if (count == 0) return !failed;
        if (failed || n == 0 || !typed || count > Left() / size_t(n)) return Fail();
        if (wraps && alignment > n) {
            for (size_t i = 0; i < count; ++i)
                if (!Item(type)) return false;
            return true;
        }
        if (wraps) return WrappedItems(n, int64_t(count), nullptr);
        const int64_t end = Aligned() + int64_t(count - 1) * (alignment > n ? alignment : n) + n;
        if (end > size) return Fail();
        position = end;
        return true;
    }
    int32_t S32()
    {
        int32_t v = 0;
        Item(BUFFER_S32, &v);
        return v;
    }
    // A string.
    bool Text()
    {
        if (failed || !typed) return Fail();
        if (wraps) return WrappedText();
        const int64_t p = Aligned();
        if (p >= size) return Fail();
        position = Buffer_FindString(data, size, limit, p, false).next;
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
    // One saved value, through the value format's own description.
    bool Value();
    bool Failed() const { return failed; }
    bool Fail()
    {
        failed = true;
        return false;
    }
    // Where the buffer's next typed read would start.
    int64_t Position() const { return position; }
    int64_t WrapPhase() const { return wrapPhase; }

private:
    // The next item's start: the next multiple of the alignment on the stream written.
    __attribute__((always_inline)) int64_t Aligned() const
    {
        return alignment == 1 ? position : ((position + wrapPhase + alignment - 1) & ~(alignment - 1)) - wrapPhase;
    }
    // In a wrap buffer: to the next item's start, brought back into the
    // buffer. The snapshot begins at its first item; padding after that is
    // its own.
    bool WrappedAlign()
    {
        const int64_t p = Aligned();
        walked = walked < 0 ? 0 : walked + (p - position);
        position = p;
        if (size > 0 && position >= size) Wrap();
        if (position >= size || walked > size) return Fail();
        return true;
    }
    // count items of n bytes back to back in a wrap buffer; the bytes of one
    // copied to out when given.
    bool WrappedItems(int64_t n, int64_t count, uint8_t* out)
    {
        if (!WrappedAlign()) return false;
        if (out)
            for (int64_t i = 0; i < n; ++i) out[i] = data[(position + i) % size];
        return WrappedAdvance(n * count);
    }
    // A string in a wrap buffer: to its zero byte, on past the buffer's end
    // at offset 0. A buffer without a zero byte anywhere holds none of the
    // writer's strings (it writes each one's zero byte, and a snapshot lies
    // whole in the buffer): the read would take its bytes to the end, cut.
    bool WrappedText()
    {
        if (!WrappedAlign()) return false;
        const Buffer_StringSpan s = Buffer_FindString(data, size, limit, position, true);
        if (!s.terminated && limit == size) return Fail();
        return WrappedAdvance(s.wrapped ? size - position + s.next : s.next - position);
    }
    bool WrappedAdvance(int64_t n)
    {
        position += n;
        walked += n;
        if (position >= size) Wrap();
        return walked <= size || Fail();
    }
    // Past the end of a wrap buffer: on at offset 0, the bytes wrapped over
    // counted in the phase.
    void Wrap()
    {
        const int64_t times = position / size;
        position %= size;
        wrapPhase = (wrapPhase + (times % alignment) * (size % alignment)) % alignment;
    }

    const uint8_t* data;
    int64_t size;
    int64_t limit;  // strings end at the written end
    int64_t alignment;
    bool wraps;
    bool typed;
    int64_t position;
    int64_t wrapPhase;
    int64_t walked = -1;  // in a wrap buffer, bytes of the snapshot passed; -1 before its first item
    bool failed = false;
};

// Passes one saved value (Value_VisitSaved) in the check's bytes.
struct ValueWalk {
    using Item = int;  // the walk keeps no value
    using Array = int;
    SaveCursor* c;

    int32_t Kind(int) { return c->S32(); }
    void Real(int) { c->Item(BUFFER_F64); }
    void Text(int) { c->Text(); }
    void Wide(int) { c->Item(BUFFER_U64); }
    void Int32(int) { c->Item(BUFFER_S32); }
    int32_t Rows(int, int&) { return c->Count(); }
    int32_t Length(int&) { return c->Count(); }
    int Element(int&) { return 0; }
    void Close(int&) {}
    bool Ok() const { return !c->Failed(); }
};

inline bool SaveCursor::Value()
{
    ValueWalk walk{this};
    return Value_VisitSaved(walk, 0);
}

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

// The elements of a field that is an array of any rank, in memory order.
template <class A, class Fn>
void EachElement(A& a, Fn&& fn)
{
    if constexpr (std::is_array_v<A>)
        for (auto& e : a) EachElement(e, fn);
    else
        fn(a);
}
template <class P>
constexpr size_t ELEMENT_COUNT =
    sizeof(typename FieldType<P>::type) / sizeof(std::remove_all_extents_t<typename FieldType<P>::type>);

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
    // An instance or layer id, an s32 (see Walk::Id).
    template <class P>
    int32_t Id(P f)
    {
        return S32(f);
    }
    template <class P>
    void S16(P f) { save_io::S16(b, int16_t(FieldOf(object, f))); }
    template <class P>
    void U32(P f) { save_io::U32(b, uint32_t(FieldOf(object, f))); }
    template <class P>
    void F32(P f) { save_io::F32(b, float(FieldOf(object, f))); }
    // An array of reals of any rank, element by element.
    template <class P>
    void F32s(P f)
    {
        EachElement(FieldOf(object, f), [this](float v) { save_io::F32(b, v); });
    }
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
    // A record held in the field, described by fn.
    template <class P, class Fn>
    void Record(P f, Fn&& fn)
    {
        Put<typename FieldType<P>::type> each{b, &FieldOf(object, f)};
        fn(each);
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
    int32_t Id(P f)
    {
        return S32(f);
    }
    template <class P>
    void S16(P f)
    {
        const int32_t v = Real_TruncateToInt32(Next(BUFFER_S16));
        if (ok) FieldOf(object, f) = std::remove_reference_t<decltype(FieldOf(object, f))>(v);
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
    void F32s(P f)
    {
        EachElement(FieldOf(object, f), [this](float& e) {
            const float v = float(Next(BUFFER_F32));
            if (ok) e = v;
        });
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
    void Record(P f, Fn&& fn)
    {
        Get<typename FieldType<P>::type> each{b, &FieldOf(object, f), ok};
        fn(each);
        ok = each.ok;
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
    // Mend: the id maps that find instances and layers hold the ids 0 to
    // ID_MAP_LARGEST_ID, and only those are issued, so the writer writes no
    // other. An edited state's other id was loaded all the same: the largest
    // int, which no map holds, left a loaded instance's element on its layer
    // once the instance went, and made a layer no id finds; a negative id
    // looks to the maps like one of those (-2 like ID_MAP_LARGEST_ID), and
    // one of two instances so alike left its element behind. Such a state is
    // damaged, and refused as the others are.
    template <class P>
    int32_t Id(P)
    {
        const int32_t v = c->S32();
        if (v < 0 || v > ID_MAP_LARGEST_ID) c->Fail();
        return v;
    }
    template <class P>
    void S16(P) { c->Item(BUFFER_S16); }
    template <class P>
    void U32(P) { c->Item(BUFFER_U32); }
    template <class P>
    void F32(P) { c->Item(BUFFER_F32); }
    template <class P>
    void F32s(P) { c->Items(BUFFER_F32, ELEMENT_COUNT<P>); }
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
    void Record(P, Fn&& fn)
    {
        fn(*this);
    }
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
