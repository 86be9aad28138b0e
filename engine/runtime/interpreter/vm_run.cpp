// The run loop and the instruction handlers of the bytecode interpreter.
//
// The value stack is a byte stack of typed slots: doubles and 64-bit integers
// take 8 bytes, floats, 32-bit integers and booleans 4, strings a pointer to
// a string payload the stack holds one reference of (8 bytes), variables a
// whole 16-byte RValue. Every pop is checked against the stack's bottom, so
// bytecode that misuses the stack stops with a message instead of reading
// memory it does not own. A script called from bytecode runs as a nested run
// with its own stack, locals and arguments.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/runtime/object_hooks.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_text.h"
#include "engine/runtime/variable_table.h"

VMHooks VM_Hooks = {};

namespace {

struct BreakpointEntry {
    uint32_t saved;
    uint32_t* address;  // null: free
};
constexpr int32_t BREAKPOINT_SLOTS = 256;
constexpr int32_t BREAKPOINT_USABLE = 255;
constexpr uint32_t BREAKPOINT_WORD = 0xFFFF0000u;
BreakpointEntry breakpoints[BREAKPOINT_SLOTS];
bool breakpointsArmed = false;

}  // namespace

void VM_AddBreakpoint(uint32_t* address)
{
    if (!address) return;
    for (const BreakpointEntry& e : breakpoints)
        if (e.address == address) return;
    for (int32_t i = 0; i < BREAKPOINT_USABLE; ++i)
        if (!breakpoints[i].address) {
            breakpoints[i] = {*address, address};
            if (breakpointsArmed) *address = BREAKPOINT_WORD;
            return;
        }
}

void VM_RemoveBreakpoint(uint32_t* address)
{
    for (BreakpointEntry& e : breakpoints)
        if (e.address == address && address) {
            if (breakpointsArmed) *address = e.saved;
            e = {0, nullptr};
        }
}

void VM_ArmBreakpoints()
{
    for (BreakpointEntry& e : breakpoints)
        if (e.address) *e.address = BREAKPOINT_WORD;
    breakpointsArmed = true;
}

void VM_DisarmBreakpoints()
{
    for (int32_t i = BREAKPOINT_SLOTS - 1; i >= 0; --i)
        if (breakpoints[i].address) *breakpoints[i].address = breakpoints[i].saved;
    breakpointsArmed = false;
}

void VM_ClearBreakpoints()
{
    VM_DisarmBreakpoints();
    for (BreakpointEntry& e : breakpoints) e = {0, nullptr};
}

void VM_ResetBreakpoints()
{
    for (BreakpointEntry& e : breakpoints) e = {0, nullptr};
    breakpointsArmed = false;
}

int32_t VM_BreakpointCount()
{
    int32_t n = 0;
    for (const BreakpointEntry& e : breakpoints) n += e.address ? 1 : 0;
    return n;
}

struct VMState;

namespace {

constexpr size_t STACK_START = 16384;
constexpr size_t STACK_STEP = 16384;
// The block a call's values move to when they outgrow the one they share.
constexpr size_t STACK_BLOCK = 4 * STACK_STEP;
// A run started by a built-in that bytecode called nests on the native
// stack. A native overflow there would meet the stack-overflow guard (its box,
// then the end of the run, and the caller goes on); on this system it is a
// crash with no box, so the guard stands at this depth instead, well inside
// the native stack, and a run that would pass it ends the same way.
constexpr int32_t MAX_NESTED_RUNS = 512;
// The debug loop polls the debugger every this many instructions when its
// last frame update is older than the interval.
constexpr int32_t DEBUG_POLL_INSTRUCTIONS = 20000;
constexpr int64_t DEBUG_POLL_MICROS = 500000;

int32_t nestedRuns = 0;
// The bounds of the runs a fatal error let go on (see TakeBranch). No loop
// that ends by itself within a frame (16 ms) takes 2^24 (16,777,216) passes
// in practice: that many take 0.1 s for an empty loop, 1.5 to 3 s for one of
// one to three statements and about 5 s for one that meets the error again on
// every pass, so a loop whose end hangs on what failed holds its frame for
// seconds (longer only where each pass does more). No recursion that ends by
// itself goes 2^20 (1,048,576) calls deep in practice: that deep, calls
// without locals hold about 100 MB (250 MB with 16 locals), well inside the
// memory bound a runaway recursion ends the program at, and a recursion that
// hangs gets there within a second or so. Calls that hold much (a few
// hundred locals) would reach the memory bound first, which ends the program
// where the error ends only the game: such a recursion ends when the runs
// hold an eighth of what they may (GoOnBytesPassed). Runs nested through
// built-ins meet their own guard first (MAX_NESTED_RUNS).
constexpr VMGoOnBounds GO_ON_BOUNDS = {uint64_t(1) << 24, int32_t(1) << 20};
VMGoOnBounds goOnBounds = GO_ON_BOUNDS;
// The jumps back that runs an error let go on took since the oldest run in
// progress began, or, once a fatal error has stopped the game, since the
// first run that went on till its end: each instance's event is a run of its
// own, and a frame of many whose loops hang on what failed held the frame
// for the bound's seconds once for each.
uint64_t goOnPasses = 0;
// The bytes the runs in progress hold, and the most they may (see Claim).
size_t runBytes = 0;
size_t runBound = MEM_LARGEST_BLOCK;
uint32_t branchCounter = 0;  // every branch of every run
int32_t debugInstructionCount = 0;
VMState* currentRun = nullptr;  // the newest run in progress

// Bytecode calls recurse on the heap, never on the native stack: a
// recursion goes as deep as memory lets it, and one that runs away ends the
// program out of memory. Everything the runs in progress hold (their value
// stacks and slot tags, the frames and with records, every call's locals and
// arguments) is held together to the largest block the memory manager
// serves, and a growth is claimed before it is asked for, while the old
// block is still held, as the allocator would hold both. Past that the run
// ends the program as a refused allocation does, naming the bytes asked for:
// where this system grants memory it cannot back, the end comes here,
// announced, at the same point whatever each call holds, rather than from
// the system killing the process once its memory is gone. So that a
// recursion whose calls hold less than the bound completes, nothing that
// grows with the depth is one block that grows by a copy of itself: the
// frames, slot tags and with records are kept in pieces (RunStack), and the
// values of a call move to a block of their own rather than grow one that
// holds the values of the calls below (VM_GrowStack).
void Claim(size_t bytes)
{
    if (runBytes > runBound || bytes > runBound - runBytes) Memory_OutOfMemory(bytes);
    runBytes += bytes;
}

void Release(size_t bytes) { runBytes -= bytes; }

// What the memory manager takes for a block of n bytes (none for none).
size_t BlockBytes(size_t n) { return n == 0 ? 0 : MemoryManager_BytesTaken(n); }

// A stack the run holds in pieces of 2^PIECE_BITS items. The first piece
// doubles up to a whole one, so a run that calls little holds little; past it
// a growth takes one more piece and copies nothing: a stack of n items never
// needs the old and a doubled block at once against the bound. The piece
// last emptied is kept, so a depth that goes up and down at a piece's edge
// does not take and give a piece each time.
template <typename T, size_t PIECE_BITS>
class RunStack {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr size_t PIECE = size_t(1) << PIECE_BITS;
    static constexpr size_t FIRST = PIECE < 16 ? PIECE : 16;

public:
    RunStack() = default;
    RunStack(const RunStack&) = delete;
    RunStack& operator=(const RunStack&) = delete;
    ~RunStack() { Free(); }

    size_t size() const { return base_ + size_t(top_ - begin_); }
    // A piece above the first is left as soon as it is empty, so the top
    // item, when there is one, is always in the current piece.
    bool empty() const { return top_ == begin_; }
    T& back() { return top_[-1]; }
    T& operator[](size_t i) { return i >= base_ ? begin_[i - base_] : pieces_[i >> PIECE_BITS][i & (PIECE - 1)]; }
    const T& operator[](size_t i) const
    {
        return i >= base_ ? begin_[i - base_] : pieces_[i >> PIECE_BITS][i & (PIECE - 1)];
    }
    void push_back(const T& item)
    {
        if (top_ == end_) Grow();
        *top_++ = item;
    }
    void pop_back()
    {
        if (--top_ == begin_ && base_ > 0) Lower();
    }

    // Gives every piece back.
    void Free()
    {
        if (pieces_) {
            for (size_t k = 0; k < pieceCount_; ++k) Give(pieces_[k], (k == 0 ? firstCapacity_ : PIECE) * sizeof(T));
            Give(pieces_, tableCapacity_ * sizeof(T*));
        } else {
            Give(begin_, firstCapacity_ * sizeof(T));
        }
        pieces_ = nullptr;
        pieceCount_ = tableCapacity_ = current_ = firstCapacity_ = base_ = 0;
        begin_ = top_ = end_ = nullptr;
    }

private:
    static void* Take(size_t bytes)
    {
        Claim(bytes);
        void* p = std::malloc(bytes);
        if (!p) Memory_OutOfMemory(bytes);
        return p;
    }
    static void Give(void* p, size_t bytes)
    {
        if (!p) return;
        std::free(p);
        Release(bytes);
    }

    __attribute__((noinline)) void Grow()
    {
        if (pieceCount_ <= 1 && firstCapacity_ < PIECE) {
            // The first piece, the only one so far (no table yet), doubles.
            const size_t grown = firstCapacity_ > 0 ? 2 * firstCapacity_ : FIRST;
            const size_t count = size_t(top_ - begin_);
            T* piece = static_cast<T*>(Take(grown * sizeof(T)));
            if (count > 0) std::memcpy(static_cast<void*>(piece), begin_, count * sizeof(T));
            Give(begin_, firstCapacity_ * sizeof(T));
            pieceCount_ = 1;
            firstCapacity_ = grown;
            begin_ = piece;
            top_ = piece + count;
            end_ = piece + grown;
            return;
        }
        if (current_ + 1 == pieceCount_) AddPiece(static_cast<T*>(Take(PIECE * sizeof(T))));
        ++current_;
        base_ += PIECE;
        begin_ = top_ = pieces_[current_];
        end_ = begin_ + PIECE;
    }

    // The current piece is empty: the one below becomes current, and only
    // the emptied one is kept above it.
    __attribute__((noinline)) void Lower()
    {
        if (pieceCount_ > current_ + 1) Give(pieces_[--pieceCount_], PIECE * sizeof(T));
        --current_;
        base_ -= PIECE;
        begin_ = pieces_[current_];
        end_ = top_ = begin_ + PIECE;
    }

    // A piece past the first: the table of pieces starts with the second.
    void AddPiece(T* piece)
    {
        if (pieceCount_ >= tableCapacity_) {
            const size_t grown = tableCapacity_ > 0 ? 2 * tableCapacity_ : 8;
            T** table = static_cast<T**>(Take(grown * sizeof(T*)));
            if (pieces_) std::memcpy(static_cast<void*>(table), pieces_, pieceCount_ * sizeof(T*));
            else table[0] = begin_;  // the first piece, current until now
            Give(pieces_, tableCapacity_ * sizeof(T*));
            pieces_ = table;
            tableCapacity_ = grown;
        }
        pieces_[pieceCount_++] = piece;
    }

    T** pieces_ = nullptr;      // from the second piece on, all of them
    size_t pieceCount_ = 0;     // pieces taken (the current one, those below, at most one above)
    size_t tableCapacity_ = 0;  // room in the table of pieces
    size_t current_ = 0;        // the piece the top is in
    size_t firstCapacity_ = 0;  // items the first piece has room for
    size_t base_ = 0;           // the index of the current piece's first item
    T* begin_ = nullptr;
    T* top_ = nullptr;
    T* end_ = nullptr;
};

}  // namespace

// A bytecode call's record of its caller, restored when the call returns.
struct VMFrame {
    const VMBuffer* buffer;
    const char* name;
    int32_t pc;       // where the call returns to
    int32_t current;  // the caller's call instruction
    CInstance* self;
    CInstance* other;
    RValue* locals;
    int32_t localCount;
    bool ownBlock;  // the call's values moved to a block of their own (VM_GrowStack)
    RValue* arguments;
    int32_t argumentCount;
    size_t floorTop;   // the caller's stack floor (bytes and slots)
    size_t floorSlots;
    size_t withFloor;  // the caller's first with statement
};

// A block of the value stack below the one in use, as it was left.
struct StackBlock {
    uint8_t* stack;
    size_t capacity;
    size_t top;
    size_t firstSlot;
};

struct VMState {
    // The running function: its code, instances, locals and arguments.
    const VMBuffer* buffer;
    const char* name;
    CInstance* self;
    CInstance* other;
    RValue* locals;
    int32_t localCount;
    RValue* arguments;
    int32_t argumentCount;
    int32_t pc;           // byte offset of the next word
    int32_t current;      // byte offset of the instruction being executed
    int32_t instruction;  // number of the next instruction (the prepared loop)
    // One value stack for the whole run; a call's values start at its floor,
    // below which it cannot pop. The values lie in the block in use from its
    // first slot up; those of calls further down may lie in blocks below it.
    uint8_t* stack;
    size_t capacity;
    size_t top;  // bytes in use
    size_t floorTop;
    size_t floorSlots;
    size_t firstSlot;  // the first slot in the block in use
    RunStack<StackBlock, 8> blocksBelow;
    uint8_t* spareBlock;  // a block of STACK_BLOCK bytes a call gave back
    RunStack<uint8_t, 16> tags;  // one per slot, bottom first
    RunStack<VMFrame, 10> frames;  // one per bytecode call in progress; the call depth
    struct WithRecord {
        void* walk;  // null: the statement has nothing to visit
        CInstance* savedSelf;
        CInstance* savedOther;
        CInstance* second;  // over exactly two instances: the one still to visit
    };
    RunStack<WithRecord, 10> withs;
    size_t withFloor;  // the running function's first with statement
    bool stopped;      // an error ended the run
    bool settle;       // the instruction running reported an error (Fail): see Settle
    bool wentOn;       // a fatal error let this run go on: see TakeBranch
    bool overflowed;   // the stack-overflow guard ended the run
    VMState* older;    // the run that was newest when this one started
    VMState* newer;
};

namespace {

// The handler index of a named opcode byte. A word runs as the handler of
// its opcode's low five bits whatever the other bits hold, so the handlers
// that serve several instructions tell them apart by this index too.
constexpr int32_t IndexOf(uint32_t opcode) { return int32_t(opcode & 0x1F); }

void Stop(VMState* s) { s->stopped = true; }

// An error let the run go on, and the runs it was started from (see TakeBranch).
void MarkWentOn(VMState* s)
{
    for (VMState* run = s; run; run = run->older) run->wentOn = true;
}
// So for a fatal error the runtime reports (a conversion, a built-in's
// argument, a built-in's own report): the runs in progress go on.
void MarkRunsWentOn() { MarkWentOn(currentRun); }

// The functions in progress in a run and the runs it was started from, as
// VM_RunDepth counts them.
size_t CallsInProgress(const VMState* s)
{
    size_t n = 0;
    for (; s; s = s->older) n += 1 + s->frames.size();
    return n;
}

// The bound of TakeBranch's mend on what the runs in progress hold: past it a
// call of a run an error let go on is one too many.
bool GoOnBytesPassed() { return runBytes >= runBound / 8; }

// A run an error let go on passed a bound of TakeBranch's mend: it and every
// run it was started from end here, as the error ends them where it ends the
// process, so none goes on with what a run cut short left. (Out of line: the
// branch that reaches it stays small enough to inline.)
__attribute__((noinline)) bool EndRunsGoingOn(VMState* s)
{
    for (VMState* run = s; run; run = run->older) run->stopped = true;
    return true;
}

void Report(VMState* s, const char* format, va_list args)
{
    char message[1024];
    std::vsnprintf(message, sizeof message, format, args);
    VM_RuntimeError(s, "%s", message);
}

// An error of an instruction. The report ends the process, except in a
// chained game, where it ends the game and the run goes on, and while the
// debugger evaluates (errors suppressed), where the run stops after this
// instruction. Either way the instruction still leaves what it would have
// left (Settle): the value of the run or of what follows is read from it.
// Where a test's report hook returns instead of ending the process, the run
// stops as the process would have.
bool Fail(VMState* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Fail(VMState* s, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(s, format, args);
    va_end(args);
    s->settle = true;
    if (!ChainedGame || ErrorsSuppressed) s->stopped = true;
    else MarkWentOn(s);
    return false;
}

// A misuse no instruction defines: a pop below the running call's values or
// of a slot another type pushed, a popenv without its with statement, a push
// without its operand. Reported as an error, and
// the run stops in every case, chained games included: going on would take
// values nothing pushed for what the code reads next, or run past the code.
bool Halt(VMState* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Halt(VMState* s, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(s, format, args);
    va_end(args);
    s->stopped = true;
    return false;
}

// A reference error of the script object runtime: raised, so that a catch
// can take it, when that runtime is there; otherwise the run's error.
bool RaiseReference(VMState* s, const char* message)
{
    if (!Object_Hooks.raiseReferenceError) return Fail(s, "%s", message);
    Object_Hooks.raiseReferenceError(message);
    return false;
}

int32_t SlotSize(int32_t type)
{
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING: return 8;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
    case VM_TYPE_SHORT: return 4;
    case VM_TYPE_VARIABLE: return 16;
    default: return 0;
    }
}

bool IsReal(int32_t type) { return type == VM_TYPE_DOUBLE || type == VM_TYPE_FLOAT; }
bool IsText(int32_t type) { return type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING; }

// Every slot carries a tag of what it holds, checked on every pop: a
// variable or a string slot is never read from bytes pushed as a number, so
// bytecode that mixes types up stops instead of freeing a made-up pointer.
enum SlotTag : uint8_t { TAG_RAW4, TAG_RAW8, TAG_VARIABLE, TAG_STRING };

SlotTag TagFor(size_t n, bool isString) { return n == 16 ? TAG_VARIABLE : n == 4 ? TAG_RAW4 : isString ? TAG_STRING : TAG_RAW8; }
// The bytes a slot of the tag takes.
size_t TagBytes(uint8_t tag) { return tag == TAG_VARIABLE ? 16 : tag == TAG_RAW4 ? 4 : 8; }

bool StackOverflow(VMState* s);

// An array value moved bit for bit from the place `from` to `to` (a stack
// slot, or a value outside the stack; a stack slot need not be aligned as an
// RValue): if it owns its payload, the payload names its new place. Left naming the old one, whether it
// writes in place would depend on where the value went, and a value later put
// there would pass for the owner.
__attribute__((noinline)) void ArrayMoved(void* to, uintptr_t from)
{
    RValueArray* arr;
    std::memcpy(&arr, to, sizeof arr);
    if (arr != nullptr && reinterpret_cast<uintptr_t>(arr->owner) == from) arr->owner = static_cast<const RValue*>(to);
}

// A moved 16-byte slot of any kind: only an array has an owner to re-point.
inline void ValueMoved(void* to, uintptr_t from)
{
    uint32_t kind;
    std::memcpy(&kind, static_cast<const uint8_t*>(to) + offsetof(RValue, kind), sizeof kind);
    if ((kind & KIND_MASK) == VALUE_ARRAY) ArrayMoved(to, from);
}

inline void ValueMoved(void* to, const void* from) { ValueMoved(to, reinterpret_cast<uintptr_t>(from)); }

// The block of n values (locals or arguments).
size_t ValuesBytes(int32_t n) { return n > 0 ? BlockBytes(sizeof(RValue) * size_t(n)) : 0; }

// A block of the value stack of the given size, taken against the bound.
uint8_t* TakeStackBlock(VMState* s, size_t capacity)
{
    if (capacity == STACK_BLOCK && s->spareBlock) {
        uint8_t* block = s->spareBlock;
        s->spareBlock = nullptr;
        return block;
    }
    Claim(BlockBytes(capacity));
    return static_cast<uint8_t*>(Mem_Alloc(capacity));
}

// One block of STACK_BLOCK bytes is kept, so that calls made again and
// again at a block's edge do not take and give a block each time.
void GiveStackBlock(VMState* s, uint8_t* block, size_t capacity)
{
    if (capacity == STACK_BLOCK && !s->spareBlock) {
        s->spareBlock = block;
        return;
    }
    Mem_Free(block);
    Release(BlockBytes(capacity));
}

// The running call's values move to a block of their own; the block they
// leave keeps the values of the calls below, untouched until the call
// returns (VM_ReturnFromFrame gives the block back).
__attribute__((noinline)) void MoveCallToOwnBlock(VMState* s)
{
    const size_t bytes = s->top - s->floorTop;
    size_t capacity = STACK_BLOCK;
    while (capacity - bytes < 1024) capacity += STACK_STEP;
    uint8_t* block = TakeStackBlock(s, capacity);
    std::memcpy(block, s->stack + s->floorTop, bytes);
    for (size_t i = s->floorSlots, at = 0; i < s->tags.size(); ++i) {
        const uint8_t tag = s->tags[i];
        if (tag == TAG_VARIABLE) ValueMoved(block + at, s->stack + s->floorTop + at);
        at += TagBytes(tag);
    }
    s->blocksBelow.push_back(StackBlock{s->stack, s->capacity, s->floorTop, s->firstSlot});
    s->stack = block;
    s->capacity = capacity;
    s->top = bytes;
    s->floorTop = 0;
    s->firstSlot = s->floorSlots;
    s->frames.back().ownBlock = true;
}

// Keeps at least 1024 bytes free above the top. Values are addressed by
// offset; only the owners of arrays name places, and they follow their
// values into a new block. The values of the running call alone grow their
// block, 16384 bytes at a time; where values of calls below lie under them,
// the running call's move to a block of their own instead, so that no
// growth copies the calls below, nor holds their values twice.
bool VM_GrowStack(VMState* s)
{
    if (s->capacity - s->top >= 1024) return true;
    if (s->floorTop > 0) {
        MoveCallToOwnBlock(s);
        return true;
    }
    Claim(BlockBytes(s->capacity + STACK_STEP));
    const auto old = reinterpret_cast<uintptr_t>(s->stack);
    s->stack = static_cast<uint8_t*>(Mem_Realloc(s->stack, s->capacity + STACK_STEP));
    Release(BlockBytes(s->capacity));
    s->capacity += STACK_STEP;
    if (reinterpret_cast<uintptr_t>(s->stack) != old) {
        for (size_t i = s->firstSlot, at = 0; i < s->tags.size(); ++i) {
            const uint8_t tag = s->tags[i];
            if (tag == TAG_VARIABLE) ValueMoved(s->stack + at, old + at);
            at += TagBytes(tag);
        }
    }
    return true;
}

// Inlined where it is called, so that the slot size is known there.
__attribute__((always_inline)) inline bool PushBytes(VMState* s, const void* p, size_t n, bool isString = false)
{
    // A slot is at most 16 bytes, so 1024 free bytes always hold it.
    if (s->capacity - s->top < 1024 && !VM_GrowStack(s)) return false;
    std::memcpy(s->stack + s->top, p, n);
    s->top += n;
    s->tags.push_back(TagFor(n, isString));
    return true;
}

bool Underflow(VMState* s) { return Halt(s, "Stack underflow in %s at offset 0x%08x", s->name, uint32_t(s->current)); }

// True when the top `count` slots all carry the tag.
bool TopSlotsAre(VMState* s, size_t count, SlotTag tag)
{
    if (count > s->tags.size() - s->floorSlots) return false;
    for (size_t i = s->tags.size() - count; i < s->tags.size(); ++i)
        if (s->tags[i] != tag) return false;
    return true;
}

// A pop the top slot cannot serve: none left to the running call, or one of
// another type.
__attribute__((noinline, cold)) void PopRefused(VMState* s, size_t n)
{
    if (s->tags.size() <= s->floorSlots || n > s->top - s->floorTop) Underflow(s);
    else Halt(s, "Stack type mismatch in %s at offset 0x%08x", s->name, uint32_t(s->current));
}

// Inlined where it is called, so that the slot size is known there.
__attribute__((always_inline)) inline bool PopBytes(VMState* s, void* p, size_t n, bool isString = false)
{
    if (n == 0) return true;
    if (s->tags.size() <= s->floorSlots || n > s->top - s->floorTop || s->tags.back() != TagFor(n, isString))
        [[unlikely]] {
        PopRefused(s, n);
        return false;
    }
    s->tags.pop_back();
    s->top -= n;
    if (p) std::memcpy(p, s->stack + s->top, n);
    return true;
}

bool PushReal(VMState* s, double d) { return PushBytes(s, &d, 8); }
bool PushInt(VMState* s, int32_t i) { return PushBytes(s, &i, 4); }
bool PushLong(VMState* s, int64_t l) { return PushBytes(s, &l, 8); }
// Takes over the value (and the reference it holds).
bool PushValue(VMState* s, const RValue& v)
{
    if (!PushBytes(s, &v, 16)) return false;
    if (Value_Kind(&v) == VALUE_ARRAY) ArrayMoved(s->stack + s->top - 16, reinterpret_cast<uintptr_t>(&v));
    return true;
}
bool PushStringRecord(VMState* s, RValueString* r) { return PushBytes(s, &r, 8, true); }
bool PushNewString(VMState* s, const char* text) { return PushStringRecord(s, RValueString_New(text)); }

bool PopValue(VMState* s, RValue* v)
{
    *v = Value_Undefined();
    if (!PopBytes(s, v, 16)) return false;
    if (Value_Kind(v) == VALUE_ARRAY) ArrayMoved(v, reinterpret_cast<uintptr_t>(s->stack + s->top));
    return true;
}

// Pops a slot holding one T and makes the value of it.
template <typename T, typename Make>
bool PopNumber(VMState* s, RValue* v, Make make)
{
    T x;
    if (!PopBytes(s, &x, sizeof x)) return false;
    *v = make(x);
    return true;
}

// Pops a slot of a type as a value (VM_LoadTypedValue): numbers as reals,
// int64 as int64, booleans as bools, strings sharing the slot's payload.
bool PopAsValue(VMState* s, int32_t type, RValue* v)
{
    *v = Value_Undefined();
    switch (type) {
    case VM_TYPE_DOUBLE: return PopNumber<double>(s, v, [](double d) { return Value_Real(d); });
    case VM_TYPE_FLOAT: return PopNumber<float>(s, v, [](float f) { return Value_Real(double(f)); });
    case VM_TYPE_INT:
    case VM_TYPE_SHORT: return PopNumber<int32_t>(s, v, [](int32_t i) { return Value_Real(double(i)); });
    case VM_TYPE_LONG: return PopNumber<int64_t>(s, v, [](int64_t l) { return Value_Int64(l); });
    case VM_TYPE_BOOL: return PopNumber<int32_t>(s, v, [](int32_t b) { return Value_Bool(b != 0); });
    case VM_TYPE_VARIABLE: return PopValue(s, v);
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING: {
        RValueString* r;
        if (!PopBytes(s, &r, 8, true)) return false;
        v->v64 = 0;
        v->str = r;  // the slot's reference moves into the value
        v->flags = 0;
        v->kind = VALUE_STRING;
        return true;
    }
    default: return Halt(s, "%s :: Execution Engine - bad operand type %d", s->name, type);
    }
}

// Pushes a value as a slot of a type (the converse of PopAsValue for the
// types a result can take).
bool PushAsType(VMState* s, int32_t type, RValue v)
{
    switch (type) {
    case VM_TYPE_VARIABLE: return PushValue(s, v);
    case VM_TYPE_STRING: {
        RValueString* r = Value_Kind(&v) == VALUE_STRING ? v.str : nullptr;
        if (!r) r = RValueString_New("");
        else r->refCount++;
        Value_Clear(&v);
        return PushStringRecord(s, r);
    }
    default: break;
    }
    double d = Value_ToReal(&v);
    int64_t l = Value_Kind(&v) == VALUE_INT64 ? v.v64 : Real_TruncateToInt64(d);
    Value_Clear(&v);
    switch (type) {
    case VM_TYPE_DOUBLE: return PushReal(s, d);
    case VM_TYPE_FLOAT: {
        float f = float(d);
        return PushBytes(s, &f, 4);
    }
    case VM_TYPE_LONG: return PushLong(s, l);
    default: return PushInt(s, int32_t(l));
    }
}

// ---- Operands of the typed families --------------------------------------------

enum OperandClass { CLASS_DOUBLE, CLASS_INT, CLASS_LONG, CLASS_STRING, CLASS_UNDEFINED };

struct Operand {
    OperandClass cls;
    double d;
    int64_t l;  // int32 and int64 values
    RValueString* str;
    bool wasVariable;
    uint32_t kind;
};

void ReleaseOperand(Operand& o)
{
    if (o.cls == CLASS_STRING) o.str = RValueString_Drop(o.str);
}

// Multiply names its operand faults without a prefix.
bool Unprefixed(const char* prefix) { return std::strcmp(prefix, "DoMul") == 0; }

// Pops an operand of the typed families. `which` is ":1:" for the right
// operand, ":2:" for the left; undefined is accepted only when asked (set).
bool PopOperand(VMState* s, int32_t type, Operand* o, const char* prefix, const char* which, bool acceptUndefined)
{
    *o = Operand{CLASS_DOUBLE, 0.0, 0, nullptr, type == VM_TYPE_VARIABLE, 0};
    switch (type) {
    case VM_TYPE_DOUBLE: return PopBytes(s, &o->d, 8);
    case VM_TYPE_FLOAT: {
        float f;
        if (!PopBytes(s, &f, 4)) return false;
        o->d = f;
        return true;
    }
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: {
        int32_t i;
        if (!PopBytes(s, &i, 4)) return false;
        o->cls = CLASS_INT;
        o->l = i;
        return true;
    }
    case VM_TYPE_LONG:
        o->cls = CLASS_LONG;
        return PopBytes(s, &o->l, 8);
    case VM_TYPE_STRING:
        o->cls = CLASS_STRING;
        return PopBytes(s, &o->str, 8, true);
    case VM_TYPE_VARIABLE: break;
    default: return Halt(s, "%s :: Execution Engine - bad operand type %d", prefix, type);
    }
    RValue v;
    if (!PopValue(s, &v)) return false;
    o->kind = Value_Kind(&v);
    switch (o->kind) {
    case VALUE_REAL:
    case VALUE_BOOL: o->d = v.real; return true;
    case VALUE_INT32: o->cls = CLASS_INT; o->l = v.v32; return true;
    case VALUE_INT64: o->cls = CLASS_LONG; o->l = v.v64; return true;
    case VALUE_STRING:
        o->cls = CLASS_STRING;
        o->str = v.str;  // the value's reference moves into the operand
        if (!o->str) o->str = RValueString_New("");
        return true;
    case VALUE_UNDEFINED:
        if (acceptUndefined) {
            o->cls = CLASS_UNDEFINED;
            return true;
        }
        return Unprefixed(prefix) ? Fail(s, "undefined value") : Fail(s, "%s %s undefined value", prefix, which);
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
        if (acceptUndefined) {
            // Comparisons see these as integers of their payload.
            o->cls = CLASS_LONG;
            o->l = v.v64;
            Value_Clear(&v);
            return true;
        }
        Value_Clear(&v);
        {
            const char* use = o->kind == VALUE_ARRAY ? "illegal array use" : "illegal pointer use";
            return Unprefixed(prefix) ? Fail(s, "%s", use) : Fail(s, "%s %s %s", prefix, which, use);
        }
    default:
        Value_Clear(&v);
        return Unprefixed(prefix) ? Fail(s, "Variable is malformed") : Fail(s, "%s %s Malformed variable", prefix, which);
    }
}

const char* OperandText(const Operand& o) { return o.str && o.str->text ? o.str->text : ""; }

// Pushes a result: a 16-byte value when either operand was a variable, else
// a slot of the result's own type.
bool PushResult(VMState* s, bool asVariable, OperandClass cls, double d, int64_t l, RValueString* str)
{
    if (asVariable) {
        RValue v = Value_Undefined();
        switch (cls) {
        case CLASS_DOUBLE: v = Value_Real(d); break;
        case CLASS_INT: v = Value_Int32(int32_t(l)); break;
        case CLASS_LONG: v = Value_Int64(l); break;
        case CLASS_STRING:
            v.str = str;
            v.kind = VALUE_STRING;
            break;
        default: break;
        }
        return PushValue(s, v);
    }
    switch (cls) {
    case CLASS_DOUBLE: return PushReal(s, d);
    case CLASS_INT: return PushInt(s, int32_t(l));
    case CLASS_LONG: return PushLong(s, l);
    case CLASS_STRING: return PushStringRecord(s, str);
    default: return PushReal(s, 0.0);
    }
}

double AsDouble(const Operand& o) { return o.cls == CLASS_DOUBLE ? o.d : double(o.l); }
int64_t AsLong(const Operand& o) { return o.cls == CLASS_DOUBLE ? Real_TruncateToInt64(o.d) : o.l; }

const char* FamilyPrefix(uint32_t opcode)
{
    switch (opcode & 0x1F) {
    case 8: return "DoMul";
    case 9: return "DoDiv";
    case 10: return "DoRem";
    case 11: return "DoMod";
    case 12: return "DoAdd";
    case 13: return "DoSub";
    case 14: return "DoAnd";
    case 15: return "DoOr";
    case 16: return "DoXor";
    case 19: return "DoShl";
    case 20: return "DoShr";
    default: return "Do";
    }
}

// ---- Script-object forms (variants 1 and 2) --------------------------------------

bool ToNumber(VMState* s, const RValue* v, double* out, const char* failure)
{
    RValue n = Value_Real(0.0);
    int status = ObjectHook_ToNumber(&n, v);
    if (status != 0) return Fail(s, "%s", failure);
    *out = n.real;
    return true;
}

double NumericOp(uint32_t opcode, double a, double b)
{
    switch (opcode & 0x1F) {
    case 8: return a * b;
    case 9: return a / b;
    case 10: return std::trunc(a / b);
    case 11: return std::fmod(a, b);
    case 12: return a + b;
    case 13: return a - b;
    case 14: return double(Real_TruncateToInt64(a) & Real_TruncateToInt64(b));
    case 15: return double(Real_TruncateToInt64(a) | Real_TruncateToInt64(b));
    case 16: return double(Real_TruncateToInt64(a) ^ Real_TruncateToInt64(b));
    case 19: return double(uint64_t(Real_TruncateToInt64(a)) << (Real_TruncateToInt64(b) & 63));
    case 20: return double(Real_TruncateToInt64(a) >> (Real_TruncateToInt64(b) & 63));
    default: return 0.0;
    }
}

// The texts of the script-object forms, per member: unset left and right
// operand, then the number conversions of variant 1 and of variant 2. They
// are kept as the runtime has always printed them, slips included.
struct BinaryTexts {
    const char* unsetLeft;
    const char* unsetRight;
    std::array<const char*, 2> leftNumber;
    std::array<const char*, 2> rightNumber;
};

// The same text for both variants.
std::array<const char*, 2> Both(const char* text) { return {text, text}; }

BinaryTexts TextsOf(uint32_t opcode, int32_t variant)
{
    static const char* const mulLeft = "Could not convert left-hand-side of '*' operator to a number";
    static const char* const mulRight = "Could not convert right-hand-side of '*' operator to a number";
    switch (opcode & 0x1F) {
    case 8: return {"could not find lhs variable on multiply", "could not find rhs variable on multiply", Both(mulLeft),
                    Both(mulRight)};
    case 9: return {"could not find lhs variable on div", "could not find rhs variable on div",
                    {"Could not convert left-hand-side of '/' operator to a number", mulLeft},
                    {"Could not convert right-hand-side of '/' operator to a number", mulRight}};
    case 10: return {"could not find variable before 'div'", "could not find variable after 'div'",
                     Both("Could not convert left-hand-side of 'div' operator to a number"),
                     Both("Could not convert right-hand-side of 'div' operator to a number")};
    case 11: return {"could not find lhs variable on mod", "could not find rhs variable on mod",
                     Both("Could not convert left-hand-side of '%' operator to a number"),
                     Both("Could not convert right-hand-side of '%' operator to a number")};
    case 12:
        if (variant == 1)
            return {"could not find variable before '+' operator", "could not find variable after '+' operator",
                    {"Could not convert left-hand-side of add operator to a number", nullptr},
                    {"Could not convert right-hand-side of add operator to a number", nullptr}};
        return {"could not find variable before '+'", "could not find variable after '+'",
                {nullptr, "Could not convert left-hand-side of add operator to a number # 2"},
                {nullptr, "Could not convert right-hand-side of add operator to a number # 2"}};
    case 13: return {"could not find variable before '-'", "could not find variable after '-'",
                     Both("Could not convert left-hand-side of subtraction operator to a number"),
                     Both("Could not convert right-hand-side of subtraction operator to a number")};
    case 14: return {"could not find variable before '&'", "could not find variable after '&'",
                     Both("DoAdd - could not convert lhs expr to a number"),
                     Both("DoAdd - could not convert rhs expr to a number")};
    case 15: return {"could not find variable before '|'", "could not find variable after '|'",
                     Both("DoOr - could not convert lhs expr to a number"),
                     Both("DoOr - could not convert rhs expr to a number")};
    case 16: return {"could not find variable before '^'", "could not find variable after '^'",
                     Both("DoXor - could not convert lhs expr to a number"),
                     Both("DoXor - could not convert rhs expr to a number")};
    case 19: return {"could not find variable before '<<'", "could not find variable after '<<'",
                     Both("DoOr - could not convert lhs expr to a number"),
                     Both("DoOr - could not convert rhs expr to a number")};
    case 20: return {"could not find variable before '>>'", "could not find variable after '>>'",
                     {"DoOr - could not convert lhs expr to a number #1", "DoOr - could not convert lhs expr to a number #2"},
                     {"DoOr - could not convert rhs expr to a number #1", "DoOr - could not convert rhs expr to a number #2"}};
    default: return {"could not find variable before operator", "could not find variable after operator",
                     Both("Could not convert left-hand-side of operator to a number"),
                     Both("Could not convert right-hand-side of operator to a number")};
    }
}

bool ScriptObjectBinary(VMState* s, uint32_t w)
{
    const uint32_t opcode = VM_Opcode(w);
    const int32_t variant = VM_Variant(w);
    const BinaryTexts texts = TextsOf(opcode, variant);
    const int32_t form = variant == 1 ? 0 : 1;
    RValue right, left;
    if (!PopAsValue(s, VM_Type1(w), &right)) return false;
    if (!PopAsValue(s, VM_Type2(w), &left)) {
        Value_Clear(&right);
        return false;
    }
    bool ok = true;
    if (Value_Kind(&left) == VALUE_UNSET) {
        ok = Fail(s, "%s", texts.unsetLeft);
    } else if (Value_Kind(&right) == VALUE_UNSET) {
        ok = Fail(s, "%s", texts.unsetRight);
    } else if ((opcode & 0x1F) == 12 && variant == 1) {
        // Addition on primitives: a string on either side concatenates.
        if (!Object_Hooks.toPrimitive || !Object_Hooks.toString) {
            ok = Fail(s, "DoAdd :: script objects are not available");
        } else {
            RValue a = Value_Undefined(), b = Value_Undefined();
            if (Object_Hooks.toPrimitive(&a, &left) != 0)
                ok = Fail(s, "Could not convert left-hand-side of add operator to a primitive");
            else if (Object_Hooks.toPrimitive(&b, &right) != 0)
                ok = Fail(s, "Could not convert right-hand-side of add operator to a primitive");
            else if (Value_Kind(&a) == VALUE_STRING || Value_Kind(&b) == VALUE_STRING) {
                RValue ta = Value_Undefined(), tb = Value_Undefined();
                Object_Hooks.toString(&ta, &a);
                Object_Hooks.toString(&tb, &b);
                std::string text = std::string(Value_StringText(&ta)) + Value_StringText(&tb);
                Value_Clear(&ta);
                Value_Clear(&tb);
                RValue r = Value_Undefined();
                Value_MakeString(&r, text.c_str());
                ok = PushValue(s, r);
            } else {
                double x = 0, y = 0;
                ok = ToNumber(s, &a, &x, "Could not convert left-hand-side of add operator to a number") &&
                     ToNumber(s, &b, &y, "Could not convert right-hand-side of add operator to a number") &&
                     PushValue(s, Value_Real(x + y));
            }
            Value_Clear(&a);
            Value_Clear(&b);
        }
    } else {
        double x = 0, y = 0;
        ok = ToNumber(s, &left, &x, texts.leftNumber[form]) && ToNumber(s, &right, &y, texts.rightNumber[form]) &&
             PushValue(s, Value_Real(NumericOp(opcode, x, y)));
    }
    Value_Clear(&left);
    Value_Clear(&right);
    return ok;
}

// ---- The typed two-operand family -------------------------------------------------

// The text repeated count times (none for a count below 1), as a new string
// payload. A payload keeps its length in 32 bits, so a longer repetition
// cannot be held: like any text too long for a payload it ends the program
// as a refused allocation does, here before the bytes are asked for, rather
// than go on with a shorter text.
RValueString* RepeatText(const char* text, int64_t count)
{
    const size_t unit = std::strlen(text);
    if (count <= 0 || unit == 0) return RValueString_New("");
    if (uint64_t(count) > uint64_t(INT32_MAX) / unit) {
        const unsigned __int128 wanted = static_cast<unsigned __int128>(unit) * uint64_t(count) + 1;
        Memory_OutOfMemory(wanted > SIZE_MAX ? SIZE_MAX : size_t(wanted));
    }
    const size_t total = unit * size_t(count);
    auto* r = static_cast<RValueString*>(Mem_Alloc(sizeof(RValueString)));
    RValueString::InitWithLength(r, int32_t(total));
    // One copy, then the text doubles onto itself.
    std::memcpy(r->text, text, unit);
    for (size_t done = unit; done < total; done *= 2) std::memcpy(r->text + done, r->text, std::min(done, total - done));
    r->text[total] = '\0';
    return r;
}

bool Binary(VMState* s, uint32_t w)
{
    if (VM_Variant(w) != 0) return ScriptObjectBinary(s, w);
    const uint32_t opcode = VM_Opcode(w);
    const uint32_t op = opcode & 0x1F;
    const char* prefix = FamilyPrefix(opcode);
    Operand r, l;
    if (!PopOperand(s, VM_Type1(w), &r, prefix, ":1:", false)) return false;
    if (!PopOperand(s, VM_Type2(w), &l, prefix, ":2:", false)) {
        ReleaseOperand(r);
        return false;
    }
    const bool asVariable = l.wasVariable || r.wasVariable;
    bool ok = true;
    if (l.cls == CLASS_STRING || r.cls == CLASS_STRING) {
        if (op == 12 && l.cls == CLASS_STRING && r.cls == CLASS_STRING) {
            std::string text = std::string(OperandText(l)) + OperandText(r);
            ok = PushResult(s, asVariable, CLASS_STRING, 0, 0, RValueString_New(text.c_str()));
        } else if (op == 8 && r.cls == CLASS_STRING && (l.cls == CLASS_DOUBLE || l.cls == CLASS_INT)) {
            // A string times a count (a double, truncated, or an int32)
            // repeats it; an int64 count is a pair the family does not know.
            ok = PushResult(s, asVariable, CLASS_STRING, 0, 0, RepeatText(OperandText(r), AsLong(l)));
        } else if (op == 12 || op == 8) {
            ok = Fail(s, "%s :: Execution Error", prefix);
        } else {
            // A string read from a variable names its operand.
            const char* where = (r.cls == CLASS_STRING && r.wasVariable)   ? ":1:"
                                : (l.cls == CLASS_STRING && l.wasVariable) ? ":2:"
                                                                           : "::";
            ok = Fail(s, "%s %s Execution Engine - Cannot operate on string type", prefix, where);
        }
        ReleaseOperand(l);
        ReleaseOperand(r);
        return ok;
    }
    OperandClass cls = (l.cls == CLASS_DOUBLE || r.cls == CLASS_DOUBLE) ? CLASS_DOUBLE
                       : (l.cls == CLASS_LONG || r.cls == CLASS_LONG) ? CLASS_LONG
                                                                      : CLASS_INT;
    double d = 0.0;
    int64_t n = 0;
    const double a = AsDouble(l), b = AsDouble(r);
    const int64_t x = AsLong(l), y = AsLong(r);
    switch (op) {
    case 8: d = a * b; n = int64_t(uint64_t(x) * uint64_t(y)); break;
    case 12: d = a + b; n = int64_t(uint64_t(x) + uint64_t(y)); break;
    case 13: d = a - b; n = int64_t(uint64_t(x) - uint64_t(y)); break;
    case 9:
        if (cls == CLASS_DOUBLE) {
            d = a / b;
        } else if (y == 0) {
            return Fail(s, "DoDiv :: Divide by zero");
        } else {
            n = (x == INT64_MIN && y == -1) ? x : x / y;
            if (cls == CLASS_INT) n = int32_t(n);
        }
        break;
    case 10: {
        if ((cls == CLASS_DOUBLE && std::fabs(b) < 1.0) || y == 0) return Fail(s, "DoRem :: Divide by zero");
        int64_t q = (x == INT64_MIN && y == -1) ? x : x / y;
        d = double(q);
        n = q;
        break;
    }
    case 11:
        if (cls == CLASS_DOUBLE) {
            if (std::fabs(b) < 1e-10) return Fail(s, "DoMod :: Divide by zero");
            d = std::fmod(a, b);
        } else {
            if (y == 0) return Fail(s, "DoMod :: Divide by zero");
            n = y == -1 ? 0 : x % y;
        }
        break;
    case 14: n = x & y; d = double(n); break;
    case 15: n = x | y; d = double(n); break;
    case 16: n = x ^ y; d = double(n); break;
    case 19: n = int64_t(uint64_t(x) << (y & 63)); d = double(n); break;
    case 20: n = x >> (y & 63); d = double(n); break;
    default: return Fail(s, "%s :: Execution Error", prefix);
    }
    if (cls == CLASS_INT) n = int32_t(n);
    return PushResult(s, asVariable, cls, d, n, nullptr);
}

// ---- neg, not ---------------------------------------------------------------------

bool Unary(VMState* s, uint32_t w, bool negate)
{
    const int32_t type = VM_Type1(w);
    const char* prefix = negate ? "DoNeg" : "DoNot";
    if (VM_Variant(w) != 0) {
        RValue v;
        if (!PopAsValue(s, type, &v)) return false;
        bool ok;
        if (Value_Kind(&v) == VALUE_UNSET) {
            const bool second = VM_Variant(w) != 1;
            ok = Fail(s, negate ? (second ? "could not find lhs variable in unary - #2" : "could not find lhs variable in unary-")
                                : (second ? "could not find lhs variable in binary not" : "could not find lhs variable in logical not"));
        } else if (!negate && VM_Variant(w) == 1) {
            RValue truth = Value_Bool(false);
            if (!Object_Hooks.toBoolean || Object_Hooks.toBoolean(&truth, &v) != 0)
                ok = Fail(s, "DoNot :: script objects are not available");
            else
                ok = PushInt(s, truth.real != 0.0 ? 0 : 1);
        } else {
            double d = 0;
            ok = ToNumber(s, &v, &d, negate ? "Unary - could not convert expr to a number"
                                            : "Unary ~ could not convert expr to a number");
            if (ok) {
                if (negate) d = VM_Variant(w) == 1 ? -d : d;
                else d = double(~Real_TruncateToInt32(d));
                ok = PushValue(s, Value_Real(d));
            }
        }
        Value_Clear(&v);
        return ok;
    }
    if (type == VM_TYPE_BOOL && !negate) {
        int32_t b;
        return PopBytes(s, &b, 4) && PushInt(s, b ? 0 : 1);
    }
    if (type == VM_TYPE_VARIABLE) {
        RValue v;
        if (!PopValue(s, &v)) return false;
        switch (Value_Kind(&v)) {
        case VALUE_REAL: v.real = negate ? -v.real : double(~Real_TruncateToInt64(v.real)); break;
        case VALUE_INT32: v.v32 = negate ? int32_t(0u - uint32_t(v.v32)) : ~v.v32; break;
        case VALUE_INT64: v.v64 = negate ? int64_t(0ull - uint64_t(v.v64)) : ~v.v64; break;
        case VALUE_BOOL: v.real = negate ? -v.real : (v.real != 0.0 ? 0.0 : 1.0); break;
        case VALUE_STRING:
            Value_Clear(&v);
            return Fail(s, "%s :: Execution Engine - Cannot operate on string type", prefix);
        case VALUE_ARRAY: Value_Clear(&v); return Fail(s, "%s :: illegal array use", prefix);
        default: Value_Clear(&v); return Fail(s, "%s :: Malformed variable", prefix);
        }
        return PushValue(s, v);
    }
    Operand o;
    if (!PopOperand(s, type, &o, prefix, "::", false)) return false;
    switch (o.cls) {
    case CLASS_DOUBLE: {
        double d = negate ? -o.d : double(~Real_TruncateToInt64(o.d));
        if (type == VM_TYPE_FLOAT) {
            float f = negate ? float(-o.d) : float(~int32_t(Real_TruncateToInt64(o.d)));  // NaN and huge values safe
            return PushBytes(s, &f, 4);
        }
        return PushReal(s, d);
    }
    case CLASS_INT: return PushInt(s, negate ? int32_t(0u - uint32_t(o.l)) : ~int32_t(o.l));
    case CLASS_LONG: return PushLong(s, negate ? int64_t(0ull - uint64_t(o.l)) : ~o.l);
    default:
        ReleaseOperand(o);
        return Fail(s, "%s :: Execution Engine - Cannot operate on string type", prefix);
    }
}

// ---- set ----------------------------------------------------------------------------

bool ScriptObjectCompare(VMState* s, uint32_t w, int32_t kind)
{
    RValue right, left;
    if (!PopAsValue(s, VM_Type1(w), &right)) return false;
    if (!PopAsValue(s, VM_Type2(w), &left)) {
        Value_Clear(&right);
        return false;
    }
    bool ok = true;
    int32_t truth = 0;
    if (Value_Kind(&left) == VALUE_UNSET || Value_Kind(&right) == VALUE_UNSET) {
        const bool before = Value_Kind(&left) == VALUE_UNSET;
        const char* text = "could not find lhs variable on assignment";
        if (kind == 11) text = before ? "could not find variable before 'in'" : "could not find variable after 'in'";
        else if (kind == 12 || kind == 13)
            text = before ? "could not find variable before comparison" : "could not find variable after comparison";
        else if (kind == 14) text = before ? "could not find variable before '==='" : "could not find variable after '==='";
        else if (kind >= 15) text = before ? "could not find variable before '!=='" : "could not find variable after '!=='";
        ok = Fail(s, "%s", text);
    } else if (kind <= 10) {
        RValue less = Value_Undefined();
        // 7 l < r, 8 r < l, 9 !(r < l), 10 !(l < r); an undefined answer is 0.
        const bool swap = kind == 8 || kind == 9;
        if (!Object_Hooks.relationalCompare ||
            Object_Hooks.relationalCompare(&less, swap ? &right : &left, swap ? &left : &right, !swap) != 0) {
            ok = Fail(s, "DoSet :: script objects are not available");
        } else if (Value_Kind(&less) != VALUE_UNDEFINED) {
            truth = (less.real != 0.0) != (kind >= 9) ? 1 : 0;
        }
    } else if (kind == 12 || kind == 13) {
        bool equal = false;
        if (!Object_Hooks.looseEqual) ok = Fail(s, "DoSet :: script objects are not available");
        else {
            Object_Hooks.looseEqual(&equal, &left, &right);
            truth = equal == (kind == 12) ? 1 : 0;
        }
    } else if (kind == 14 || kind == 15) {
        if (!Object_Hooks.strictEqual) ok = Fail(s, "DoSet :: script objects are not available");
        else truth = Object_Hooks.strictEqual(&left, &right) == (kind == 14) ? 1 : 0;
    } else if (kind == 11) {
        if (Value_Kind(&right) != VALUE_OBJECT || !right.obj) {
            ok = Fail(s, "right-hand side of in operator must be an object");
        } else if (!Object_Hooks.toString || !Object_Hooks.lookupProperty) {
            ok = Fail(s, "DoSet :: script objects are not available");
        } else {
            RValue name = Value_Undefined(), found = Value_Undefined();
            if (Object_Hooks.toString(&name, &left) != 0)
                ok = Fail(s, "could not convert left-hand side of in operator to a string");
            else
                truth = Object_Hooks.lookupProperty(right.obj, &found, Value_StringText(&name)) ? 1 : 0;
            Value_Clear(&name);
            Value_Clear(&found);
        }
    } else {
        ok = Fail(s, "DoSet :: Execution Error - comparison kind %d", kind);
    }
    Value_Clear(&left);
    Value_Clear(&right);
    return ok && PushInt(s, truth);
}

bool DoSet(VMState* s, uint32_t w)
{
    const int32_t kind = VM_Variant(w);
    if (kind >= 7) return ScriptObjectCompare(s, w, kind);
    if (kind < 1) return Fail(s, "DoSet :: Execution Error - comparison kind %d", kind);
    Operand r, l;
    if (!PopOperand(s, VM_Type1(w), &r, "DoSet", ":1:", true)) return false;
    if (!PopOperand(s, VM_Type2(w), &l, "DoSet", ":2:", true)) {
        ReleaseOperand(r);
        return false;
    }
    // Numbers compare through their difference d and the epsilon: a NaN
    // difference satisfies none of the six, "!=" included. Other pairs are
    // ordered (-1, 0, 1) or not comparable (2: unequal, only "!=" holds).
    bool numbers = false;
    double d = 0.0;
    int order = 2;
    const bool lNumber = l.cls == CLASS_DOUBLE || l.cls == CLASS_INT || l.cls == CLASS_LONG;
    const bool rNumber = r.cls == CLASS_DOUBLE || r.cls == CLASS_INT || r.cls == CLASS_LONG;
    if (lNumber && rNumber) {
        if (l.cls != CLASS_DOUBLE && r.cls != CLASS_DOUBLE) {
            // Exact in the integers' own terms; the epsilon (below 1) then
            // separates every pair that differs.
            order = l.l < r.l ? -1 : l.l > r.l ? 1 : 0;
        } else {
            numbers = true;
            d = AsDouble(l) - AsDouble(r);
        }
    } else if (l.cls == CLASS_STRING && r.cls == CLASS_STRING) {
        int c = std::strcmp(OperandText(l), OperandText(r));  // strcmp compares as unsigned char
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (l.cls == CLASS_UNDEFINED && r.cls == CLASS_UNDEFINED) {
        order = 0;  // two undefined values are equal
    }
    ReleaseOperand(l);
    ReleaseOperand(r);
    bool truth = false;
    if (numbers) {
        const double epsilon = VM_Hooks.comparisonEpsilon ? *VM_Hooks.comparisonEpsilon : 1e-10;
        switch (kind) {
        case 1: truth = d < -epsilon; break;
        case 2: truth = d <= epsilon; break;
        case 3: truth = std::fabs(d) <= epsilon; break;
        case 4: truth = std::fabs(d) > epsilon; break;
        case 5: truth = d >= -epsilon; break;
        case 6: truth = d > epsilon; break;
        default: break;
        }
        return PushInt(s, truth ? 1 : 0);
    }
    switch (kind) {
    case 1: truth = order == -1; break;
    case 2: truth = order == -1 || order == 0; break;
    case 3: truth = order == 0; break;
    case 4: truth = order != 0; break;
    case 5: truth = order == 1 || order == 0; break;
    case 6: truth = order == 1; break;
    default: break;
    }
    return PushInt(s, truth ? 1 : 0);
}

// ---- conv -----------------------------------------------------------------------------

std::string FormatG(double d)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

bool DoConv(VMState* s, uint32_t w)
{
    const int32_t from = VM_Type1(w), to = VM_Type2(w);
    if (VM_Variant(w) != 0) {
        RValue v;
        if (!PopAsValue(s, from, &v)) return false;
        bool ok;
        if (Value_Kind(&v) == VALUE_UNSET) {
            ok = Fail(s, "could not find lhs variable on conv");
        } else if (VM_Variant(w) == 1) {
            RValue truth = Value_Bool(false);
            ok = Object_Hooks.toBoolean && Object_Hooks.toBoolean(&truth, &v) == 0
                     ? PushInt(s, truth.real != 0.0 ? 1 : 0)
                     : Fail(s, "DoConv :: script objects are not available");
        } else {
            double d = 0;
            ok = ToNumber(s, &v, &d, "DoConv - could not convert expr to a number") && PushValue(s, Value_Real(d));
        }
        Value_Clear(&v);
        return ok;
    }
    RValue v;
    if (!PopAsValue(s, from, &v)) return false;
    if (from == VM_TYPE_VARIABLE) {
        const char* problem = nullptr;
        switch (Value_Kind(&v)) {
        case VALUE_REAL:
        case VALUE_BOOL:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_STRING:
        case VALUE_UNDEFINED: break;
        case VALUE_ARRAY: problem = "DoConv :1: illegal array use"; break;
        case VALUE_PTR: problem = "DoConv :1: illegal pointer use"; break;
        case VALUE_UNSET: return RaiseReference(s, "DoConv :1: Could not find variable");
        default: problem = "DoConv :1: Malformed variable"; break;
        }
        if (problem) {
            Value_Clear(&v);
            return Fail(s, "%s", problem);
        }
    }
    const bool isString = Value_Kind(&v) == VALUE_STRING;
    bool ok = true;
    switch (to) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_LONG: {
        // A string slot (a debugger string is one once pushed) converts by its
        // text, a variable through the one getter of the target type, and a
        // number as the runtime converts it: a real outside the 32-bit range
        // (or NaN) gives the most negative int, a 64-bit integer its low 32 bits.
        double d = 0.0;
        int64_t l = 0;
        const bool toReal = to == VM_TYPE_DOUBLE || to == VM_TYPE_FLOAT;
        if (isString && IsText(from)) {
            const char* text = Value_StringText(&v);
            // Mend: atoi of a text past the 32-bit range is undefined (here the
            // low 32 bits of a 64-bit reading); it saturates, as the runtime
            // reads a text and as a 32-bit long's strtol does.
            if (toReal) d = std::atof(text);
            else l = to == VM_TYPE_INT ? Text_ToInt32(text) : std::atol(text);
        } else if (from == VM_TYPE_VARIABLE) {
            if (to == VM_TYPE_DOUBLE) d = VTGR(&v, 0);
            else if (to == VM_TYPE_FLOAT) d = VTGF(&v, 0);
            else l = to == VM_TYPE_INT ? VTGI32(&v, 0) : Arg_GetInt64(&v, 0);
        } else if (toReal) {
            d = Value_ToReal(&v);
        } else {
            l = to == VM_TYPE_INT ? Value_ToInt32(&v) : Value_ToInt64(&v);
        }
        if (to == VM_TYPE_DOUBLE) ok = PushReal(s, d);
        else if (to == VM_TYPE_FLOAT) {
            // A 64-bit integer rounds once, to the float (through the double
            // it would round twice).
            const bool wide = !isString && from != VM_TYPE_VARIABLE && Value_Kind(&v) == VALUE_INT64;
            float f = wide ? float(v.v64) : float(d);
            ok = PushBytes(s, &f, 4);
        } else if (to == VM_TYPE_INT) ok = PushInt(s, int32_t(l));
        else ok = PushLong(s, l);
        break;
    }
    case VM_TYPE_BOOL: {
        bool b;
        if (isString) b = std::strcmp(Value_StringText(&v), "true") == 0;
        else if (from == VM_TYPE_DOUBLE || from == VM_TYPE_FLOAT) b = v.real > 0.5;
        else if (from == VM_TYPE_INT || from == VM_TYPE_LONG) b = Value_ToReal(&v) > 0.0;
        else if (from == VM_TYPE_BOOL) b = v.real != 0.0;
        else b = VTGB(&v, 0);
        ok = PushInt(s, b ? 1 : 0);
        break;
    }
    case VM_TYPE_VARIABLE: {
        RValue out = v;
        v = Value_Undefined();  // the value moves into the slot
        ok = PushValue(s, out);
        break;
    }
    case VM_TYPE_STRING: {
        std::string text;
        if (isString) {
            ok = PushAsType(s, VM_TYPE_STRING, v);
            v = Value_Undefined();
            break;
        }
        switch (from) {
        case VM_TYPE_DOUBLE:
        case VM_TYPE_FLOAT: text = FormatG(v.real); break;
        case VM_TYPE_INT: text = std::to_string(int32_t(v.real)); break;
        case VM_TYPE_LONG: text = std::to_string(v.v64); break;
        case VM_TYPE_BOOL: text = v.real != 0.0 ? "true" : "false"; break;
        default: {
            char* start = nullptr;
            char* cursor = nullptr;
            int capacity = 0;
            Value_AppendText(&cursor, &start, &capacity, &v);
            text = start ? std::string(start, size_t(cursor - start)) : std::string();
            Mem_Free(start);
            break;
        }
        }
        ok = PushNewString(s, text.c_str());
        break;
    }
    default: ok = Fail(s, "DoConv :: Execution Error"); break;
    }
    Value_Clear(&v);
    return ok;
}

// ---- Variables ---------------------------------------------------------------------

struct Reference {
    int32_t id;
    int32_t target;
    ArrayIndex index;
    uint32_t word;
};

bool PopReference(VMState* s, uint32_t w, uint32_t operand, Reference* r)
{
    r->word = operand;
    r->id = int32_t(operand & VM_REF_ID_MASK);
    r->index = ARRAY_INDEX_NONE;
    if (!(operand & VM_REF_NO_INDEX) && !PopBytes(s, &r->index, 4)) return false;
    if (operand & VM_REF_INSTANCE_IN_EXTRA) {
        r->target = VM_Extra(w);
    } else if (!PopBytes(s, &r->target, 4)) {
        return false;
    }
    // Wraps as the 32-bit original does instead of overflowing.
    if (operand & VM_REF_INSTANCE_OFFSET) r->target = int32_t(uint32_t(r->target) + 100000u);
    return true;
}

const char* NameOf(int32_t id)
{
    const char* name = VM_Hooks.variableName ? VM_Hooks.variableName(id) : nullptr;
    return name ? name : "<unknown>";
}

const char* TargetName(int32_t target)
{
    const char* name = VM_Hooks.targetName ? VM_Hooks.targetName(target) : nullptr;
    return name ? name : "<unknown>";
}

// The local slot of a variable id, or null.
RValue* LocalSlot(VMState* s, int32_t id)
{
    int32_t k = id - 100000;
    return k >= 0 && k < s->localCount ? &s->locals[k] : nullptr;
}

bool ResolvesToGlobal(int32_t target, int32_t id)
{
    if (target == -5) return true;
    if (target == -6 || target == -8) return VM_Hooks.variableIsGlobal && VM_Hooks.variableIsGlobal(id);
    return false;
}

bool ScriptObjectModeOn() { return VM_Hooks.scriptObjectMode && *VM_Hooks.scriptObjectMode; }

// pushLocal: the read of push.l, whose unset local has its own text; a
// push.v of a local names it as any other variable. In script-object mode a
// push.v reads an unset value as it is.
bool ReadVariable(VMState* s, const Reference& r, RValue* out, bool pushLocal)
{
    *out = Value_Unset();
    int32_t target = r.target;
    // -8 reads the local, then self: a local it finds unset leaves the read
    // to self, where a store through -8 puts the variable.
    const RValue* local8 = target == -8 ? LocalSlot(s, r.id) : nullptr;
    if (local8 && Value_Kind(local8) == VALUE_UNSET) local8 = nullptr;
    if (target == -7 || local8) {
        RValue* slot = LocalSlot(s, r.id);
        bool found = slot && (r.index == ARRAY_INDEX_NONE ? (Value_Assign(out, slot), true)
                                                          : Value_ArrayGet(out, slot, r.index));
        if (found && (Value_Kind(out) != VALUE_UNSET || (!pushLocal && ScriptObjectModeOn()))) return true;
        if (pushLocal)
            return Fail(s, "local variable %s(%d, %d) not set before reading it.", NameOf(r.id), r.id, r.index);
        return Fail(s, "Variable %s.%s(%d, %d) not set before reading it.", TargetName(target), NameOf(r.id), r.id,
                    r.index);
    }
    if (target == -8 && ResolvesToGlobal(target, r.id)) {
        // Mend: a store through -8 of a variable declared global goes to the
        // global, where reading the local, then self, never looks, so what
        // was stored did not read back: what self lacks is read there.
        RValue onSelf = Value_Unset();
        if (s->self && VM_Hooks.getVariable && VM_Hooks.getVariable(s->self, s->other, -1, r.id, r.index, &onSelf) &&
            Value_Kind(&onSelf) != VALUE_UNSET) {
            *out = onSelf;
            return true;
        }
        Value_Clear(&onSelf);
        target = -5;
    } else if (ResolvesToGlobal(target, r.id)) {
        target = -5;
    } else if (target == -6 || target == -8) {
        target = -1;
    }
    if (target == -4) return Fail(s, "Unable to find any instance for object index '%d' name '%s'", target, TargetName(target));
    if (target < -5)
        return Fail(s, "Variable %s.%s(%d, %d) cannot be resolved.", TargetName(target), NameOf(r.id), r.id, r.index);
    ArrayIndexFault.set = false;
    bool found = VM_Hooks.getVariable && VM_Hooks.getVariable(s->self, s->other, target, r.id, r.index, out);
    if (!found) {
        Value_Clear(out);
        if (ArrayIndexFault.set)
            return Fail(s, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                        ArrayIndexFault.row, ArrayIndexFault.column, ArrayIndexFault.rowCount,
                        ArrayIndexFault.rowLength, target, NameOf(r.id), r.id, r.index);
        // A read through a target that found no instance there says so.
        if ((target == -3 || target >= 0) && InstanceNotFound)
            return Fail(s, "Unable to find any instance for object index '%d' name '%s'", target, TargetName(target));
        // A failed read of self names the instance by its id.
        const int32_t named = target == -1 && s->self && VM_Hooks.instanceId ? VM_Hooks.instanceId(s->self) : target;
        return Fail(s, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", named, NameOf(r.id), r.id, r.index);
    }
    if (Value_Kind(out) == VALUE_UNSET && !ScriptObjectModeOn())
        return Fail(s, "Variable %s.%s(%d, %d) not set before reading it.", TargetName(target), NameOf(r.id), r.id,
                    r.index);
    return true;
}

bool WriteVariable(VMState* s, const Reference& r, RValue* value)
{
    if (r.word & (1u << 28)) value->flags &= ~2u;
    int32_t target = r.target;
    // -8 stores as -6 does: to the global when it is declared one, else to self.
    if (target == -7) {
        RValue* slot = LocalSlot(s, r.id);
        if (!slot) return Fail(s, "Pop :: Execution Error - Variable references invalid object (%d).%s", target, NameOf(r.id));
        Value_ArraySet(slot, value, r.index);
        return true;
    }
    if (ResolvesToGlobal(target, r.id)) target = -5;
    else if (target == -6 || target == -8) target = -1;
    if (target < -5 || target == -4)
        return Fail(s, "Pop :: Execution Error - Variable references invalid object (%d).%s", target, NameOf(r.id));
    if (!VM_Hooks.setVariable || !VM_Hooks.setVariable(s->self, s->other, target, r.id, r.index, value))
        return Fail(s, "Pop :: Execution Error - Variable set failed %s - read only variable?", NameOf(r.id));
    return true;
}

bool DoPush(VMState* s, uint32_t w, const uint8_t* operand)
{
    const int32_t opcode = VM_HandlerIndex(w);
    int32_t i32 = 0;
    if (w & VM_OPERAND_FOLLOWS) std::memcpy(&i32, operand, 4);
    if (opcode == IndexOf(VM_OP_PUSHI)) return PushInt(s, VM_Extra(w));
    const int32_t type = VM_Type1(w);
    if (opcode == IndexOf(VM_OP_PUSHB)) {
        RValue v = Value_Undefined();
        int32_t index = int32_t(uint32_t(i32) & VM_REF_ID_MASK);
        if (!VM_Hooks.getBuiltinVariable || !VM_Hooks.getBuiltinVariable(index, &v))
            return Fail(s, "DoPushBuiltin :: variable index is out of range %d max is %d", index,
                        VM_Hooks.builtinVariableCount ? VM_Hooks.builtinVariableCount() : 0);
        return PushValue(s, v);
    }
    if (opcode == IndexOf(VM_OP_PUSHL) || opcode == IndexOf(VM_OP_PUSHG)) {
        Reference r{int32_t(uint32_t(i32) & VM_REF_ID_MASK), opcode == IndexOf(VM_OP_PUSHL) ? -7 : -5,
                    ARRAY_INDEX_NONE, uint32_t(i32)};
        if (!(uint32_t(i32) & VM_REF_NO_INDEX) && !PopBytes(s, &r.index, 4)) return false;
        RValue v;
        if (opcode == IndexOf(VM_OP_PUSHG)) {
            bool found = VM_Hooks.getVariable && VM_Hooks.getVariable(s->self, s->other, -5, r.id, r.index, &v);
            if (!found || Value_Kind(&v) == VALUE_UNSET) {
                if (found) Value_Clear(&v);
                return Fail(s, "global variable name '%s' index (%d) not set before reading it.", NameOf(r.id), r.id);
            }
            return PushValue(s, v);
        }
        return ReadVariable(s, r, &v, true) && PushValue(s, v);
    }
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
        // Without the operand flag no operand word follows: reading one would
        // run past the code.
        if (!(w & VM_OPERAND_FOLLOWS)) return Halt(s, "DoPush :: Malformed push without its operand");
        return PushBytes(s, operand, 8);
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: return PushInt(s, i32);
    case VM_TYPE_SHORT: return PushInt(s, VM_Extra(w));
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING: {
        // Code the debugger sends comes with a string table of its own.
        const auto table = type == VM_TYPE_STRING ? VM_Hooks.archiveString : VM_Hooks.debuggerCodeString;
        const char* text = table ? table(i32) : nullptr;
        if (!text) return Fail(s, "Push :: Execution Error - string %d does not exist", i32);
        return PushNewString(s, text);
    }
    case VM_TYPE_VARIABLE: {
        Reference r;
        RValue v;
        return PopReference(s, w, uint32_t(i32), &r) && ReadVariable(s, r, &v, false) && PushValue(s, v);
    }
    default: return Fail(s, "Push :: Execution Error - operand type %d", type);
    }
}

void DropSlotsAbove(VMState* s, size_t slots);

bool DoPop(VMState* s, uint32_t w, const uint8_t* operand)
{
    const int32_t t1 = VM_Type1(w), t2 = VM_Type2(w);
    if (t1 == VM_TYPE_SHORT) {
        // Swap form: the top value of type 2 moves down past the slots that
        // fill the next e bytes (whole slots only).
        const size_t k = size_t(SlotSize(t2));
        const int32_t e = 4 * int8_t(w & 0xFF);
        if (k == 0 || e < 0 || !TopSlotsAre(s, 1, TagFor(k, t2 == VM_TYPE_STRING)) || size_t(e) + k > s->top - s->floorTop)
            return Halt(s, "Pop :: Execution Error - Instruction malformed");
        size_t bytes = 0, slots = 0;
        while (bytes < size_t(e) && slots + 1 < s->tags.size() - s->floorSlots) {
            uint8_t tag = s->tags[s->tags.size() - 2 - slots];
            bytes += TagBytes(tag);
            ++slots;
        }
        if (bytes != size_t(e)) return Halt(s, "Pop :: Execution Error - Instruction malformed");
        alignas(RValue) uint8_t saved[16];
        uint8_t* t = s->stack + s->top - k;
        std::memcpy(saved, t, k);
        if (k == 16) ValueMoved(saved, t);
        std::memmove(t - size_t(e) + k, t - size_t(e), size_t(e));
        // The values passed over move up by k: the highest first, so that no
        // owner re-pointed to a new place is taken for one still to move.
        for (size_t i = 0, at = size_t(t - s->stack); i < slots; ++i) {
            const uint8_t tag = s->tags[s->tags.size() - 2 - i];
            at -= TagBytes(tag);
            if (tag == TAG_VARIABLE) ValueMoved(s->stack + at + k, s->stack + at);
        }
        std::memcpy(t - size_t(e), saved, k);
        if (k == 16) ValueMoved(t - size_t(e), saved);
        // The top tag moves down past the slots' tags as its value did.
        const size_t last = s->tags.size() - 1;
        const uint8_t topTag = s->tags[last];
        for (size_t i = last; i > last - slots; --i) s->tags[i] = s->tags[i - 1];
        s->tags[last - slots] = topTag;
        // The high byte then moves the top down by that many bytes: whole
        // slots, released as they go. A move up would expose bytes nothing
        // pushed, so it is refused like any other misuse of the stack.
        const int32_t h = 4 * int8_t((w >> 8) & 0xFF);
        if (h == 0) return true;
        size_t dropped = 0, keep = s->tags.size();
        while (h > 0 && dropped < size_t(h) && keep > s->floorSlots) {
            const uint8_t tag = s->tags[--keep];
            dropped += TagBytes(tag);
        }
        if (h < 0 || dropped != size_t(h)) return Halt(s, "Pop :: Execution Error - Instruction malformed");
        DropSlotsAbove(s, keep);
        return true;
    }
    if (t1 != VM_TYPE_VARIABLE && t1 != VM_TYPE_INT) return Fail(s, "Pop :: Execution Error - Instruction malformed");
    // Type 8 asks for a delete, which only script-object targets know.
    if (t2 == 8) return Fail(s, "Cannot find variable to delete");
    if (t2 == VM_TYPE_FLOAT || t2 > VM_TYPE_STRING) return Fail(s, "Pop :: Execution Engine");
    uint32_t ref;
    std::memcpy(&ref, operand, 4);
    RValue value = Value_Undefined();
    Reference r;
    if (t1 == VM_TYPE_INT) {
        if (!PopAsValue(s, t2, &value)) return false;
        // The integer store keeps numbers as reals: a 64-bit integer stays
        // one only through the variable store.
        if (t2 == VM_TYPE_LONG) value = Value_Real(double(value.v64));
        if (!PopReference(s, w, ref, &r)) {
            Value_Clear(&value);
            return false;
        }
    } else {
        if (!PopReference(s, w, ref, &r) || !PopAsValue(s, t2, &value)) return false;
    }
    if (ScriptObjectModeOn() && Value_Kind(&value) == VALUE_UNSET)
        return Fail(s, "Attempting to set variable %s to an invalid value", NameOf(r.id));
    bool ok = WriteVariable(s, r, &value);
    Value_Clear(&value);
    return ok;
}

bool DoPopNull(VMState* s, uint32_t w)
{
    const int32_t type = VM_Type1(w);
    if (type == VM_TYPE_VARIABLE) {
        RValue v;
        if (!PopValue(s, &v)) return false;
        if (Value_Kind(&v) == VALUE_UNSET) return RaiseReference(s, "DoPopNull : Could not find variable");
        Value_Clear(&v);
        return true;
    }
    if (type == VM_TYPE_STRING) {
        RValueString* r;
        if (!PopBytes(s, &r, 8, true)) return false;
        RValueString_Drop(r);
        return true;
    }
    // Nothing is discarded for the other types, a debugger string included:
    // its slot stays where it is.
    if (type > VM_TYPE_STRING) return true;
    return PopBytes(s, nullptr, size_t(SlotSize(type)));
}

// Pushes copies of the running call's slots from byte `at` of the block in
// use. A push may move the call's values to a block of their own, where they
// start at its beginning: the slots are found from the call's floor, which
// moves with them.
bool CopySlots(VMState* s, int32_t type, size_t at, size_t bytes)
{
    const size_t fromFloor = at - s->floorTop;
    if (type == VM_TYPE_VARIABLE) {
        for (size_t off = 0; off < bytes; off += 16) {
            RValue v;
            std::memcpy(&v, s->stack + s->floorTop + fromFloor + off, 16);
            RValue copy = Value_Undefined();
            Value_Assign(&copy, &v);
            if (!PushValue(s, copy)) return false;
        }
        return true;
    }
    if (type == VM_TYPE_STRING) {
        for (size_t off = 0; off < bytes; off += 8) {
            RValueString* r;
            std::memcpy(&r, s->stack + s->floorTop + fromFloor + off, 8);
            if (!PushNewString(s, r ? r->text : "")) return false;
        }
        return true;
    }
    const size_t size = size_t(SlotSize(type));
    std::vector<uint8_t> copy(s->stack + at, s->stack + at + bytes);
    for (size_t off = 0; off < bytes; off += size)
        if (!PushBytes(s, copy.data() + off, size)) return false;
    return true;
}

bool DoDup(VMState* s, uint32_t w)
{
    const int32_t type = VM_Type1(w);
    const size_t size = size_t(SlotSize(type));
    const uint32_t extra = w & 0xFFFF;
    if (size == 0) return true;
    if (((w >> 8) & 0xFF) != 0 && !(extra & 0x8000) && VM_Variant(w) != 0) {
        if (type != VM_TYPE_VARIABLE) {
            if (type <= 6) Error_Runtime("Argument type %d currently unhandled by DoDup swap mode", type);
            return true;
        }
        const size_t a = (extra >> 4) & 0xF, b = extra & 0xF;
        if (!TopSlotsAre(s, a + b, TAG_VARIABLE)) return Underflow(s);
        if (a == 0 || b == 0) return true;  // nothing changes places
        // The top a values and the b values under them change places.
        // Through a block of their own, so that no place is both a new and
        // an old one while the owners of arrays are re-pointed.
        uint8_t* base = s->stack + s->top - (a + b) * 16;
        RValue copy[30];  // a and b are at most 15 each
        std::memcpy(static_cast<void*>(copy), base, (a + b) * 16);
        for (size_t i = 0; i < a + b; ++i) ValueMoved(&copy[i], base + i * 16);
        std::memcpy(base, copy + b, a * 16);
        std::memcpy(base + a * 16, copy, b * 16);
        for (size_t i = 0; i < a; ++i) ValueMoved(base + i * 16, &copy[b + i]);
        for (size_t i = 0; i < b; ++i) ValueMoved(base + (a + i) * 16, &copy[i]);
        return true;
    }
    if (extra & 0x8000) {
        const size_t depth = extra & 0x7FFF;
        if (!TopSlotsAre(s, depth + 1, TagFor(size, type == VM_TYPE_STRING))) return Underflow(s);
        return CopySlots(s, type, s->top - (depth + 1) * size, size);
    }
    const size_t count = (extra & 0x7FFF) + 1;
    if (!TopSlotsAre(s, count, TagFor(size, type == VM_TYPE_STRING))) return Underflow(s);
    return CopySlots(s, type, s->top - count * size, count * size);
}

// ---- Branches and with ------------------------------------------------------------

void Jump(VMState* s, uint32_t w) { s->pc = s->current + 4 * VM_BranchOffset(w); }

// Mend: a fatal error that lets the run meeting it go on (a chained game's
// error, a built-in's own report in any game) ends the game only with the
// frame, and a loop whose end hangs on what failed (a read that gives 0 on
// every pass) would go round for ever, so that the frame never ends; a
// recursion would go on until memory runs out. Such a run, the runs it was
// started from and those started from it (RunCode) go on as their code says
// until, together, their jumps back pass goOnBounds.passes, or a call would
// take the functions in progress past goOnBounds.depth (CallScriptIndex,
// RunCode): then they all end (EndRunsGoingOn).
inline bool TakeBranch(VMState* s, uint32_t w)
{
    if (s->wentOn && VM_BranchOffset(w) <= 0 && ++goOnPasses > goOnBounds.passes) return EndRunsGoingOn(s);
    Jump(s, w);
    return true;
}

bool DoBranch(VMState* s, uint32_t w)
{
    if ((branchCounter & 0xFFF) == 0xFFF && VM_Hooks.pumpMessages) VM_Hooks.pumpMessages();
    ++branchCounter;
    const int32_t opcode = VM_HandlerIndex(w);
    if (opcode == IndexOf(VM_OP_B)) return TakeBranch(s, w);
    int32_t b;
    if (!PopBytes(s, &b, 4)) return false;
    if ((b != 0) == (opcode == IndexOf(VM_OP_BT))) return TakeBranch(s, w);
    return true;
}

bool DoPushEnv(VMState* s, uint32_t w)
{
    int32_t target = 0;
    if (!PopBytes(s, &target, 4)) return false;
    VMState::WithRecord record{nullptr, s->self, s->other, nullptr};
    if (target == -5 || target == -7) {
        Fail(s, target == -5 ? "Cannot use global in with statement" : "Cannot use local in with statement");
        // Where the run goes on, the statement goes on over the instances it
        // runs in: its body runs once and its popenv ends it. Mend: with only
        // the target taken, as the error leaves it, the popenv would end a
        // with record that was never begun (the stack's misuse).
        s->withs.push_back(record);
        return false;
    }
    int32_t count = 0;
    if (VM_Hooks.withBegin) record.walk = VM_Hooks.withBegin(&s->self, &s->other, target, &count);
    if (count <= 0) {
        if (record.walk && VM_Hooks.withEnd) VM_Hooks.withEnd(record.walk, &s->self, &s->other);
        record.walk = nullptr;
        s->self = record.savedSelf;
        s->other = record.savedOther;
        s->withs.push_back(record);
        Jump(s, w);  // to the matching popenv, which ends the statement
        return true;
    }
    if (count == 2 && VM_Hooks.withNext) {
        // Two instances run in the order they were collected, unlike longer walks.
        record.second = s->self;
        VM_Hooks.withNext(record.walk, &s->self, &s->other);
    }
    s->withs.push_back(record);
    return true;
}

bool DoPopEnv(VMState* s, uint32_t w)
{
    if (s->withs.size() <= s->withFloor) return Halt(s, "DoPopEnv :: popenv without a with statement at offset 0x%08x", uint32_t(s->current));
    VMState::WithRecord& record = s->withs.back();
    const bool breakOut = ((w >> 16) & 0xFF) == 0xF0;
    if (!breakOut && record.second) {
        s->self = record.second;
        record.second = nullptr;
        Jump(s, w);
        return true;
    }
    if (!breakOut && record.walk && VM_Hooks.withNext && VM_Hooks.withNext(record.walk, &s->self, &s->other)) {
        Jump(s, w);  // back into the body for the next instance
        return true;
    }
    if (record.walk && VM_Hooks.withEnd) VM_Hooks.withEnd(record.walk, &s->self, &s->other);
    s->self = record.savedSelf;
    s->other = record.savedOther;
    s->withs.pop_back();
    return true;
}

// Ends the running function's with statements that are still open (a return
// or an error inside the body).
void EndWiths(VMState* s)
{
    while (s->withs.size() > s->withFloor) {
        VMState::WithRecord& record = s->withs.back();
        if (record.walk && VM_Hooks.withEnd) VM_Hooks.withEnd(record.walk, &s->self, &s->other);
        s->self = record.savedSelf;
        s->other = record.savedOther;
        s->withs.pop_back();
    }
}

// ---- Stack values ---------------------------------------------------------------------

// Releases the values above a position (by their tags) and sets the top there.
void DropSlotsAbove(VMState* s, size_t slots)
{
    while (s->tags.size() > slots) {
        const uint8_t tag = s->tags.back();
        s->tags.pop_back();
        if (tag == TAG_VARIABLE) {
            s->top -= 16;
            RValue v;
            std::memcpy(&v, s->stack + s->top, 16);
            // Released as the owner it is, so that its array has none left.
            ValueMoved(&v, s->stack + s->top);
            Value_Clear(&v);
        } else if (tag == TAG_STRING) {
            s->top -= 8;
            RValueString* r;
            std::memcpy(&r, s->stack + s->top, 8);
            RValueString_Drop(r);
        } else {
            s->top -= tag == TAG_RAW4 ? 4 : 8;
        }
    }
}

// The top slot as a value (a copy; the slot stays): what a run that ends
// leaves as its result. A raw 8-byte slot reads as a double, a 4-byte one as a
// 32-bit integer, the types that bytecode pushes most of.
RValue TopSlotValue(const VMState* s)
{
    // The top slot lies in the block in use, or, when that holds none, in
    // the highest block below that holds one.
    const uint8_t* end = s->stack + s->top;
    for (size_t k = s->blocksBelow.size(), first = s->firstSlot; first >= s->tags.size() && k > 0;) {
        const StackBlock& below = s->blocksBelow[--k];
        end = below.stack + below.top;
        first = below.firstSlot;
    }
    RValue v = Value_Undefined();
    switch (s->tags[s->tags.size() - 1]) {
    case TAG_VARIABLE: {
        RValue slot;
        std::memcpy(&slot, end - 16, 16);
        Value_Assign(&v, &slot);
        break;
    }
    case TAG_STRING: {
        RValueString* r;
        std::memcpy(&r, end - 8, 8);
        Value_MakeString(&v, r && r->text ? r->text : "");
        break;
    }
    case TAG_RAW8: {
        double d;
        std::memcpy(&d, end - 8, 8);
        v = Value_Real(d);
        break;
    }
    default: {
        int32_t i;
        std::memcpy(&i, end - 4, 4);
        v = Value_Real(double(i));
        break;
    }
    }
    return v;
}

// ---- Calls ----------------------------------------------------------------------------

void FreeArguments(std::vector<RValue>& args)
{
    for (RValue& a : args) Value_Clear(&a);
}

bool PopArguments(VMState* s, int32_t count, std::vector<RValue>& args)
{
    args.assign(size_t(count), Value_Undefined());
    for (int32_t i = 0; i < count; ++i)
        if (!PopValue(s, &args[size_t(i)])) {
            FreeArguments(args);
            return false;
        }
    return true;
}

// The running function's locals and arguments, made for a new function.
// Every local starts unset, slot 0 also in script-object mode: the this
// value a run or a call of a script would store there is no object (see
// VM_ExecuteCode).
void MakeLocalsAndArguments(VMState* s, int32_t localCount, int32_t argumentCount, RValue* arguments)
{
    s->localCount = localCount;
    Claim(ValuesBytes(localCount));
    s->locals = localCount > 0 ? static_cast<RValue*>(Mem_Alloc(sizeof(RValue) * size_t(localCount))) : nullptr;
    for (int32_t i = 0; i < localCount; ++i) s->locals[i] = Value_Unset();
    s->argumentCount = argumentCount;
    s->arguments = arguments;
    if (VM_Hooks.arguments) *VM_Hooks.arguments = s->arguments;
    if (VM_Hooks.argumentCount) *VM_Hooks.argumentCount = s->argumentCount;
}

void FreeLocalsAndArguments(VMState* s)
{
    for (int32_t i = 0; i < s->localCount; ++i) Value_Clear(&s->locals[i]);
    for (int32_t i = 0; i < s->argumentCount; ++i) Value_Clear(&s->arguments[i]);
    Mem_Free(s->locals);
    Mem_Free(s->arguments);
    Release(ValuesBytes(s->localCount) + ValuesBytes(s->argumentCount));
    s->locals = nullptr;
    s->arguments = nullptr;
    s->localCount = 0;
    s->argumentCount = 0;
}

// A bytecode call of a script: its arguments leave the caller's stack, a
// frame keeps the caller, and the run goes on in the callee's code.
bool VM_CallScript(VMState* s, int32_t script, const VMBuffer* callee, const char* calleeName, int32_t count)
{
    if (ScriptTraceEnabled) RunnerConsole->Print("script call = %s\n", calleeName ? calleeName : "<bytecode>");
    // The arguments leave the stack straight into the call's own block.
    const size_t argumentBytes = ValuesBytes(count);
    Claim(argumentBytes);
    RValue* arguments = count > 0 ? static_cast<RValue*>(Mem_Alloc(sizeof(RValue) * size_t(count))) : nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (!PopValue(s, &arguments[i])) {
            for (int32_t k = 0; k < i; ++k) Value_Clear(&arguments[k]);
            Mem_Free(arguments);
            Release(argumentBytes);
            return false;
        }
    s->frames.push_back(VMFrame{s->buffer, s->name, s->pc, s->current, s->self, s->other, s->locals, s->localCount,
                                false, s->arguments, s->argumentCount, s->floorTop, s->floorSlots, s->withFloor});
    s->buffer = callee;
    // The call runs under its code's name, as any code does (the error report
    // and the local variables' names go by it); the trace above names the script.
    const char* codeName = VM_Hooks.scriptCodeName ? VM_Hooks.scriptCodeName(script) : calleeName;
    s->name = codeName ? codeName : "<bytecode>";
    s->pc = 0;
    s->current = 0;
    s->instruction = 0;
    s->floorTop = s->top;
    s->floorSlots = s->tags.size();
    s->withFloor = s->withs.size();
    VM_GrowStack(s);  // room for the callee's values, in a block of their own when they need one
    MakeLocalsAndArguments(s, callee->localCount, count, arguments);
    if (VM_Hooks.profilerBegin) VM_Hooks.profilerBegin(1, script);
    return true;
}

// Ends the running call: its with statements, values, locals and arguments
// go, and the caller's function, instances and floor come back. The caller
// then receives the call's result.
void VM_ReturnFromFrame(VMState* s)
{
    if (VM_Hooks.profilerEnd) VM_Hooks.profilerEnd();
    EndWiths(s);
    DropSlotsAbove(s, s->floorSlots);
    FreeLocalsAndArguments(s);
    const VMFrame f = s->frames.back();
    s->frames.pop_back();
    if (f.ownBlock) {
        // The call's values had a block of their own: the block below, as
        // the call found it, is in use again.
        GiveStackBlock(s, s->stack, s->capacity);
        const StackBlock below = s->blocksBelow.back();
        s->blocksBelow.pop_back();
        s->stack = below.stack;
        s->capacity = below.capacity;
        s->top = below.top;
        s->firstSlot = below.firstSlot;
    }
    s->buffer = f.buffer;
    s->name = f.name;
    s->pc = f.pc;
    s->current = f.current;
    s->self = f.self;
    s->other = f.other;
    s->locals = f.locals;
    s->localCount = f.localCount;
    s->arguments = f.arguments;
    s->argumentCount = f.argumentCount;
    s->floorTop = f.floorTop;
    s->floorSlots = f.floorSlots;
    s->withFloor = f.withFloor;
    s->instruction = s->buffer->instructionAt[s->pc / 4];
    if (VM_Hooks.arguments) *VM_Hooks.arguments = s->arguments;
    if (VM_Hooks.argumentCount) *VM_Hooks.argumentCount = s->argumentCount;
}

// A built-in called from bytecode with the arguments it popped.
bool CallBuiltin(VMState* s, int32_t function, int32_t count, std::vector<RValue>& args, RValue* result)
{
    const BuiltinFunctionEntry* entry = Code_Function_Entry(function);
    if (!entry || !entry->entryPoint) return Fail(s, "DoCall :: built-in function %d does not exist", function);
    if (VM_Hooks.profilerBegin) VM_Hooks.profilerBegin(2, function);
    const BuiltinFunctionEntry* saved = CurrentBuiltin;
    CurrentBuiltin = entry;
    CallStackRecord record{CallStackHead ? *CallStackHead : nullptr, entry->name, -1};
    if (CallStackHead) *CallStackHead = &record;
    *result = Value_Undefined();
    entry->entryPoint(*result, s->self, s->other, count, args.data());
    if (CallStackHead) *CallStackHead = record.previous;
    CurrentBuiltin = saved;
    if (VM_Hooks.profilerEnd) VM_Hooks.profilerEnd();
    return true;
}

bool ExceptionPending() { return Object_Hooks.pendingExceptionText && Object_Hooks.pendingExceptionText(); }

// Calls of built-ins and extensions: the arguments are popped, the result
// pushed (not while an exception raised by the call is in flight).
bool CallNative(VMState* s, int32_t function, int32_t count)
{
    std::vector<RValue> args;
    if (!PopArguments(s, count, args)) return false;
    RValue result = Value_Real(0.0);
    bool ok = true;
    if (function < 100000) ok = CallBuiltin(s, function, count, args, &result);
    else if (VM_Hooks.extensionCall) VM_Hooks.extensionCall(function - 500000, count, args.data(), &result);
    FreeArguments(args);
    if (!ok || ExceptionPending()) {
        Value_Clear(&result);
        return ok;
    }
    return PushValue(s, result);
}

bool CallScriptIndex(VMState* s, int32_t function, int32_t count)
{
    const VMBuffer* callee = nullptr;
    const char* calleeName = nullptr;
    if (!VM_Hooks.scriptBytecode || !VM_Hooks.scriptBytecode(function - 100000, &callee, &calleeName))
        return Fail(s, "call to non-existent script\n");
    // The depth bound of TakeBranch's mend, for a recursion whose end hangs
    // on what failed: the call would be one past it.
    if (callee && s->wentOn && (CallsInProgress(s) >= size_t(goOnBounds.depth) || GoOnBytesPassed()))
        return EndRunsGoingOn(s);
    if (callee) return VM_CallScript(s, function - 100000, callee, calleeName, count);
    // A script without bytecode answers 0.
    std::vector<RValue> args;
    if (!PopArguments(s, count, args)) return false;
    FreeArguments(args);
    return PushValue(s, Value_Real(0.0));
}

bool DoCall(VMState* s, uint32_t w, const uint8_t* operand)
{
    if (VM_Type1(w) == VM_TYPE_VARIABLE) {
        RValue target;
        if (!PopValue(s, &target)) return false;
        uint32_t kind = Value_Kind(&target);
        Value_Clear(&target);
        // No value is callable without the script object layer's functions.
        return Fail(s, kind == VALUE_UNSET    ? "Invalid callv target"
                       : kind == VALUE_OBJECT ? "Invalid callv target #1"
                                              : "Invalid callv target #2");
    }
    if (VM_Type1(w) != VM_TYPE_INT) return Fail(s, "DoCall :: Execution Engine type error");
    int32_t function;
    std::memcpy(&function, operand, 4);
    int32_t count = VM_Extra(w);
    if (count < 0) return Halt(s, "DoCall :: Execution Engine - argument count %d", count);
    if (function == 499999) {
        RValue index;
        if (!PopValue(s, &index)) return false;
        function = 100000 + VTGI32(&index, 0);
        Value_Clear(&index);
        count -= 1;
        if (count < 0) return Halt(s, "DoCall :: Execution Engine - argument count %d", count);
    }
    if (function >= 0 && function < 100000) return CallNative(s, function, count);
    if (function >= 100000 && function <= 500000) return CallScriptIndex(s, function, count);
    if (function > 500000) return CallNative(s, function, count);
    return Halt(s, "DoCall :: Execution Engine - function %d", function);
}

// The prepared forms of the two common calls (their function is fixed in the
// operand and was checked when the code was prepared): DoCallBuiltin and
// DoCallScript.
template <bool (*Call)(VMState*, int32_t, int32_t)>
bool DoPreparedCall(VMState* s, uint32_t w, const uint8_t* operand)
{
    int32_t function;
    std::memcpy(&function, operand, 4);
    const int32_t count = VM_Extra(w);
    if (count < 0) return Halt(s, "DoCall :: Execution Engine - argument count %d", count);
    return Call(s, function, count);
}
constexpr auto DoCallBuiltin = DoPreparedCall<CallNative>;
constexpr auto DoCallScript = DoPreparedCall<CallScriptIndex>;

// ret: inside a call the value goes to the caller as the call's result; at
// the run's own level it stays on top as the run's result.
bool DoReturn(VMState* s, uint32_t w)
{
    RValue v = Value_Undefined();
    if (VM_Type1(w) != VM_TYPE_SHORT && !PopAsValue(s, VM_Type1(w), &v)) return false;
    if (s->frames.empty()) {
        s->pc = s->buffer->length;
        return PushValue(s, v);
    }
    VM_ReturnFromFrame(s);
    return PushValue(s, v);
}

// exit: the run ends at its own level; a call returns a real 0.
bool DoExit(VMState* s, uint32_t)
{
    if (s->frames.empty()) {
        s->pc = s->buffer->length;
        return true;
    }
    VM_ReturnFromFrame(s);
    return PushValue(s, Value_Real(0.0));
}

bool Execute(VMState* s, uint32_t w, const uint8_t* operand);

// A breakpoint hit: the debugger holds the game in its pause loop; then the
// instruction the breakpoint covers runs.
bool DoBreakpoint(VMState* s)
{
    if (VM_Hooks.debugger.suspendProfiler) VM_Hooks.debugger.suspendProfiler(true);
    const bool armed = breakpointsArmed;
    VM_DisarmBreakpoints();
    if (VM_Hooks.debugger.connected && VM_Hooks.debugger.connected() && VM_Hooks.debugger.pauseLoop)
        VM_Hooks.debugger.pauseLoop();
    if (VM_Hooks.debugger.suspendProfiler) VM_Hooks.debugger.suspendProfiler(false);
    const uint8_t* code = reinterpret_cast<const uint8_t*>(s->buffer->words);
    uint32_t w;
    std::memcpy(&w, code + s->current, 4);
    bool ok = true;
    // A break word still there after disarming was in the code itself, not
    // set over an instruction: there is nothing beneath it to run (running it
    // again would come straight back here).
    if (w < 0xFF000000u) {
        s->pc = s->current + VM_InstructionSize(w);
        ok = Execute(s, w, code + s->current + 4);
    }
    if (armed) VM_ArmBreakpoints();
    return ok;
}

bool DoBreak(VMState* s, uint32_t w)
{
    if (VM_Extra(w) == -1) {
        int32_t index;
        if (!TopSlotsAre(s, 1, TAG_RAW4)) return Underflow(s);
        std::memcpy(&index, s->stack + s->top - 4, 4);
        if (index < 0) return Fail(s, "Array index must be positive");
        if (index >= 32000) return Fail(s, "Array index must be < %d", 32000);
    }
    if (VM_Extra(w) == 0) return DoBreakpoint(s);
    return true;
}

// ---- What an instruction leaves after its error ------------------------------------

// The slots an instruction takes and the type of the one it leaves (none: -1),
// as its success would.
struct Effect {
    size_t pops;
    int32_t result;
};
constexpr int32_t NO_RESULT = -1;

// Pushes the 0 of a type: a real, float, integer or 64-bit 0, a real 0 value,
// an empty string.
bool PushZero(VMState* s, int32_t type)
{
    switch (type) {
    case VM_TYPE_DOUBLE: return PushReal(s, 0.0);
    case VM_TYPE_FLOAT: {
        const float f = 0.0f;
        return PushBytes(s, &f, 4);
    }
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
    case VM_TYPE_SHORT: return PushInt(s, 0);
    case VM_TYPE_LONG: return PushLong(s, 0);
    case VM_TYPE_VARIABLE: return PushValue(s, Value_Real(0.0));
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING: return PushNewString(s, "");
    default: return true;
    }
}

// After a handler that reported an error (Fail): the instruction still takes
// its operands, the slots from its first one up, and leaves its result as a
// 0 of the result's type (an empty string for a string). A variable push
// leaves the zeroed value the read would have filled (a real 0), a store
// stores nothing, a call answers a real 0 as a script without bytecode does.
// So the code after it finds the stack as it was compiled to find it.
// Operands missing beneath it are the stack's misuse, which stops a run that
// would go on.
bool Settle(VMState* s, size_t before, Effect e)
{
    if (!s->settle) return false;
    s->settle = false;
    if (before < s->floorSlots + e.pops) return s->stopped ? false : Underflow(s);
    const size_t floor = before - e.pops;
    if (s->tags.size() > floor) DropSlotsAbove(s, floor);
    PushZero(s, e.result);
    return false;
}

// The instance and array index a variable reference takes from the stack.
size_t ReferenceSlots(uint32_t ref)
{
    return ((ref & VM_REF_NO_INDEX) ? 0 : 1) + ((ref & VM_REF_INSTANCE_IN_EXTRA) ? 0 : 1);
}

uint32_t OperandWord(const uint8_t* operand)
{
    uint32_t word;
    std::memcpy(&word, operand, 4);
    return word;
}

Effect PushEffect(uint32_t w, const uint8_t* operand)
{
    const int32_t opcode = VM_HandlerIndex(w);
    const uint32_t ref = (w & VM_OPERAND_FOLLOWS) ? OperandWord(operand) : 0;
    if (opcode == IndexOf(VM_OP_PUSHI)) return {0, VM_TYPE_INT};
    if (opcode == IndexOf(VM_OP_PUSHB)) return {0, VM_TYPE_VARIABLE};
    if (opcode == IndexOf(VM_OP_PUSHL) || opcode == IndexOf(VM_OP_PUSHG)) return {(ref & VM_REF_NO_INDEX) ? 0u : 1u, VM_TYPE_VARIABLE};
    const int32_t type = VM_Type1(w);
    if (type == VM_TYPE_VARIABLE) return {ReferenceSlots(ref), VM_TYPE_VARIABLE};
    if (IsText(type)) return {0, VM_TYPE_STRING};
    return {0, NO_RESULT};
}

// A store takes the reference's slots and the value (when its type has one).
Effect PopEffect(uint32_t w, const uint8_t* operand)
{
    const int32_t t1 = VM_Type1(w), t2 = VM_Type2(w);
    if (t1 != VM_TYPE_VARIABLE && t1 != VM_TYPE_INT) return {0, NO_RESULT};
    return {ReferenceSlots(OperandWord(operand)) + (SlotSize(t2) > 0 ? 1 : 0), NO_RESULT};
}

// The typed family gives a value when a variable is involved, else a real
// when a real is, a real 0 for the string pairs it does not know, a 64-bit
// integer when one is involved, else an integer; the script-object forms a value.
Effect BinaryEffect(uint32_t w, const uint8_t*)
{
    const int32_t t1 = VM_Type1(w), t2 = VM_Type2(w);
    int32_t result = VM_TYPE_INT;
    if (VM_Variant(w) != 0 || t1 == VM_TYPE_VARIABLE || t2 == VM_TYPE_VARIABLE) result = VM_TYPE_VARIABLE;
    else if (IsReal(t1) || IsReal(t2) || IsText(t1) || IsText(t2)) result = VM_TYPE_DOUBLE;
    else if (t1 == VM_TYPE_LONG || t2 == VM_TYPE_LONG) result = VM_TYPE_LONG;
    return {2, result};
}

// neg and not keep their operand's type (a real for a string); the
// script-object forms give a value, logical not an integer.
Effect UnaryEffect(uint32_t w, bool negate)
{
    const int32_t type = VM_Type1(w), variant = VM_Variant(w);
    if (variant != 0) return {1, !negate && variant == 1 ? VM_TYPE_INT : VM_TYPE_VARIABLE};
    if (type == VM_TYPE_BOOL) return {1, VM_TYPE_INT};
    if (IsText(type)) return {1, VM_TYPE_DOUBLE};
    return {1, type};
}

Effect ConvEffect(uint32_t w, const uint8_t*)
{
    if (VM_Variant(w) == 1) return {1, VM_TYPE_INT};
    if (VM_Variant(w) == 2) return {1, VM_TYPE_VARIABLE};
    const int32_t to = VM_Type2(w);
    if (to == VM_TYPE_BOOL) return {1, VM_TYPE_INT};
    return {1, to <= VM_TYPE_STRING ? to : NO_RESULT};
}

// A call takes its arguments (a callable value also itself and the this
// value beneath it) and answers a value.
Effect CallEffect(uint32_t w, const uint8_t*)
{
    const size_t count = size_t(std::max(0, int32_t(VM_Extra(w))));
    return {count + (VM_Type1(w) == VM_TYPE_VARIABLE ? 2 : 0), VM_TYPE_VARIABLE};
}

Effect NoEffect(uint32_t, const uint8_t*) { return {0, NO_RESULT}; }
Effect TargetEffect(uint32_t, const uint8_t*) { return {1, NO_RESULT}; }
Effect SetEffect(uint32_t, const uint8_t*) { return {2, VM_TYPE_INT}; }
Effect PopNullEffect(uint32_t w, const uint8_t*)
{
    const int32_t type = VM_Type1(w);
    return {type <= VM_TYPE_STRING && SlotSize(type) > 0 ? 1u : 0u, NO_RESULT};
}

Effect NegEffect(uint32_t w, const uint8_t*) { return UnaryEffect(w, true); }
Effect NotEffect(uint32_t w, const uint8_t*) { return UnaryEffect(w, false); }

// ---- Handlers -------------------------------------------------------------------------

using Handler = bool (*)(VMState* s, uint32_t w, const uint8_t* operand);

bool HDup(VMState* s, uint32_t w, const uint8_t*) { return DoDup(s, w); }
bool HConv(VMState* s, uint32_t w, const uint8_t*) { return DoConv(s, w); }
bool HBinary(VMState* s, uint32_t w, const uint8_t*) { return Binary(s, w); }
bool HNeg(VMState* s, uint32_t w, const uint8_t*) { return Unary(s, w, true); }
bool HNot(VMState* s, uint32_t w, const uint8_t*) { return Unary(s, w, false); }
bool HSet(VMState* s, uint32_t w, const uint8_t*) { return DoSet(s, w); }
bool HBranch(VMState* s, uint32_t w, const uint8_t*) { return DoBranch(s, w); }
bool HPushEnv(VMState* s, uint32_t w, const uint8_t*) { return DoPushEnv(s, w); }
bool HPopEnv(VMState* s, uint32_t w, const uint8_t*) { return DoPopEnv(s, w); }
bool HReturn(VMState* s, uint32_t w, const uint8_t*) { return DoReturn(s, w); }
bool HExit(VMState* s, uint32_t w, const uint8_t*) { return DoExit(s, w); }
bool HPopNull(VMState* s, uint32_t w, const uint8_t*) { return DoPopNull(s, w); }
bool HBreak(VMState* s, uint32_t w, const uint8_t*) { return DoBreak(s, w); }
constexpr Handler HPush = DoPush;
constexpr Handler HPop = DoPop;
constexpr Handler HCall = DoCall;
constexpr Handler HCallBuiltin = DoCallBuiltin;
constexpr Handler HCallScript = DoCallScript;

// pop.v.v into a local named in the extra: the reference and the value go
// straight to the local slot.
bool DoPopLocal(VMState* s, uint32_t w, const uint8_t* operand)
{
    uint32_t ref;
    std::memcpy(&ref, operand, 4);
    Reference r;
    RValue value = Value_Undefined();
    if (!PopReference(s, w, ref, &r) || !PopAsValue(s, VM_TYPE_VARIABLE, &value)) return false;
    bool ok = WriteVariable(s, r, &value);
    Value_Clear(&value);
    return ok;
}

// conv.i.v: the integer on top becomes a real value.
bool DoConvIntToVar(VMState* s, uint32_t, const uint8_t*)
{
    int32_t i = 0;
    return PopBytes(s, &i, 4) && PushValue(s, Value_Real(double(i)));
}

constexpr Handler HPopLocal = DoPopLocal;
constexpr Handler HConvIntToVar = DoConvIntToVar;

// The 32-entry table, by the low five bits of an instruction word: its
// handler, and what the instruction takes and leaves when an error it
// reported is settled after it. No effect for dup, the branches, popenv, ret
// and exit: they report no error of their own (only the stack's misuse,
// which stops the run), so they are never settled.
struct TableEntry {
    Handler run;
    Effect (*effect)(uint32_t w, const uint8_t* operand);
};
constexpr TableEntry Table[32] = {
    {HPush, PushEffect},     {HPush, PushEffect},     {HPush, PushEffect},     {HPush, PushEffect},
    {HPush, PushEffect},     {HPop, PopEffect},       {HDup, nullptr},         {HConv, ConvEffect},
    {HBinary, BinaryEffect}, {HBinary, BinaryEffect}, {HBinary, BinaryEffect}, {HBinary, BinaryEffect},
    {HBinary, BinaryEffect}, {HBinary, BinaryEffect}, {HBinary, BinaryEffect}, {HBinary, BinaryEffect},
    {HBinary, BinaryEffect}, {HNeg, NegEffect},       {HNot, NotEffect},       {HBinary, BinaryEffect},
    {HBinary, BinaryEffect}, {HSet, SetEffect},       {HBranch, nullptr},      {HBranch, nullptr},
    {HBranch, nullptr},      {HCall, CallEffect},
    // A with over global or local goes on over the instances it runs in (see DoPushEnv).
    {HPushEnv, TargetEffect}, {HPopEnv, nullptr}, {HReturn, nullptr}, {HExit, nullptr},
    // 30 and 31: a discard (a break word is taken apart)
    {HPopNull, PopNullEffect}, {HPopNull, PopNullEffect},
};

// The handler of the 32-entry table for an instruction word.
Handler TableHandler(uint32_t w) { return w >= 0xFF000000u ? HBreak : Table[VM_HandlerIndex(w)].run; }

// What the instruction of a word takes and leaves (a break word is the
// break); false where it is never settled.
bool EffectOfWord(uint32_t w, const uint8_t* operand, Effect* e)
{
    if (w >= 0xFF000000u) {
        *e = NoEffect(w, operand);  // the array-index check leaves the index where it is
        return true;
    }
    const auto effect = Table[VM_HandlerIndex(w)].effect;
    if (!effect) return false;
    *e = effect(w, operand);
    return true;
}

// After a handler that failed: when it reported an instruction's error
// (Fail), the instruction leaves what its success would (Settle), from the
// slots the stack held before it ran.
__attribute__((noinline)) bool SettleWord(VMState* s, size_t before, uint32_t w, const uint8_t* operand)
{
    Effect e;
    if (!s->settle || !EffectOfWord(w, operand, &e)) return false;
    return Settle(s, before, e);
}

// Runs one instruction through its handler; an error it reported is settled
// after it (SettleWord), so the handlers themselves carry no such step.
inline bool RunHandler(VMState* s, Handler h, uint32_t w, const uint8_t* operand)
{
    const size_t before = s->tags.size();
    if (h(s, w, operand)) [[likely]]
        return true;
    return SettleWord(s, before, w, operand);
}

bool Execute(VMState* s, uint32_t w, const uint8_t* operand) { return RunHandler(s, TableHandler(w), w, operand); }

// ---- Run loops ------------------------------------------------------------------------

// The stack-overflow guard: a box naming the running function, then the run
// ends as a normal end does.
bool StackOverflow(VMState* s)
{
    if (!s->overflowed && VM_Hooks.messageBox) VM_Hooks.messageBox("Stack overflow...", s->name);
    s->overflowed = true;
    return false;
}

bool RunGoesOn(const VMState* s) { return !s->stopped && !s->overflowed; }

// After each instruction: an exception in flight is caught here when this run
// is its catcher (the thrown value is pushed where the catch stood, and any
// calls above it are ended); otherwise the run is left for the runs below.
bool CatchOrLeave(VMState* s)
{
    void* catcher = nullptr;
    intptr_t position = 0;
    if (Object_Hooks.pendingCatcher) catcher = Object_Hooks.pendingCatcher(&position);
    if (catcher != s || !Object_Hooks.takePendingException) return false;
    // The position names the call the catch stood in and the slots on the
    // stack then (slots, not bytes: a call's values may have moved to a
    // block of their own since).
    const size_t depth = size_t(uint64_t(position) >> 32), slots = size_t(uint64_t(position) & 0xFFFFFFFFu);
    while (s->frames.size() > depth) VM_ReturnFromFrame(s);
    DropSlotsAbove(s, std::clamp(slots, s->floorSlots, s->tags.size()));
    RValue thrown = Value_Undefined();
    Object_Hooks.takePendingException(&thrown);
    return PushValue(s, thrown);
}

// The number of the instruction at the program counter (the end's number at
// the end).
int32_t InstructionAt(const VMState* s)
{
    return s->pc >= s->buffer->length ? s->buffer->instructionCount : s->buffer->instructionAt[s->pc / 4];
}

// One instruction of the prepared loop: the handler comes from the buffer's
// table, never from decoding the word (a break word a breakpoint left is
// the one exception).
inline void StepFast(VMState* s)
{
    const VMBuffer* buffer = s->buffer;
    const uint8_t* code = reinterpret_cast<const uint8_t*>(buffer->words);
    const int32_t number = s->instruction;
    s->current = s->pc;
    uint32_t w;
    std::memcpy(&w, code + s->pc, 4);
    s->pc += VM_InstructionSize(w);
    const int32_t next = s->pc;
    Handler h = w >= 0xFF000000u ? HBreak : reinterpret_cast<Handler>(buffer->handlers[number]);
    RunHandler(s, h, w, code + s->current + 4);
    s->instruction = s->pc == next && s->buffer == buffer ? number + 1 : InstructionAt(s);
}

// The debug loop's checks before an instruction: the debugger's poll, and
// step mode, which stops by turning the word into a breakpoint hit.
uint32_t DebugChecks(VMState* s, uint32_t w)
{
    VMHooks::Debugger& d = VM_Hooks.debugger;
    if (++debugInstructionCount > DEBUG_POLL_INSTRUCTIONS) {
        debugInstructionCount = 0;
        if (d.microsSinceUpdate && d.frameUpdate && d.microsSinceUpdate() > DEBUG_POLL_MICROS) d.frameUpdate();
    }
    bool stop = d.stopRequested;
    if (!stop && d.stepKind >= 0) {
        const void* source = nullptr;
        int32_t line = 0;
        if (d.sourceLine && d.sourceLine(s->buffer, s->current, &source, &line) &&
            !(source == d.stepSource && line == d.stepLine)) {
            const int32_t depth = int32_t(s->frames.size());
            switch (d.stepKind) {
            case 0: stop = true; break;
            case 1: stop = depth <= d.stepDepth; break;
            case 2: stop = depth <= d.stepDepth && source != d.stepSource; break;
            default: break;
            }
        }
    }
    if (!stop) return w;
    d.stepKind = -1;
    d.stopRequested = false;
    return 0xFF0F0000u;  // a break whose extra is 0: a breakpoint hit
}

// One instruction of the debug loop: every word decoded through the 32-entry
// table, so that armed breakpoints, which overwrite code words, take effect.
void StepDebug(VMState* s)
{
    const uint8_t* code = reinterpret_cast<const uint8_t*>(s->buffer->words);
    s->current = s->pc;
    uint32_t w;
    std::memcpy(&w, code + s->pc, 4);
    s->pc += VM_InstructionSize(w);
    if (VM_Hooks.debugger.connected && VM_Hooks.debugger.connected()) w = DebugChecks(s, w);
    Execute(s, w, code + s->current + 4);
    s->instruction = InstructionAt(s);
}

bool DebugLoopWanted()
{
    return breakpointsArmed || (VM_Hooks.debugger.connected && VM_Hooks.debugger.connected());
}

// Runs until the run's own code ends. A call whose code ends without ret
// returns a real 0. An exception this run does not catch leaves it.
void RunLoop(VMState* s)
{
    const bool debug = DebugLoopWanted();
    while (RunGoesOn(s)) {
        if (s->pc >= s->buffer->length) {
            if (s->frames.empty()) break;
            VM_ReturnFromFrame(s);
            PushValue(s, Value_Real(0.0));
            continue;
        }
        if (debug) StepDebug(s);
        else StepFast(s);
        if (ExceptionPending() && !CatchOrLeave(s)) break;
    }
}

void VM_RunFast(VMState* s) { RunLoop(s); }

}  // namespace

void VM_PrepareHandlers(VMBuffer* buffer)
{
    const uint8_t* code = reinterpret_cast<const uint8_t*>(buffer->words);
    int32_t number = 0;
    for (int32_t at = 0; at < buffer->length && number < buffer->instructionCount; ++number) {
        uint32_t w;
        std::memcpy(&w, code + at, 4);
        const bool hasOperand = (w & VM_OPERAND_FOLLOWS) != 0;
        int32_t operand = 0;
        if (hasOperand && at + 8 <= buffer->length) std::memcpy(&operand, code + at + 4, 4);
        Handler h = TableHandler(w);
        if (h == HPop && VM_Type1(w) == VM_TYPE_VARIABLE && VM_Type2(w) == VM_TYPE_VARIABLE && VM_Extra(w) == -7 &&
            hasOperand && (uint32_t(operand) & VM_REF_INSTANCE_IN_EXTRA))
            h = HPopLocal;
        else if (h == HConv && VM_Variant(w) == 0 && ((w >> 16) & 0xFF) == 0x52)
            h = HConvIntToVar;
        else if (h == HCall && VM_Type1(w) == VM_TYPE_INT && hasOperand)
            h = operand < 0 ? HCall : operand < 100000 ? HCallBuiltin : (operand > 500000 || operand == 499999) ? HCall : HCallScript;
        buffer->handlers[number] = reinterpret_cast<void*>(h);
        at += 4 + (hasOperand ? VM_OperandSize(VM_Type1(w)) : 0);
    }
}

namespace {

// The mend of TakeBranch, for a run started (through a built-in that runs
// code) from one an error let go on: it goes on as that one does, within the
// same bounds, and one past the depth bound does not start (false), nor does
// one the built-in starts after the bounds ended the runs in progress. The
// oldest run starts the count of jumps back afresh, unless a fatal error has
// already stopped the game. (Out of line: the run loop the run's start is
// inlined with keeps its registers.)
__attribute__((noinline)) bool GoesOnAsItsStarterDoes(VMState* s)
{
    if (!currentRun) {
        if (!ErrorQuitting) goOnPasses = 0;
        return true;
    }
    if (!currentRun->wentOn) return true;
    if (currentRun->stopped) return false;
    if (CallsInProgress(currentRun) >= size_t(goOnBounds.depth) || GoOnBytesPassed()) {
        EndRunsGoingOn(currentRun);
        return false;
    }
    s->wentOn = true;
    return true;
}

// Runs code from its first instruction as a new run (stacked over any run in
// progress) and gives the run's result: the value left on top of its stack;
// a run that leaves its stack empty leaves the result as the caller gave it.
void RunCode(const VMBuffer* buffer, const char* name, CInstance* self, CInstance* other, RValue* result,
             int32_t argumentCount, const RValue* arguments)
{
    VMState s{};
    s.buffer = buffer;
    s.name = name ? name : "<bytecode>";
    s.self = self;
    s.other = other;
    if (nestedRuns >= MAX_NESTED_RUNS) {
        StackOverflow(&s);  // ends as a run with an empty stack: the result stays
        // For runs an error let go on, this guard is the depth bound of
        // TakeBranch's mend (they meet it first): a recursion through a
        // built-in whose end hangs on what failed, or a loop over one, would
        // meet it again and again.
        if (currentRun && currentRun->wentOn) EndRunsGoingOn(currentRun);
        return;
    }
    if (!GoesOnAsItsStarterDoes(&s)) return;  // the result stays as the caller gave it
    ++nestedRuns;
    s.older = currentRun;
    if (currentRun) currentRun->newer = &s;
    currentRun = &s;
    if (ScriptTraceEnabled) RunnerConsole->Print("script = %s\n", s.name);
    Claim(BlockBytes(STACK_START));
    s.stack = static_cast<uint8_t*>(Mem_Alloc(STACK_START));
    s.capacity = STACK_START;
    RValue* savedArguments = VM_Hooks.arguments ? *VM_Hooks.arguments : nullptr;
    int32_t savedArgumentCount = VM_Hooks.argumentCount ? *VM_Hooks.argumentCount : 0;
    Claim(ValuesBytes(argumentCount));
    RValue* copies = argumentCount > 0 ? static_cast<RValue*>(Mem_Alloc(sizeof(RValue) * size_t(argumentCount))) : nullptr;
    for (int32_t i = 0; i < argumentCount; ++i) {
        copies[i] = Value_Undefined();
        Value_Assign(&copies[i], &arguments[i]);
    }
    MakeLocalsAndArguments(&s, buffer->localCount, argumentCount, copies);

    VM_RunFast(&s);
    if (ExceptionPending() && !s.older) {
        // No run below catches it: the exception ends the run as an error.
        std::string text = Object_Hooks.pendingExceptionText();
        if (Object_Hooks.clearPendingException) Object_Hooks.clearPendingException();
        Halt(&s, "Unhandled exception %s", text.c_str());
    }

    // The value on top of the whole stack is the run's result, also where an
    // error or an exception left calls open; those calls end here.
    const bool answers = !s.tags.empty();
    RValue end = answers ? TopSlotValue(&s) : Value_Undefined();
    while (!s.frames.empty()) VM_ReturnFromFrame(&s);
    EndWiths(&s);
    if (result && answers) {
        Value_Clear(result);
        *result = end;
    } else {
        Value_Clear(&end);
    }
    DropSlotsAbove(&s, 0);
    FreeLocalsAndArguments(&s);
    if (VM_Hooks.arguments) *VM_Hooks.arguments = savedArguments;
    if (VM_Hooks.argumentCount) *VM_Hooks.argumentCount = savedArgumentCount;
    Mem_Free(s.stack);
    Release(BlockBytes(s.capacity));
    if (s.spareBlock) {
        Mem_Free(s.spareBlock);
        Release(BlockBytes(STACK_BLOCK));
    }
    s.tags.Free();
    s.frames.Free();
    s.withs.Free();
    s.blocksBelow.Free();
    currentRun = s.older;
    if (currentRun) currentRun->newer = nullptr;
    --nestedRuns;
}

}  // namespace

void VM_ExecuteCode(const VMBuffer* buffer, const char* name, CInstance* self, CInstance* other, RValue* result,
                    int32_t argumentCount, const RValue* arguments)
{
    if (!buffer) return;
    VM_SetStopFunction(Stop);
    VM_SetGoOnFunction(MarkRunsWentOn);
    RunCode(buffer, name, self, other, result, argumentCount, arguments);
}

size_t VM_SetMemoryBound(size_t bytes)
{
    const size_t previous = runBound;
    runBound = bytes;
    return previous;
}

size_t VM_HeldBytes() { return runBytes; }

VMGoOnBounds VM_SetGoOnBounds(VMGoOnBounds bounds)
{
    const VMGoOnBounds previous = goOnBounds;
    goOnBounds = bounds;
    goOnPasses = 0;
    return previous;
}

VMState* VM_CurrentState() { return currentRun; }

intptr_t VM_StackPosition(const VMState* state)
{
    return state ? intptr_t(uint64_t(state->frames.size()) << 32 | uint64_t(state->tags.size())) : 0;
}

int32_t VM_RunDepth()
{
    int32_t n = 0;
    for (const VMState* s = currentRun; s; s = s->older) n += 1 + int32_t(s->frames.size());
    return n;
}

bool VM_GetRun(int32_t depth, VMRunInfo* out)
{
    if (depth < 0) return false;
    for (const VMState* s = currentRun; s; s = s->older) {
        if (depth == 0) {
            *out = {s->buffer, s->name, s->current, s->pc, s->self, s->other,
                    s->locals, s->localCount, s->arguments, s->argumentCount};
            return true;
        }
        --depth;
        const int32_t frames = int32_t(s->frames.size());
        if (depth < frames) {
            // Frame k keeps the function that called the one above it.
            const VMFrame& f = s->frames[size_t(frames - 1 - depth)];
            *out = {f.buffer, f.name, f.current, f.pc, f.self, f.other, f.locals, f.localCount, f.arguments, f.argumentCount};
            return true;
        }
        depth -= frames;
    }
    return false;
}
