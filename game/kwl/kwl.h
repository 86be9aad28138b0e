// The thin layer game code is written in. Every piece compiles to the calls
// compiled game code makes of the engine: values through the runtime's
// routines, variables by id, built-ins by table index, `with` through the
// scoped iteration, scripts through the function table.
//
// One side effect per full-expression where order matters: random draws,
// instance creation and script calls share state, and C++ leaves the order of
// operands unspecified. Put such calls into named locals in script order, or
// pass them in a braced Args{...} list (evaluated left to right).
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/builtins/math_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_operators.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/variable_access.h"
#include "engine/world/with.h"
#include "game/kwl/function_table.h"
#include "game/kwl/ids.h"

namespace kwl {

// ---- Values -----------------------------------------------------------------------

// An owning value: copy, assignment and destruction go through the runtime.
class Val {
public:
    Val() : v_(Value_Undefined()) {}
    Val(double d) { Value_StoreReal(&v_, d); }
    Val(int d) { Value_StoreReal(&v_, double(d)); }
    Val(bool b) { Value_StoreReal(&v_, b ? 1.0 : 0.0); }
    Val(const char* text) : v_(Value_Undefined()) { Value_SetString(&v_, text); }
    explicit Val(const RValue& raw) : v_(Value_Undefined()) { Value_MakeCopy(&v_, &raw); }
    Val(const Val& o) : v_(Value_Undefined()) { Value_MakeCopy(&v_, &o.v_); }
    // A moved array that its old place owned is owned at the new place: left
    // naming the old one, writes through it would clone instead of writing in
    // place, and whatever came to stand there later would pass for the owner.
    Val(Val&& o) noexcept : v_(o.v_)
    {
        ValueItems_Moved(&v_, 1, reinterpret_cast<uintptr_t>(&o.v_));
        o.v_ = Value_Undefined();
    }
    ~Val() { Value_Clear(&v_); }
    Val& operator=(const Val& o)
    {
        if (this != &o) Value_Assign(&v_, &o.v_);
        return *this;
    }
    Val& operator=(Val&& o) noexcept
    {
        if (this != &o) {
            Value_Clear(&v_);
            v_ = o.v_;
            ValueItems_Moved(&v_, 1, reinterpret_cast<uintptr_t>(&o.v_));
            o.v_ = Value_Undefined();
        }
        return *this;
    }

    RValue* raw() { return &v_; }
    const RValue* raw() const { return &v_; }
    uint32_t kind() const { return Value_Kind(&v_); }
    bool isReal() const { return kind() == VALUE_REAL; }
    bool isString() const { return kind() == VALUE_STRING; }
    bool isUndefined() const { return kind() == VALUE_UNDEFINED; }
    // Real, int32, int64 or bool: the kinds that script equality compares as numbers.
    bool isNumber() const
    {
        const uint32_t k = kind();
        return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
    }
    double real() const { return Value_ToReal(const_cast<RValue*>(&v_)); }
    int32_t i32() const { return Value_ToInt32(const_cast<RValue*>(&v_)); }
    // The text of a string value; "" for other kinds.
    const char* text() const
    {
        const char* t = Value_StringText(&v_);
        return t ? t : "";
    }

    // Array element (row, column), read as compiled code reads it: through
    // the element reference, which raises the runtime's error for a value
    // that is no array or an index outside it.
    Val at(int32_t row, int32_t column = 0) const;

private:
    RValue v_;
};

// Element `index` of an array value through the runtime's element reference:
// "trying to index variable that is not an array" (the value itself is read
// on), "first index out of bounds request ..." or "second index out of
// bounds request ..." (undefined is read on).
inline Val Element(const Val& whole, ArrayIndex index)
{
    Val r;
    if (const RValue* e = Value_ArrayElementRef(const_cast<RValue*>(whole.raw()), index)) Value_MakeCopy(r.raw(), e);
    return r;
}
inline Val Val::at(int32_t row, int32_t column) const { return Element(*this, ArrayIndex_Make(row, column)); }

inline Val operator+(const Val& a, const Val& b)
{
    Val r;
    Value_Add_ValueValue(r.raw(), a.raw(), const_cast<RValue*>(b.raw()));
    return r;
}
inline Val operator-(const Val& a, const Val& b)
{
    Val r;
    Value_Sub_ValueValue(r.raw(), a.raw(), const_cast<RValue*>(b.raw()));
    return r;
}
inline Val operator*(const Val& a, const Val& b)
{
    Val r;
    Value_Mul_ValueValue(r.raw(), a.raw(), const_cast<RValue*>(b.raw()));
    return r;
}
inline Val operator/(const Val& a, const Val& b)
{
    Val r;
    Value_Div_ValueValue(r.raw(), a.raw(), const_cast<RValue*>(b.raw()));
    return r;
}

// ---- Comparisons with the runtime's tolerance -------------------------------------------

// The one tolerance of the runtime (1e-10 at start), which math_set_epsilon changes.
inline const double& Tolerance = MathEpsilon;
// Equality holds only between numbers within the tolerance (and equal texts).
inline bool Eq(double a, double b) { return std::fabs(a - b) <= Tolerance; }
inline bool Eq(const Val& a, const Val& b) { return Value_Compare(a.raw(), b.raw(), Tolerance) == 0; }
// v == k in script, the one equality of a value with a number the whole game
// layer uses: the runtime's comparison with a real k. A real or bool is equal
// within the tolerance, an int32 compares in single precision, an int64 with
// k truncated; a string, undefined or any other kind is never equal to a
// number. A real (the common case) is compared on the spot.
inline bool Is(const Val& v, double k)
{
    const RValue* r = v.raw();
    if (r->kind == VALUE_REAL) return Eq(r->real, k);
    const RValue number = Value_Real(k);
    return Value_Compare(r, &number, Tolerance) == 0;
}
// The same equality under the name older files call it by.
inline bool EqNumber(const Val& v, double k) { return Is(v, k); }
inline bool Lt(double a, double b) { return a - b < -Tolerance; }
inline bool Gt(double a, double b) { return a - b > Tolerance; }
// A value is "set" when its truncated number is above 0 (if, while, !, &&).
inline bool IsSet(double d) { return Real_TruncateToInt32(d) > 0; }
inline bool IsSet(const Val& v) { return Value_ToBool(const_cast<RValue*>(v.raw())); }
// A built-in's true is any answer above one half.
inline bool IsTrue(const Val& v) { return v.real() > 0.5; }

// ---- The running function --------------------------------------------------------------

// Self and other of the running function, and its call-stack record (the
// statement number goes into error reports).
class Ctx {
public:
    Ctx(CInstance* self, CInstance* other, const char* name) : self(self), other(other)
    {
        record_.functionName = name;
        record_.statement = 0;
        record_.previous = CallStackHead ? *CallStackHead : nullptr;
        if (CallStackHead) *CallStackHead = &record_;
        SelfChanged();
    }
    ~Ctx()
    {
        if (CallStackHead) *CallStackHead = record_.previous;
    }
    Ctx(const Ctx&) = delete;
    Ctx& operator=(const Ctx&) = delete;

    // Marks the statement about to run.
    void At(int32_t statement) { record_.statement = statement; }

    // Self's variable layout for the inline doors (null: they take the
    // out-of-line routines): looked up once per call, and again by `with`.
    const VariableLayout* SelfLayout() const { return selfLayout_; }
    void SelfChanged()
    {
        selfLayout_ = self ? VariableFast::SelfLayout(reinterpret_cast<VTObjectBase*>(self)) : nullptr;
    }

    CInstance* self;
    CInstance* other;

private:
    CallStackRecord record_{};
    const VariableLayout* selfLayout_ = nullptr;
};

// A script's result on entry: what it held is released and it becomes the
// real 0, so a script that returns nothing else hands back 0 (never the
// undefined its caller passed in).
inline RValue& ReturnZero(RValue& result)
{
    Value_Clear(&result);
    result = Value_Real(0);
    return result;
}

// ---- Variables --------------------------------------------------------------------------

inline VTObjectBase* Obj_(CInstance* i) { return reinterpret_cast<VTObjectBase*>(i); }

// Self. A real in self's own cell is read or written on the spot; every
// other case takes the out-of-line routines (Variable_GetById, ...).
inline const RValue* SelfCell(Ctx& c, VariableId id)
{
    return VariableFast::LaidOutCell(Obj_(c.self), c.SelfLayout(), id);
}
inline Val Get(Ctx& c, VariableId id)
{
    Val r;
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL)
        *r.raw() = *cell;
    else
        Variable_GetById(Obj_(c.self), id, ARRAY_INDEX_NONE, r.raw());
    return r;
}
inline double GetReal(Ctx& c, VariableId id)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL) return cell->real;
    return Variable_GetSelfRealSlow(Obj_(c.self), id);
}
// True with the number when self's cell holds a real; false, with nothing
// read, for any other value or no cell: the caller then takes the value
// doors, whose conversions and operators raise the runtime's errors.
inline bool RealIn(Ctx& c, VariableId id, double* d)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind != VALUE_REAL) return false;
    *d = cell->real;
    return true;
}
// Element reads of user variables raise as compiled code's do (Element). An
// array in self's own cell is read in place, without a copy of the whole.
inline Val Get(Ctx& c, VariableId id, int32_t row, int32_t column = 0)
{
    Val r;
    if (id < VARIABLE_ID_FIRST_USER) {
        Variable_GetById(Obj_(c.self), id, ArrayIndex_Make(row, column), r.raw());
        return r;
    }
    const RValue* cell = SelfCell(c, id);
    if (Value_Kind(cell) == VALUE_ARRAY) {
        if (const RValue* e = Value_ArrayElementRef(const_cast<RValue*>(cell), ArrayIndex_Make(row, column)))
            Value_MakeCopy(r.raw(), e);
        return r;
    }
    Variable_GetById(Obj_(c.self), id, ARRAY_INDEX_NONE, r.raw());
    return Element(r, ArrayIndex_Make(row, column));
}
inline void Set(Ctx& c, VariableId id, Val v)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL && v.raw()->kind == VALUE_REAL)
        *const_cast<RValue*>(cell) = *v.raw();
    else
        Variable_SetById(Obj_(c.self), id, ARRAY_INDEX_NONE, v.raw());
}
// Numbers go straight into a real cell, without a temporary value.
inline void Set(Ctx& c, VariableId id, double d)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL) {
        Value_StoreReal(const_cast<RValue*>(cell), d);
        return;
    }
    RValue value;
    Value_StoreReal(&value, d);
    Variable_SetById(Obj_(c.self), id, ARRAY_INDEX_NONE, &value);
}
inline void Set(Ctx& c, VariableId id, int d) { Set(c, id, double(d)); }
// id += k and id -= k on self: a real cell is updated on the spot (its flags
// word kept, as the value operators keep the left operand's); any other
// value goes through the operators, with their complaints.
inline void AddTo(Ctx& c, VariableId id, double k)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL) {
        Value_StoreReal(const_cast<RValue*>(cell), cell->real + k, cell->flags);
        return;
    }
    Set(c, id, Get(c, id) + Val(k));
}
// id += k on self where the code adds its constant through the runtime's
// constant-adding routine: a real cell on the spot; a bool keeps its kind,
// an int32 or int64 adds k truncated in its own width, a string is the
// runtime's "unable to add a number to string", and any other value
// (undefined, unset, an array, a tagged number) is left as it is, without
// an error.
inline void AddConstant(Ctx& c, VariableId id, double k)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL) {
        Value_StoreReal(const_cast<RValue*>(cell), cell->real + k, cell->flags);
        return;
    }
    const Val old = Get(c, id);
    Val sum;
    Value_Add_ValueReal(sum.raw(), old.raw(), k);
    const uint32_t kind = old.raw()->kind;  // the whole kind word, as the routine reads it
    if (kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64) Set(c, id, sum);
}
inline void SubtractFrom(Ctx& c, VariableId id, double k)
{
    const RValue* cell = SelfCell(c, id);
    if (cell->kind == VALUE_REAL) {
        Value_StoreReal(const_cast<RValue*>(cell), cell->real - k, cell->flags);
        return;
    }
    Set(c, id, Get(c, id) - Val(k));
}
inline void Set(Ctx& c, VariableId id, int32_t row, int32_t column, Val v)
{
    Variable_SetById(Obj_(c.self), id, ArrayIndex_Make(row, column), v.raw());
}
inline void Set(Ctx& c, VariableId id, int32_t index, Val v) { Set(c, id, 0, index, std::move(v)); }

// Other.
inline Val GetOther(Ctx& c, VariableId id)
{
    Val r;
    Variable_GetSelf(Obj_(c.other), id, r.raw());
    return r;
}
inline void SetOther(Ctx& c, VariableId id, Val v) { Variable_SetSelf(Obj_(c.other), id, v.raw()); }

// Globals.
inline Val GetGlobal(VariableId id)
{
    Val r;
    Variable_GetGlobalValue(id, r.raw());
    return r;
}
inline double GetGlobalReal(VariableId id) { return Variable_GetGlobalReal(id); }
inline void SetGlobal(VariableId id, Val v) { Variable_SetGlobalValue(id, v.raw()); }
inline void SetGlobal(VariableId id, int32_t row, int32_t column, Val v)
{
    Variable_SetGlobal(id, ArrayIndex_Make(row, column), v.raw());
}
inline Val GetGlobal(VariableId id, int32_t row, int32_t column = 0)
{
    Val r;
    Variable_GetGlobal(id, ARRAY_INDEX_NONE, r.raw());
    return Element(r, ArrayIndex_Make(row, column));
}

// An object (its first instance for reads, every instance for writes) or an
// instance id. A user variable of another instance is read and written through
// the target's slot: a target without instances reads as undefined and is
// written nowhere, nothing is reported and the runtime's not-found flag is left
// as it was. Of the instances waiting in the step's deferred lists, a read
// takes only those of the object itself, changed into it or woken this step,
// and a write only those changed into it: neither reaches them through a
// parent. An element read through a target is the runtime's array read: outside
// the array it reads 0 without an error, and a variable that holds no array is
// the error "trying to index a variable which is not an array". Built-in
// variables of another instance go by id: GetOfB, SetOnB.
inline Val GetOf(int32_t target, VariableId id, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    Variable_GetSlotOfTarget(target, id - VARIABLE_ID_FIRST_USER, index, r.raw());
    return r;
}
inline void SetOn(int32_t target, VariableId id, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetSlotOnTarget(target, id - VARIABLE_ID_FIRST_USER, index, v.raw());
}

// ---- Built-in variables ------------------------------------------------------------------

// A built-in variable (x, y, alarm, room, phy_rotation, ...) named once per
// use site; its id is found in the built-in table on first use (the table is
// filled in a fixed order at start-up). KWL_BVAR("x") names one.
class BuiltinVar {
public:
    explicit BuiltinVar(const char* name) : name_(name) {}
    VariableId Id()
    {
        if (id_ < 0) id_ = BuiltinVariable_Find(name_);
        return id_;
    }

private:
    const char* name_;
    VariableId id_ = -1;
};

// Of self or other; index selects an element of an array one (alarm[n] is index n).
inline Val GetB(Ctx& c, BuiltinVar& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    Variable_GetById(Obj_(c.self), b.Id(), index, r.raw());
    return r;
}
inline void SetB(Ctx& c, BuiltinVar& b, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetById(Obj_(c.self), b.Id(), index, v.raw());
}
inline Val GetOtherB(Ctx& c, BuiltinVar& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    Variable_GetById(Obj_(c.other), b.Id(), index, r.raw());
    return r;
}
inline void SetOtherB(Ctx& c, BuiltinVar& b, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetById(Obj_(c.other), b.Id(), index, v.raw());
}
// As numbers, without a temporary value: GetBuiltinReal reads as
// GetB(...).real() does (the runtime's complaints about a value that is no
// number included); GetBuiltinNumber gives false and 0 where the variable
// holds no number; SetB with a number hands a real to the variable's setter,
// which keeps its side effects (bounding box, speed and direction, the body).
inline double GetBuiltinReal(Ctx& c, BuiltinVar& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    return Variable_GetBuiltinReal(Obj_(c.self), b.Id(), index);
}
inline bool GetBuiltinNumber(Ctx& c, BuiltinVar& b, double* number, ArrayIndex index = ARRAY_INDEX_NONE)
{
    return Variable_GetBuiltinNumber(Obj_(c.self), b.Id(), number, index);
}
inline void SetB(Ctx& c, BuiltinVar& b, double d, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetBuiltinReal(Obj_(c.self), b.Id(), d, index);
}
// The same by id, for a built-in variable whose id is already at hand.
inline Val GetB(Ctx& c, VariableId id, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    Variable_GetById(Obj_(c.self), id, index, r.raw());
    return r;
}
inline void SetB(Ctx& c, VariableId id, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetById(Obj_(c.self), id, index, v.raw());
}
// Of an object (first instance) or an instance id, by id: the target's
// instances and, of the deferred lists, those whose object descends from the
// target are reached; a read through a target without instances reads as
// undefined and sets the runtime's not-found flag, a write there is the
// runtime's error.
inline Val GetOfB(int32_t target, VariableId id, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    Variable_GetByIdOfTarget(target, id, index, r.raw());
    return r;
}
inline Val GetOfB(int32_t target, BuiltinVar& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    return GetOfB(target, b.Id(), index);
}
inline void SetOnB(int32_t target, BuiltinVar& b, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetByIdOnTarget(target, b.Id(), index, v.raw());
}

// ---- with -------------------------------------------------------------------------------

// for (With w(c, Obj::obj_player); w; w.Next()) { ... c.self is the visited instance ... }
// The iteration ends however the body is left.
class With {
public:
    With(Ctx& c, int32_t target) : restore_{c}, it_(c.self, c.other, target) { c.SelfChanged(); }
    explicit operator bool() const { return it_.Active(); }
    void Next()
    {
        it_.Advance();
        restore_.c.SelfChanged();
    }
    int32_t Count() const { return it_.Count(); }

private:
    // Declared before the iteration, so it runs after the iteration has put self back.
    struct Restore {
        Ctx& c;
        ~Restore() { c.SelfChanged(); }
    };
    Restore restore_;
    WithIteration it_;
};

// ---- Built-ins and scripts ---------------------------------------------------------------

// A braced argument list: its elements are evaluated left to right.
using Args = std::initializer_list<Val>;

// A built-in named once per call site; its table index is found on first use.
class Builtin {
public:
    explicit Builtin(const char* name) : name_(name) {}
    int32_t Index()
    {
        if (index_ < 0) index_ = Code_Function_Find(name_);
        return index_;
    }
    const char* Name() const { return name_; }

private:
    const char* name_;
    int32_t index_ = -1;
};

// Typed wrappers over the built-ins' direct entries.
inline double LengthdirX(double length, double direction) { return Math_LengthdirX(float(length), float(direction)); }
inline double LengthdirY(double length, double direction) { return Math_LengthdirY(float(length), float(direction)); }
// std::fmod(t, 2.0) without the library's loop: halving, truncating and
// doubling are exact, and so is the remainder; a zero takes t's sign as
// fmod's does. Infinities and NaN give NaN.
inline double FmodBy2(double t) { return std::copysign(t - 2.0 * std::trunc(t * 0.5), t); }
// string(v): the runtime's text of a value.
inline Val String(const Val& v)
{
    char* text = Math_ValueToText(const_cast<RValue*>(v.raw()));
    Val r(text);
    Mem_Free(text);
    return r;
}

// Calls a built-in with its arguments in order. A name the table lacks is
// reported as a script error (a build with that built-in missing).
Val CallBuiltin(Ctx& c, Builtin& b, Args args);

// Calls script `script` (Scr::...) with its arguments; a script whose
// function is not built yet runs nothing and answers undefined.
Val CallScript(Ctx& c, int32_t script, Args args);

}  // namespace kwl

// Names a built-in at its call site: KWL_BUILTIN("ini_read_real").
#define KWL_BUILTIN(name) ([]() -> ::kwl::Builtin& { static ::kwl::Builtin b(name); return b; }())
// Names a built-in variable at its use: KWL_BVAR("phy_rotation").
#define KWL_BVAR(name) ([]() -> ::kwl::BuiltinVar& { static ::kwl::BuiltinVar b(name); return b; }())
