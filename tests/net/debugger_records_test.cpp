// The debugger's reply records: slices of the containers (their headers and
// limits), values by kind, the instance record, the whole state without a
// bytecode run, and edits of single entries.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "engine/graphics/draw_primitives.h"
#include "engine/net/debugger_records.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/services/buffer.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_table.h"
#include "engine/world/interpreter_services.h"
#include "tests/support/instance_world.h"

namespace {

// Reads the reply back word by word.
struct Reply {
    Buffer buffer{64, BUFFER_GROW, 1};
    int32_t at = 0;

    uint32_t U32()
    {
        uint32_t v = 0;
        EXPECT_LE(at + 4, buffer.position);
        if (at + 4 <= buffer.position) std::memcpy(&v, buffer.data + at, 4);
        at += 4;
        return v;
    }
    uint64_t U64()
    {
        const uint64_t low = U32();
        return low | (uint64_t(U32()) << 32);
    }
    double F64() { return std::bit_cast<double>(U64()); }
    int32_t Size() const { return buffer.position; }  // the bytes written
};

int32_t NewList(int32_t items)
{
    const int32_t id = DsList_NewIndex();
    DS_Lists.slots[id] = new CDS_List();
    for (int32_t i = 0; i < items; ++i) {
        RValue v = Value_Real(i);
        DS_Lists.slots[id]->Add(&v);
    }
    return id;
}

template <class T>
void Free(DsSlotTable<T>& table, int32_t id)
{
    delete table.slots[id];
    table.slots[id] = nullptr;
}

}  // namespace

TEST(DebuggerRecordsTest, ListSlicesSendAtMostFiftyItems)
{
    const int32_t list = NewList(120);
    const struct {
        int32_t start;
        uint32_t sent;
        double first;
    } cases[] = {{100, 20, 100}, {0, 50, 0}, {-1, 0, 0}, {119, 1, 119}, {200, 0, 0}};
    for (const auto& c : cases) {
        Reply r;
        VM_DebugWriteListSlice(&r.buffer, list, c.start);
        EXPECT_EQ(r.U32(), 120u) << c.start;
        EXPECT_EQ(r.U32(), c.sent) << c.start;
        if (c.sent > 0) {
            EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
            EXPECT_EQ(r.F64(), c.first);
        }
        EXPECT_EQ(r.Size(), int32_t(8 + c.sent * 12)) << c.start;
    }
    // A short list is sent whole when no start is given.
    const int32_t small = NewList(3);
    Reply r;
    VM_DebugWriteListSlice(&r.buffer, small, -1);
    EXPECT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U32(), 3u);
    Reply missing;
    VM_DebugWriteListSlice(&missing.buffer, 999, 0);
    EXPECT_EQ(missing.U32(), DEBUG_NO_CONTAINER);
    EXPECT_EQ(missing.Size(), 4);
    Free(DS_Lists, list);
    Free(DS_Lists, small);
}

TEST(DebuggerRecordsTest, GridRegionsGoColumnByColumn)
{
    const int32_t grid = DsGrid_NewIndex(30, 20);
    RValue marker = Value_Real(7);
    DS_Grids.slots[grid]->SetCell(4, 19, &marker);
    Reply whole;
    VM_DebugWriteGridSlice(&whole.buffer, grid, -1);  // 600 cells: too many to send unasked
    EXPECT_EQ(whole.U32(), 30u);
    EXPECT_EQ(whole.U32(), 20u);
    EXPECT_EQ(whole.U32(), 0u);
    EXPECT_EQ(whole.Size(), 12);
    Reply column;
    VM_DebugWriteGridSlice(&column.buffer, grid, 4);
    column.U32();
    column.U32();
    EXPECT_EQ(column.U32(), 1u);
    EXPECT_EQ(column.Size(), 12 + 20 * 12);
    column.at = 12 + 19 * 12 + 4;
    EXPECT_EQ(column.F64(), 7.0);
    Reply past;  // a column beyond the grid sends none rather than reading outside it
    VM_DebugWriteGridSlice(&past.buffer, grid, 30);
    past.at = 8;
    EXPECT_EQ(past.U32(), 0u);
    EXPECT_EQ(past.Size(), 12);
    Free(DS_Grids, grid);
}

TEST(DebuggerRecordsTest, ValuesByKind)
{
    struct Case {
        RValue value;
        uint32_t kind;
        int32_t bytes;
    };
    const Case cases[] = {
        {Value_Int64(-2), VALUE_INT64, 12},
        {Value_Unset(), 0x00FFFFFFu, 4},
        {Value_Int32(-9), VALUE_INT32, 8},
        {Value_Bool(true), VALUE_BOOL, 12},
        {Value_Undefined(), VALUE_UNDEFINED, 4},
    };
    for (const Case& c : cases) {
        Reply r;
        DebugValue_Write(&r.buffer, &c.value);
        EXPECT_EQ(r.U32(), c.kind);
        EXPECT_EQ(r.Size(), c.bytes) << c.kind;
    }
    Reply r;
    const RValue big = Value_Int64(-2);
    DebugValue_Write(&r.buffer, &big);
    r.U32();
    EXPECT_EQ(r.U64(), uint64_t(-2));
}

TEST(DebuggerRecordsTest, StateWithoutABytecodeRunAndInstanceRecords)
{
    InstanceWorld world;
    const int32_t object = world.AddObject();
    CInstance* a = world.Create(object, 10, 20);
    world.Create(object, 30, 40);

    Reply state;
    VM_DebugWriteState(&state.buffer, DEBUG_WANT_INSTANCES);
    EXPECT_EQ(state.U64(), ~uint64_t(0));  // not running bytecode
    EXPECT_EQ(state.U32(), 0u);             // globals not asked for: count 0
    state.at += 4 + 1;                      // the output text: an empty string
    for (int i = 0; i < 6; ++i) state.U32();  // container counts
    EXPECT_EQ(state.U32(), 2u);              // the room's instances: id and object each
    const uint32_t first = state.U32();
    EXPECT_EQ(state.U32(), uint32_t(object));
    const uint32_t second = state.U32();
    EXPECT_EQ(state.U32(), uint32_t(object));
    EXPECT_TRUE(first == uint32_t(a->id) || second == uint32_t(a->id));

    // Without a physics body the 18 physics fields are zeros: the record keeps its length.
    Reply record;
    VM_DebugWriteInstance(&record.buffer, a);
    EXPECT_EQ(record.U32(), uint32_t(a->id));
    EXPECT_EQ(record.U32(), uint32_t(object));
    float x = 0;
    std::memcpy(&x, record.buffer.data + 8, 4);
    EXPECT_EQ(x, 10.0f);
    constexpr int32_t fieldBytes = 4 * (2 + 11 + 1 + 2 + 1 + 1 + 1 + 3 + 12 + 1 + 2 + 1 + 3 + 2 + 1 + 1 + 1 + 1 + 1 +
                                        4 + 4 + 18 + 5);
    EXPECT_EQ(record.Size(), fieldBytes + 4);  // then the variables record, empty
    for (int32_t i = 0; i < 18; ++i) {
        record.at = fieldBytes - 4 * (18 + 5) + 4 * i;
        EXPECT_EQ(record.U32(), 0u);
    }
}

TEST(DebuggerRecordsTest, GraphicsRecordGivesTheDrawColourInTheEnginesOrder)
{
    const uint32_t savedWord = DrawColourWord, savedAlpha = DrawAlphaByte;
    DrawColourWord = 0x800000FFu;  // the drawing state's word: alpha 0x80, blue
    DrawAlphaByte = 0x80;
    Reply r;
    VM_DebugWriteGraphicsState(&r.buffer, true);
    EXPECT_EQ(r.U32(), 38u);
    r.at += 35 * 4;  // the render states
    EXPECT_EQ(r.U32(), 0x80FF0000u);  // blue in the high byte of the colour, alpha on top
    EXPECT_EQ(r.U32(), 0x80u);
    Reply none;
    VM_DebugWriteGraphicsState(&none.buffer, false);
    EXPECT_EQ(none.U32(), 0u);
    EXPECT_EQ(none.Size(), 4);
    DrawColourWord = savedWord;
    DrawAlphaByte = savedAlpha;
}

TEST(DebuggerRecordsTest, EditsReplaceOneEntry)
{
    const int32_t list = NewList(3);
    const int32_t stack = DsStack_NewIndex();
    for (int i = 0; i < 3; ++i) {
        RValue v = Value_Real(i);
        DS_Stacks.slots[stack]->Push(&v);
    }
    const int32_t grid = DsGrid_NewIndex(2, 2);
    const RValue nine = Value_Real(9);
    EXPECT_TRUE(VM_DebugSetListItem(list, 1, &nine));
    EXPECT_EQ(DS_Lists.slots[list]->Get(1)->real, 9.0);
    EXPECT_TRUE(VM_DebugSetStackItem(stack, 0, &nine));  // counted from the top
    EXPECT_EQ(DS_Stacks.slots[stack]->Top()->real, 9.0);
    EXPECT_TRUE(VM_DebugSetGridCell(grid, 1, 1, &nine));
    EXPECT_EQ(DS_Grids.slots[grid]->Cell(1, 1)->real, 9.0);
    EXPECT_FALSE(VM_DebugSetListItem(list, 3, &nine));
    EXPECT_FALSE(VM_DebugSetStackItem(stack, -1, &nine));
    EXPECT_FALSE(VM_DebugSetGridCell(grid, 2, 0, &nine));
    EXPECT_FALSE(VM_DebugSetQueueItem(999, 0, &nine));
    EXPECT_FALSE(VM_DebugSetMapItem(-1, 0, &nine));
    Free(DS_Lists, list);
    Free(DS_Stacks, stack);
    Free(DS_Grids, grid);
}

namespace {

Buffer* probeReply = nullptr;

// Called from bytecode: the debugger's view of the run that called it.
void F_Probe(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    VM_DebugWriteState(probeReply, DEBUG_WANT_LOCALS | DEBUG_WANT_SELF | DEBUG_WANT_FRAMES);
    result = Value_Real(0.0);
}

uint32_t Word(uint32_t opcode, int32_t t1, int32_t t2, int32_t low16)
{
    return opcode << 24 | uint32_t(t2) << 20 | uint32_t(t1) << 16 | (uint32_t(low16) & 0xFFFF);
}

}  // namespace

TEST(DebuggerRecordsTest, StateOfARunningProgramShowsItsPositionLocalsAndSelf)
{
    InstanceWorld world;
    CInstance* self = world.Create(world.AddObject(), 5, 6);
    World_InstallInterpreterHooks();
    Code_Function_FreeTable();
    const int32_t probe = Code_Function_Register("probe", F_Probe, 0, 0) - 1;
    constexpr uint32_t local0 = 100000 | VM_REF_INSTANCE_IN_EXTRA | VM_REF_NO_INDEX;
    double seven = 7.0;
    uint32_t half[2];
    std::memcpy(half, &seven, 8);
    const std::vector<uint32_t> words = {
        Word(VM_OP_PUSH, VM_TYPE_DOUBLE, 0, 0), half[0], half[1],        // 0: push.d 7
        Word(VM_OP_POP, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE, -7), local0,  // 12: pop.v.d local 0
        Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(probe),           // 20: call.i probe(0)
        Word(VM_OP_RET, VM_TYPE_VARIABLE, 0, 0),                        // 28: ret.v
    };
    char message[256] = "";
    VMBuffer* code = VMBuffer_Create(reinterpret_cast<const uint8_t*>(words.data()), int32_t(words.size() * 4), 1, 0,
                                     message, sizeof message);
    ASSERT_NE(code, nullptr) << message;
    Reply r;
    probeReply = &r.buffer;
    RValue result = Value_Undefined();
    VM_ExecuteCode(code, "kwl_Script_probe", self, nullptr, &result, 0, nullptr);
    Value_Clear(&result);
    probeReply = nullptr;

    EXPECT_EQ(r.U64(), uint64_t(reinterpret_cast<uintptr_t>(code->words)));
    EXPECT_EQ(r.U32(), 20u);  // the call being executed
    EXPECT_EQ(r.U32(), uint32_t(self->id));
    EXPECT_EQ(r.U32(), 0u);  // no other
    EXPECT_EQ(r.U32(), 1u);  // one local set
    EXPECT_EQ(r.U32(), 200000u);
    EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
    EXPECT_EQ(r.F64(), 7.0);
    EXPECT_EQ(r.U32(), 1u);  // then self's record
    EXPECT_EQ(r.U32(), uint32_t(self->id));
    VMRunInfo none;
    EXPECT_FALSE(VM_GetRun(0, &none));  // the run is over
    VMBuffer_Free(code);
    Code_Function_FreeTable();
}
