// Hand-assembled bytecode run by the interpreter over a room of instances:
// arithmetic, variables, calls, branches and with; the errors for bad
// instructions and stack misuse; and the instruction listing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/base/launch_switches.h"
#include "engine/base/out_of_memory.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/runtime_hooks.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/runtime/object_hooks.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/variable_table.h"
#include "engine/scriptobj/script_object.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/messages.h"
#include "engine/services/ds_builtins.h"
#include "engine/world/error_display.h"
#include "engine/world/instance.h"
#include "engine/world/interpreter_services.h"
#include "engine/world/script.h"
#include "engine/world/variable_access.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/code.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/variable_names.h"
#include "tests/support/address_space.h"
#include "tests/support/error_capture.h"
#include "tests/support/fresh_globals.h"
#include "tests/support/instance_world.h"
#include "tests/support/kept_values.h"
#include "tests/support/text_console.h"

namespace {

constexpr int32_t LOCAL_SUM = 100000;
constexpr int32_t LOCAL_I = 100001;
constexpr VariableId X = 100003;  // an instance variable (user slot 3)

// A little assembler: words in order, with labels for branch targets.
struct Assembler {
    std::vector<uint32_t> words;

    int32_t Here() const { return int32_t(words.size()); }
    static uint32_t Word(uint32_t opcode, int32_t t1, int32_t t2, int32_t low16)
    {
        return opcode << 24 | uint32_t(t2) << 20 | uint32_t(t1) << 16 | (uint32_t(low16) & 0xFFFF);
    }
    void Emit(uint32_t w) { words.push_back(w); }
    void PushDouble(double d)
    {
        Emit(Word(VM_OP_PUSH, VM_TYPE_DOUBLE, 0, 0));
        uint32_t half[2];
        std::memcpy(half, &d, 8);
        Emit(half[0]);
        Emit(half[1]);
    }
    void PushInt(int16_t v) { Emit(Word(VM_OP_PUSHI, VM_TYPE_INT, 0, v)); }
    static uint32_t Ref(int32_t id) { return uint32_t(id) | VM_REF_INSTANCE_IN_EXTRA | VM_REF_NO_INDEX; }
    // push.v of a variable of a target (-7 local, -1 self ...).
    void PushVar(int32_t target, int32_t id)
    {
        Emit(Word(VM_OP_PUSH, VM_TYPE_VARIABLE, 0, target));
        Emit(Ref(id));
    }
    // pop.v.<type> into a variable.
    void PopVar(int32_t target, int32_t id, int32_t valueType)
    {
        Emit(Word(VM_OP_POP, VM_TYPE_VARIABLE, valueType, target));
        Emit(Ref(id));
    }
    void Op(uint32_t opcode, int32_t rightType, int32_t leftType) { Emit(Word(opcode, rightType, leftType, 0)); }
    void Set(int32_t kind, int32_t rightType, int32_t leftType) { Emit(Word(VM_OP_SET, rightType, leftType, kind << 8)); }
    // A branch to a word position (patched later when not known yet).
    int32_t Branch(uint32_t opcode, int32_t target = 0)
    {
        int32_t at = Here();
        Emit(opcode << 24 | (uint32_t(target - at) & 0x7FFFFF));
        return at;
    }
    void Patch(int32_t at, int32_t target)
    {
        words[size_t(at)] = (words[size_t(at)] & 0xFF800000u) | (uint32_t(target - at) & 0x7FFFFF);
    }
    void Call(int32_t function, int16_t count)
    {
        Emit(Word(VM_OP_CALL, VM_TYPE_INT, 0, count));
        Emit(uint32_t(function));
    }
    void Ret(int32_t type) { Emit(Word(VM_OP_RET, type, 0, 0)); }

    VMBuffer* Build(int32_t locals, std::string* message = nullptr) const
    {
        char text[256] = "";
        VMBuffer* b = VMBuffer_Create(reinterpret_cast<const uint8_t*>(words.data()), int32_t(words.size() * 4),
                                      locals, 0, text, sizeof text);
        if (message) *message = text;
        return b;
    }
};

std::vector<uint32_t> PushReal(double d)
{
    Assembler a;
    a.PushDouble(d);
    return a.words;
}

struct BufferHolder {
    VMBuffer* b;
    explicit BufferHolder(VMBuffer* buffer) : b(buffer) {}
    ~BufferHolder() { VMBuffer_Free(b); }
};

// A built-in the programs call: twice its argument.
void F_Twice(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(2.0 * args[0].real);
}

// Built-ins that answer a value no script can write: unset and undefined.
void F_Unset(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Unset(); }
void F_Undefined(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Undefined(); }

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        World_InstallInterpreterHooks();
        Code_Function_FreeTable();
        twice = Code_Function_Register("twice", F_Twice, 1, 0) - 1;
        unset = Code_Function_Register("unset_value", F_Unset, 0, 0) - 1;
        undefined = Code_Function_Register("undefined_value", F_Undefined, 0, 0) - 1;
        object = world.AddObject();
        self = world.Create(object);
    }
    void TearDown() override
    {
        // Every run, however it ended (an error, an exception, exit, a break
        // out of a with statement, nested runs), gave back all it held.
        EXPECT_EQ(VM_HeldBytes(), 0u);
        Code_Function_FreeTable();
        // A run that failed leaves the flag set, and a set flag skips the
        // next test's clean-up events.
        ErrorOccurred = false;
    }

    double Real(CInstance* instance, VariableId id)
    {
        RValue v = Value_Undefined();
        EXPECT_TRUE(Variable_GetById(instance, id, ARRAY_INDEX_NONE, &v));
        double d = v.real;
        Value_Clear(&v);
        return d;
    }

    static void SetReal(std::initializer_list<CInstance*> instances, VariableId id, double value)
    {
        for (CInstance* i : instances) {
            RValue v = Value_Real(value);
            Variable_SetById(i, id, ARRAY_INDEX_NONE, &v);
        }
    }

    InstanceWorld world;
    int32_t twice = -1;
    int32_t unset = -1;
    int32_t undefined = -1;
    int32_t object = -1;
    CInstance* self = nullptr;
};

// sum := 0; i := 1; while (i <= 4) { sum += i * 2; i += 1 }; self.x := sum;
// return twice(sum) - 0.5
Assembler LoopProgram(int32_t twice)
{
    Assembler a;
    a.PushDouble(0);
    a.PopVar(-7, LOCAL_SUM, VM_TYPE_DOUBLE);
    a.PushDouble(1);
    a.PopVar(-7, LOCAL_I, VM_TYPE_DOUBLE);
    int32_t top = a.Here();
    a.PushVar(-7, LOCAL_I);
    a.PushDouble(4);
    a.Set(2, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);  // i <= 4
    int32_t exit = a.Branch(VM_OP_BF);
    a.PushVar(-7, LOCAL_SUM);
    a.PushVar(-7, LOCAL_I);
    a.PushInt(2);
    a.Op(VM_OP_MUL, VM_TYPE_INT, VM_TYPE_VARIABLE);
    a.Op(VM_OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    a.PopVar(-7, LOCAL_SUM, VM_TYPE_VARIABLE);
    a.PushVar(-7, LOCAL_I);
    a.PushDouble(1);
    a.Op(VM_OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
    a.PopVar(-7, LOCAL_I, VM_TYPE_VARIABLE);
    a.Branch(VM_OP_B, top);
    a.Patch(exit, a.Here());
    a.PushVar(-7, LOCAL_SUM);
    a.PopVar(-1, X, VM_TYPE_VARIABLE);
    a.PushVar(-1, X);
    a.Call(twice, 1);
    a.PushDouble(0.5);
    a.Op(VM_OP_SUB, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
    a.Ret(VM_TYPE_VARIABLE);
    return a;
}

TEST_F(InterpreterTest, LoopWithVariablesCallsAndBranchesComputesTheSum)
{
    BufferHolder code(LoopProgram(twice).Build(2));
    ASSERT_NE(code.b, nullptr);
    RValue result = Value_Undefined();
    ErrorCapture errors;
    VM_ExecuteCode(code.b, "loop", self, self, &result, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(Real(self, X), 20.0);  // 2 + 4 + 6 + 8
    EXPECT_EQ(Value_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.real, 39.5);
}

TEST_F(InterpreterTest, ArmedBreakpointsLeaveTheResultAsItWas)
{
    VM_ResetBreakpoints();
    BufferHolder code(LoopProgram(twice).Build(2));
    ASSERT_NE(code.b, nullptr);
    uint32_t* first = &code.b->words[0];  // push.d with its operand
    uint32_t* back = nullptr;             // the loop's jump back
    for (int32_t i = 0; i < code.b->length / 4; ++i)
        if (code.b->instructionAt[i] >= 0 && VM_Opcode(code.b->words[i]) == VM_OP_B) back = &code.b->words[i];
    ASSERT_NE(back, nullptr);
    const uint32_t original = *first;
    VM_AddBreakpoint(first);
    VM_AddBreakpoint(first);
    VM_AddBreakpoint(back);
    EXPECT_EQ(VM_BreakpointCount(), 2);
    VM_ArmBreakpoints();
    EXPECT_EQ(*first, 0xFFFF0000u);
    RValue result = Value_Undefined();
    ErrorCapture errors;
    VM_ExecuteCode(code.b, "loop", self, self, &result, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(result.real, 39.5);
    EXPECT_EQ(*first, 0xFFFF0000u) << "still armed after the run";
    VM_ClearBreakpoints();
    EXPECT_EQ(*first, original);
    EXPECT_EQ(VM_BreakpointCount(), 0);

    std::vector<uint32_t> words(300);
    for (uint32_t& w : words) VM_AddBreakpoint(&w);
    EXPECT_EQ(VM_BreakpointCount(), 255);
    VM_ResetBreakpoints();
}

// Code for self.x := target.x + amount.
void SetXTo(Assembler& p, int32_t target, double amount)
{
    p.PushVar(target, X);
    p.PushDouble(amount);
    p.Op(VM_OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
    p.PopVar(-1, X, VM_TYPE_VARIABLE);
}

TEST_F(InterpreterTest, WithVisitsEveryInstanceOfTheObjectAndRestoresSelf)
{
    CInstance* a = world.Create(object);
    CInstance* b = world.Create(object);
    int32_t otherObject = world.AddObject();
    CInstance* bystander = world.Create(otherObject);
    SetReal({self, a, b, bystander}, X, 10);
    // with (object) x += 1; then self.x += 100 (self is restored)
    Assembler p;
    p.PushInt(int16_t(object));
    int32_t enter = p.Branch(VM_OP_PUSHENV);
    int32_t body = p.Here();
    SetXTo(p, -1, 1);
    int32_t leave = p.Branch(VM_OP_POPENV, body);
    p.Patch(enter, leave);
    SetXTo(p, -2, 100);  // other is restored too
    BufferHolder code(p.Build(0));
    ASSERT_NE(code.b, nullptr);
    ErrorCapture errors;
    VM_ExecuteCode(code.b, "with", self, bystander, nullptr, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(Real(a, X), 11.0);
    EXPECT_EQ(Real(b, X), 11.0);
    EXPECT_EQ(Real(self, X), 110.0);  // bystander's 10 + 100 after its own with pass
    EXPECT_EQ(Real(bystander, X), 10.0);
}

// A break out of a with body (popenv with type byte 0xF0, which lies over
// the high bits of the offset field) is no branch: the code loads, and the
// break ends the statement after the first instance visited (of three, the
// last made), and self is restored after it.
TEST_F(InterpreterTest, ABreakOutOfAWithBodyLoadsAndEndsTheStatement)
{
    CInstance* a = world.Create(object);
    CInstance* b = world.Create(object);
    SetReal({self, a, b}, X, 10);
    // with (object) { x += 1; break; } then self.x += 100
    Assembler p;
    p.PushInt(int16_t(object));
    int32_t enter = p.Branch(VM_OP_PUSHENV);
    int32_t body = p.Here();
    SetXTo(p, -1, 1);
    p.Emit(Assembler::Word(VM_OP_POPENV, 0, 0xF, 0));  // break
    int32_t pastStatement = p.Branch(VM_OP_B);
    int32_t leave = p.Branch(VM_OP_POPENV, body);
    p.Patch(enter, leave);
    p.Patch(pastStatement, p.Here());
    SetXTo(p, -1, 100);
    std::string message;
    BufferHolder code(p.Build(0, &message));
    ASSERT_NE(code.b, nullptr) << message;
    ErrorCapture errors;
    VM_ExecuteCode(code.b, "with_break", self, self, nullptr, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(Real(b, X), 11.0);
    EXPECT_EQ(Real(a, X), 10.0);
    EXPECT_EQ(Real(self, X), 110.0);
}

TEST_F(InterpreterTest, WithVisitsTwoInstancesInCollectionOrderAndMoreFromTheLast)
{
    // with (object) { x := order; order += 1 } over 1, 2, 3 and 5 instances
    // made in order; expected: the creation index visited at each step.
    struct Case {
        int count;
        std::vector<int> visits;
    } cases[] = {{1, {0}}, {2, {0, 1}}, {3, {2, 1, 0}}, {5, {4, 3, 2, 1, 0}}};
    for (const Case& c : cases) {
        int32_t kind = world.AddObject();
        std::vector<CInstance*> made;
        for (int i = 0; i < c.count; ++i) made.push_back(world.Create(kind));
        Assembler p;
        p.PushDouble(0);
        p.PopVar(-7, LOCAL_SUM, VM_TYPE_DOUBLE);
        p.PushInt(int16_t(kind));
        int32_t enter = p.Branch(VM_OP_PUSHENV);
        int32_t body = p.Here();
        p.PushVar(-7, LOCAL_SUM);
        p.PopVar(-1, X, VM_TYPE_VARIABLE);
        p.PushVar(-7, LOCAL_SUM);
        p.PushDouble(1);
        p.Op(VM_OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
        p.PopVar(-7, LOCAL_SUM, VM_TYPE_VARIABLE);
        int32_t leave = p.Branch(VM_OP_POPENV, body);
        p.Patch(enter, leave);
        BufferHolder code(p.Build(1));
        ASSERT_NE(code.b, nullptr);
        ErrorCapture errors;
        VM_ExecuteCode(code.b, "with", self, self, nullptr, 0, nullptr);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        for (size_t step = 0; step < c.visits.size(); ++step)
            EXPECT_EQ(Real(made[size_t(c.visits[step])], X), double(step)) << c.count << " instances, step " << step;
    }
}

// A program that leaves one value of type `type` on top, and the real or
// text the run must answer with it.
struct ValueProgram {
    const char* name;
    std::vector<uint32_t> words;
    int32_t type;
    double expected;
    const char* text;  // expected string, or null
};

// Runs each program, its value converted to a variable and returned.
template <size_t N>
void RunValuePrograms(CInstance* self, const ValueProgram (&cases)[N])
{
    for (const ValueProgram& c : cases) {
        Assembler a;
        a.words = c.words;
        a.Emit(Assembler::Word(VM_OP_CONV, c.type, VM_TYPE_VARIABLE, 0));
        a.Ret(VM_TYPE_VARIABLE);
        BufferHolder code(a.Build(0));
        ASSERT_NE(code.b, nullptr) << c.name;
        RValue result = Value_Undefined();
        ErrorCapture errors;
        VM_ExecuteCode(code.b, c.name, self, self, &result, 0, nullptr);
        EXPECT_EQ(errors.Count(), 0u) << c.name << ": " << errors.Last();
        if (c.text) {
            ASSERT_EQ(Value_Kind(&result), VALUE_STRING) << c.name;
            EXPECT_STREQ(Value_StringText(&result), c.text) << c.name;
        } else {
            EXPECT_EQ(Value_ToReal(&result), c.expected) << c.name;
        }
        Value_Clear(&result);
    }
}

TEST_F(InterpreterTest, ArithmeticComparisonAndConversionTable)
{
    using Case = ValueProgram;
    auto two = [](int32_t a, int32_t b, uint32_t w) {
        return std::vector<uint32_t>{Assembler::Word(VM_OP_PUSHI, 2, 0, a), Assembler::Word(VM_OP_PUSHI, 2, 0, b), w};
    };
    auto twoReals = [](double a, double b, uint32_t w) {
        std::vector<uint32_t> words = PushReal(a);
        for (uint32_t x : PushReal(b)) words.push_back(x);
        words.push_back(w);
        return words;
    };
    const uint32_t callUndefined[] = {Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(undefined)};
    auto undefinedPair = [&](int32_t kind) {
        return std::vector<uint32_t>{callUndefined[0], callUndefined[1], callUndefined[0], callUndefined[1],
                                     Assembler::Word(VM_OP_SET, 5, 5, kind << 8)};
    };
    const Case cases[] = {
        {"div .i.i 7 / 2", two(7, 2, Assembler::Word(VM_OP_DIV, 2, 2, 0)), VM_TYPE_INT, 3, nullptr},
        {"mod .i.i -7 % 2", two(-7, 2, Assembler::Word(VM_OP_MOD, 2, 2, 0)), VM_TYPE_INT, -1, nullptr},
        {"shl .i.i 3 << 4", two(3, 4, Assembler::Word(VM_OP_SHL, 2, 2, 0)), VM_TYPE_INT, 48, nullptr},
        {"set < .i.i 2 < 3", two(2, 3, Assembler::Word(VM_OP_SET, 2, 2, 1 << 8)), VM_TYPE_BOOL, 1, nullptr},
        {"set != .i.i 2 != 2", two(2, 2, Assembler::Word(VM_OP_SET, 2, 2, 4 << 8)), VM_TYPE_BOOL, 0, nullptr},
        {"conv .i.s 42", {Assembler::Word(VM_OP_PUSHI, 2, 0, 42), Assembler::Word(VM_OP_CONV, 2, 6, 0)},
         VM_TYPE_STRING, 0, "42"},
        {"neg .i", {Assembler::Word(VM_OP_PUSHI, 2, 0, 5), Assembler::Word(VM_OP_NEG, 2, 0, 0)}, VM_TYPE_INT, -5, nullptr},
        {"not .b", {Assembler::Word(VM_OP_PUSHI, 4, 0, 0), Assembler::Word(VM_OP_NOT, 4, 0, 0)}, VM_TYPE_BOOL, 1, nullptr},
        {"dup .i then add", {Assembler::Word(VM_OP_PUSHI, 2, 0, 21), Assembler::Word(VM_OP_DUP, 2, 0, 0),
                             Assembler::Word(VM_OP_ADD, 2, 2, 0)}, VM_TYPE_INT, 42, nullptr},
        {"conv .i.v",
         {Assembler::Word(VM_OP_PUSHI, 2, 0, 3), Assembler::Word(VM_OP_CONV, 2, 5, 0)}, VM_TYPE_VARIABLE, 3, nullptr},
        {"mod .d.d -7 % 2", twoReals(-7, 2, Assembler::Word(VM_OP_MOD, 0, 0, 0)), VM_TYPE_DOUBLE, -1, nullptr},
        {"rem .d.d 7.9 / 2.2", twoReals(7.9, 2.2, Assembler::Word(VM_OP_REM, 0, 0, 0)), VM_TYPE_DOUBLE, 3, nullptr},
        {"div .d.d 1 / 0", twoReals(1, 0, Assembler::Word(VM_OP_DIV, 0, 0, 0)), VM_TYPE_DOUBLE, HUGE_VAL, nullptr},
        {"set == .d.d 0.1 + 0.2, 0.3",
         [] {
             std::vector<uint32_t> w = PushReal(0.1);
             for (uint32_t x : PushReal(0.2)) w.push_back(x);
             w.push_back(Assembler::Word(VM_OP_ADD, 0, 0, 0));
             for (uint32_t x : PushReal(0.3)) w.push_back(x);
             w.push_back(Assembler::Word(VM_OP_SET, 0, 0, 3 << 8));
             return w;
         }(),
         VM_TYPE_BOOL, 1, nullptr},
        // A NaN difference satisfies none of the six comparisons, "!=" included.
        {"set != .d.d NaN, 1", twoReals(NAN, 1, Assembler::Word(VM_OP_SET, 0, 0, 4 << 8)), VM_TYPE_BOOL, 0, nullptr},
        {"set == .d.d NaN, 1", twoReals(NAN, 1, Assembler::Word(VM_OP_SET, 0, 0, 3 << 8)), VM_TYPE_BOOL, 0, nullptr},
        {"set <= .d.d NaN, 1", twoReals(NAN, 1, Assembler::Word(VM_OP_SET, 0, 0, 2 << 8)), VM_TYPE_BOOL, 0, nullptr},
        // Two undefined values are equal, so "<=" and ">=" hold as "==" does;
        // undefined and a number are unequal.
        {"set <= undefined, undefined", undefinedPair(2), VM_TYPE_BOOL, 1, nullptr},
        {"set >= undefined, undefined", undefinedPair(5), VM_TYPE_BOOL, 1, nullptr},
        {"set == undefined, undefined", undefinedPair(3), VM_TYPE_BOOL, 1, nullptr},
        {"set != undefined, undefined", undefinedPair(4), VM_TYPE_BOOL, 0, nullptr},
        {"set < undefined, undefined", undefinedPair(1), VM_TYPE_BOOL, 0, nullptr},
        {"set <= undefined, 1", {callUndefined[0], callUndefined[1], Assembler::Word(VM_OP_PUSHI, 2, 0, 1),
                                 Assembler::Word(VM_OP_SET, 2, 5, 2 << 8)}, VM_TYPE_BOOL, 0, nullptr},
        {"set != undefined, 1", {callUndefined[0], callUndefined[1], Assembler::Word(VM_OP_PUSHI, 2, 0, 1),
                                 Assembler::Word(VM_OP_SET, 2, 5, 4 << 8)}, VM_TYPE_BOOL, 1, nullptr},
        {"add .v.v int32 3 + real 0.5",
         [] {
             std::vector<uint32_t> w = {Assembler::Word(VM_OP_PUSHI, 2, 0, 3), Assembler::Word(VM_OP_CONV, 2, 5, 0)};
             for (uint32_t x : PushReal(0.5)) w.push_back(x);
             w.push_back(Assembler::Word(VM_OP_CONV, 0, 5, 0));
             w.push_back(Assembler::Word(VM_OP_ADD, 5, 5, 0));
             return w;
         }(),
         VM_TYPE_VARIABLE, 3.5, nullptr},
        // A real converts to an int as the runtime converts it: outside the
        // 32-bit range, or NaN, it is the most negative int; a 64-bit integer
        // keeps its low 32 bits.
        {"conv .d.i 3e9", [] { auto w = PushReal(3e9); w.push_back(Assembler::Word(VM_OP_CONV, 0, 2, 0)); return w; }(),
         VM_TYPE_INT, -2147483648.0, nullptr},
        {"conv .d.i -3e9", [] { auto w = PushReal(-3e9); w.push_back(Assembler::Word(VM_OP_CONV, 0, 2, 0)); return w; }(),
         VM_TYPE_INT, -2147483648.0, nullptr},
        {"conv .d.i NaN", [] { auto w = PushReal(NAN); w.push_back(Assembler::Word(VM_OP_CONV, 0, 2, 0)); return w; }(),
         VM_TYPE_INT, -2147483648.0, nullptr},
        {"conv .d.i -7.9", [] { auto w = PushReal(-7.9); w.push_back(Assembler::Word(VM_OP_CONV, 0, 2, 0)); return w; }(),
         VM_TYPE_INT, -7, nullptr},
        {"conv .l.i 3000000000", {Assembler::Word(VM_OP_PUSH, VM_TYPE_LONG, 0, 0), 3000000000u, 0u,
                                  Assembler::Word(VM_OP_CONV, 3, 2, 0)},
         VM_TYPE_INT, -1294967296.0, nullptr},
        // A variable converts to a float through the float getter: a 64-bit
        // integer rounds once, 2^60 + 2^36 + 1 up to 2^60 + 2^37 (through a
        // double first it would round twice, down to 2^60).
        {"conv .v.f of an int64",
         {Assembler::Word(VM_OP_PUSH, VM_TYPE_LONG, 0, 0), 0x00000001u, 0x10000010u,
          Assembler::Word(VM_OP_CONV, 3, 5, 0), Assembler::Word(VM_OP_CONV, 5, 1, 0)},
         VM_TYPE_FLOAT, 1152921642045800448.0, nullptr},
        // The typed conversion of a 64-bit integer to a float rounds once too.
        {"conv .l.f of an int64",
         {Assembler::Word(VM_OP_PUSH, VM_TYPE_LONG, 0, 0), 0x00000001u, 0x10000010u, Assembler::Word(VM_OP_CONV, 3, 1, 0)},
         VM_TYPE_FLOAT, 1152921642045800448.0, nullptr},
        // A byte outside the named ones runs as the instruction of its low
        // five bits: 0x04 is push.i, 0x16 b, 0x17 bt, 0x1F popz.
        {"0x04 pushes its extra", {Assembler::Word(0x04, 2, 0, 7)}, VM_TYPE_INT, 7, nullptr},
        {"0x16 jumps", {Assembler::Word(VM_OP_PUSHI, 2, 0, 5), 0x16000002u, Assembler::Word(VM_OP_PUSHI, 2, 0, 9)},
         VM_TYPE_INT, 5, nullptr},
        {"0x17 jumps on true",
         {Assembler::Word(VM_OP_PUSHI, 2, 0, 5), Assembler::Word(VM_OP_PUSHI, 4, 0, 1), 0x17000002u,
          Assembler::Word(VM_OP_PUSHI, 2, 0, 9)},
         VM_TYPE_INT, 5, nullptr},
        {"0x1F discards the top",
         {Assembler::Word(VM_OP_PUSHI, 2, 0, 5), Assembler::Word(VM_OP_PUSHI, 2, 0, 9), Assembler::Word(0x1F, 2, 0, 0)},
         VM_TYPE_INT, 5, nullptr},
    };
    RunValuePrograms(self, cases);
}

// A built-in that answers one of a few texts, so programs can hold strings.
const char* const kTexts[] = {"ab", "cd", "a", "b", "true", "True"};
void F_Text(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Value_SetString(&result, kTexts[int(args[0].real)]);
}

// String operands of the typed families, and the two forms of dup.
TEST_F(InterpreterTest, StringOperandsAndDuplicationTable)
{
    const int32_t text = Code_Function_Register("test_text", F_Text, 1, 0) - 1;
    auto S = [text](int16_t k) {  // pushes kTexts[k] as a string slot
        return std::vector<uint32_t>{Assembler::Word(VM_OP_PUSHI, 2, 0, k), Assembler::Word(VM_OP_CONV, 2, 5, 0),
                                     Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 1), uint32_t(text),
                                     Assembler::Word(VM_OP_CONV, 5, 6, 0)};
    };
    auto join = [](std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> w;
        for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
        return w;
    };
    auto I = [](int16_t v) { return std::vector<uint32_t>{Assembler::Word(VM_OP_PUSHI, 2, 0, v)}; };
    auto W = [](uint32_t op, int32_t t1, int32_t t2, int32_t extra) {
        return std::vector<uint32_t>{Assembler::Word(op, t1, t2, extra)};
    };
    using Case = ValueProgram;
    const Case cases[] = {
        {"add .s.s ab cd", join({S(0), S(1), W(VM_OP_ADD, 6, 6, 0)}), VM_TYPE_STRING, 0, "abcd"},
        {"mul 3 below, ab on top", join({I(3), S(0), W(VM_OP_MUL, 6, 2, 0)}), VM_TYPE_STRING, 0, "ababab"},
        {"set < .s.s a b", join({S(2), S(3), W(VM_OP_SET, 6, 6, 1 << 8)}), VM_TYPE_BOOL, 1, nullptr},
        {"set == string, number", join({S(0), I(1), W(VM_OP_SET, 2, 6, 3 << 8)}), VM_TYPE_BOOL, 0, nullptr},
        {"set != string, number", join({S(0), I(1), W(VM_OP_SET, 2, 6, 4 << 8)}), VM_TYPE_BOOL, 1, nullptr},
        {"conv .s.b true", join({S(4), W(VM_OP_CONV, 6, 4, 0)}), VM_TYPE_BOOL, 1, nullptr},
        {"conv .s.b True", join({S(5), W(VM_OP_CONV, 6, 4, 0)}), VM_TYPE_BOOL, 0, nullptr},
        // [5 7] -> [5 7 5 7]; 5 + (7 + (5 - 7)) = 10
        {"dup .i extra 1", join({I(5), I(7), W(VM_OP_DUP, 2, 0, 1), W(VM_OP_SUB, 2, 2, 0), W(VM_OP_ADD, 2, 2, 0),
                                 W(VM_OP_ADD, 2, 2, 0)}),
         VM_TYPE_INT, 10, nullptr},
        // [100 20 3] -> [100 20 3 100]; 100 + (20 + (3 - 100)) = 23
        {"dup .i extra 0x8002", join({I(100), I(20), I(3), W(VM_OP_DUP, 2, 0, 0x8002), W(VM_OP_SUB, 2, 2, 0),
                                      W(VM_OP_ADD, 2, 2, 0), W(VM_OP_ADD, 2, 2, 0)}),
         VM_TYPE_INT, 23, nullptr},
    };
    RunValuePrograms(self, cases);
}

// In a death test's child: standard output goes where the test reads,
// and no box waits for a click.
void OutOfMemoryEndsTheChildVisibly()
{
    Memory_SuppressOutOfMemoryBox(true);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

// A string times a count has no length of its own beyond what a string can
// hold: a repetition past a gibibyte is whole. One longer than a string's
// 32-bit length could hold ends the program as a refused allocation does
// (the mend of that length's overflow), with the bytes it asked for.
TEST_F(InterpreterTest, AStringRepeatsToAnyLengthAStringHoldsAndPastItEndsOutOfMemory)
{
    const int32_t text = Code_Function_Register("test_text", F_Text, 1, 0) - 1;
    auto repeat = [&](int16_t k, double count) {  // count below, kTexts[k] on top
        std::vector<uint32_t> w = PushReal(count);
        for (uint32_t x : {Assembler::Word(VM_OP_PUSHI, 2, 0, k), Assembler::Word(VM_OP_CONV, 2, 5, 0),
                           Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 1), uint32_t(text),
                           Assembler::Word(VM_OP_CONV, 5, 6, 0), Assembler::Word(VM_OP_MUL, 6, 0, 0),
                           Assembler::Word(VM_OP_CONV, 6, 5, 0), Assembler::Word(VM_OP_RET, 5, 0, 0)})
            w.push_back(x);
        Assembler a;
        a.words = w;
        return a;
    };
    const struct {
        int16_t text;
        double count;
        size_t length;
    } rows[] = {
        {0, 3, 6}, {0, 0, 0}, {0, -2, 0}, {2, double((size_t(1) << 30) + 1), (size_t(1) << 30) + 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        BufferHolder code(repeat(row.text, row.count).Build(0));
        ASSERT_NE(code.b, nullptr);
        RValue result = Value_Undefined();
        ErrorCapture errors;
        VM_ExecuteCode(code.b, "repeat", self, self, &result, 0, nullptr);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        ASSERT_EQ(Value_Kind(&result), VALUE_STRING);
        EXPECT_EQ(size_t(result.str->length), row.length);
        EXPECT_EQ(std::strlen(Value_StringText(&result)), row.length);
        if (row.length > 0) {
            const char* unit = kTexts[row.text];
            EXPECT_EQ(Value_StringText(&result)[row.length - 1], unit[std::strlen(unit) - 1]);
        }
        Value_Clear(&result);
    }
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BufferHolder tooLong(repeat(0, double(size_t(1) << 30)).Build(0));  // 2^31 bytes: one past a string's length
    EXPECT_EXIT(
        {
            OutOfMemoryEndsTheChildVisibly();
            VM_ExecuteCode(tooLong.b, "repeat", self, self, nullptr, 0, nullptr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 2147483649 bytes");
    GTEST_FLAG_SET(death_test_style, style);
}

// The swap form of pop moves the top value down past the bytes its extra's
// low byte gives, then the top down by the bytes its high byte gives; strings
// of code the debugger sent are pushed from that code's own table, and a
// discard of that type leaves them.
TEST_F(InterpreterTest, SwapPopMovesTheTopAndDebuggerStringsComeFromTheirTable)
{
    const auto savedTable = VM_Hooks.debuggerCodeString;
    VM_Hooks.debuggerCodeString = [](int32_t index) -> const char* {
        return index == 1 ? "sent" : index == 2 ? "1e3" : index == 3 ? "3000000000" : nullptr;
    };
    auto I = [](int16_t v) { return Assembler::Word(VM_OP_PUSHI, 2, 0, v); };
    const uint32_t sub = Assembler::Word(VM_OP_SUB, 2, 2, 0), add = Assembler::Word(VM_OP_ADD, 2, 2, 0);
    const uint32_t pushSent = Assembler::Word(VM_OP_PUSH, VM_TYPE_DEBUG_STRING, 0, 0);
    using Case = ValueProgram;
    const Case cases[] = {
        // [10 20 30] -> [10 30 20]; 10 + (30 - 20) = 20
        {"pop.e.i extra 0x0001", {I(10), I(20), I(30), Assembler::Word(VM_OP_POP, VM_TYPE_SHORT, 2, 0x0001), sub, add},
         VM_TYPE_INT, 20, nullptr},
        // [10 30 20], then the top 4 bytes go: [10 30]; 10 - 30 = -20
        {"pop.e.i extra 0x0101", {I(10), I(20), I(30), Assembler::Word(VM_OP_POP, VM_TYPE_SHORT, 2, 0x0101), sub},
         VM_TYPE_INT, -20, nullptr},
        {"push.ds", {pushSent, 1u}, VM_TYPE_STRING, 0, "sent"},
        {"popz.ds leaves the string", {pushSent, 1u, Assembler::Word(VM_OP_POPZ, VM_TYPE_DEBUG_STRING, 0, 0)},
         VM_TYPE_STRING, 0, "sent"},
        // A pushed debugger string is a string: its numbers come from its text.
        {"conv .ds.i of 1e3", {pushSent, 2u, Assembler::Word(VM_OP_CONV, VM_TYPE_DEBUG_STRING, 2, 0)}, VM_TYPE_INT, 1,
         nullptr},
        {"conv .ds.l of 1e3", {pushSent, 2u, Assembler::Word(VM_OP_CONV, VM_TYPE_DEBUG_STRING, 3, 0)}, VM_TYPE_LONG, 1,
         nullptr},
        {"conv .ds.d of 1e3", {pushSent, 2u, Assembler::Word(VM_OP_CONV, VM_TYPE_DEBUG_STRING, 0, 0)}, VM_TYPE_DOUBLE,
         1000, nullptr},
        // A text past the 32-bit range gives the largest int, as the runtime's
        // reading of a text does, not the low 32 bits of a 64-bit reading
        // (atoi's result out of range is undefined).
        {"conv .ds.i of 3000000000", {pushSent, 3u, Assembler::Word(VM_OP_CONV, VM_TYPE_DEBUG_STRING, 2, 0)}, VM_TYPE_INT,
         2147483647, nullptr},
    };
    RunValuePrograms(self, cases);
    VM_Hooks.debuggerCodeString = savedTable;
}

TEST_F(InterpreterTest, RunTimeErrorsStopTheRunWithTheirMessage)
{
    const std::string builtinRange =
        "DoPushBuiltin :: variable index is out of range 9999 max is " + std::to_string(BuiltinVariableTable.count);
    const std::string selfGet = "Push :: Execution Error - Variable Get " + std::to_string(self->id) + ".";
    // What the erring instruction leaves on top when the run goes on (a
    // chained game): its result as a 0 of its type, or an empty string.
    enum Leaves { UNCHECKED, REAL_ZERO, EMPTY_TEXT };
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        const char* message;
        // The stack's misuse (or code that misuses it after the error): the
        // run stops even in a chained game.
        bool misuse = false;
        Leaves leaves = UNCHECKED;
    };
    const Case cases[] = {
        {"integer divide by zero",
         {Assembler::Word(VM_OP_PUSHI, 2, 0, 1), Assembler::Word(VM_OP_PUSHI, 2, 0, 0), Assembler::Word(VM_OP_DIV, 2, 2, 0)},
         "DoDiv :: Divide by zero", false, REAL_ZERO},
        {"mod by zero",
         {Assembler::Word(VM_OP_PUSHI, 2, 0, 7), Assembler::Word(VM_OP_PUSHI, 2, 0, 0), Assembler::Word(VM_OP_MOD, 2, 2, 0)},
         "DoMod :: Divide by zero", false, REAL_ZERO},
        {"add on an empty stack", {Assembler::Word(VM_OP_ADD, 2, 2, 0)}, "Stack underflow in bad at offset 0x00000000",
         true},
        {"popz on an empty stack", {Assembler::Word(VM_OP_POPZ, 5, 0, 0)}, "Stack underflow in bad at offset 0x00000000",
         true},
        {"array index too large", {Assembler::Word(VM_OP_PUSHI, 2, 0, 32000), 0xFFFFFFFFu}, "Array index must be < 32000"},
        {"popenv without with", {Assembler::Word(VM_OP_POPENV, 0, 0, 0)},
         "DoPopEnv :: popenv without a with statement at offset 0x00000000", true},
        // push.v names a local as any variable; push.l has its own text.
        {"unset local", {Assembler::Word(VM_OP_PUSH, 5, 0, -7), Assembler::Ref(LOCAL_SUM)},
         "Variable <unknown_object>.", false, REAL_ZERO},
        {"push.l of an unset local", {Assembler::Word(VM_OP_PUSHL, 5, 0, -7), Assembler::Ref(LOCAL_SUM)},
         "local variable ", false, REAL_ZERO},
        // A failed read of self names the instance by its id.
        {"self read that fails", {Assembler::Word(VM_OP_PUSH, 5, 0, -1), Assembler::Ref(9999)}, selfGet.c_str(), false,
         REAL_ZERO},
        {"built-in variable out of range", {Assembler::Word(VM_OP_PUSHB, 5, 0, 0), 9999u},
         builtinRange.c_str(), false, REAL_ZERO},
        // A read through an object or instance id with no instance says so.
        {"read of an object with no instance", {Assembler::Word(VM_OP_PUSH, 5, 0, 77), Assembler::Ref(X)},
         "Unable to find any instance for object index '77' name '", false, REAL_ZERO},
        {"read of an instance id with no instance",
         {Assembler::Word(VM_OP_PUSH, 5, 0, 9999), Assembler::Ref(X) | VM_REF_INSTANCE_OFFSET},
         "Unable to find any instance for object index '109999' name '<unknown_object>'", false, REAL_ZERO},
        // A store through -8 goes to self (the variable is no global), not
        // to the local of that number, which stays unset.
        {"pop.v -8 then push.l of that local",
         {Assembler::Word(VM_OP_PUSHI, 2, 0, 1), Assembler::Word(VM_OP_POP, 5, 2, -8), Assembler::Ref(LOCAL_SUM),
          Assembler::Word(VM_OP_PUSHL, 5, 0, -7), Assembler::Ref(LOCAL_SUM)},
         "local variable ", false, REAL_ZERO},
    };
    // Programs over a value that a built-in answers (unset or undefined):
    // `call` pushes it, then the words follow.
    const auto over = [](int32_t function, std::vector<uint32_t> then) {
        std::vector<uint32_t> words = {Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(function)};
        words.insert(words.end(), then.begin(), then.end());
        return words;
    };
    const uint32_t pushOne = Assembler::Word(VM_OP_PUSHI, 2, 0, 1);
    const uint32_t toText = Assembler::Word(VM_OP_CONV, 2, 6, 0);  // the int on top becomes a string
    const uint32_t v2 = 2 << 8, v1 = 1 << 8;  // script-object forms
    const Case texts[] = {
        // The typed family names the operand (:1: right, :2: left); multiply has no prefix.
        {"add .v.i of undefined", over(undefined, {pushOne, Assembler::Word(VM_OP_ADD, 2, 5, 0)}), "DoAdd :2: undefined value"},
        // (no left operand beneath: the run that would go on stops there)
        {"sub .i.v of undefined", over(undefined, {Assembler::Word(VM_OP_SUB, 5, 2, 0)}), "DoSub :1: undefined value", true},
        {"mul .i.v of undefined", over(undefined, {Assembler::Word(VM_OP_MUL, 5, 2, 0)}), "undefined value", true},
        {"add of a string and a number",
         {pushOne, pushOne, toText, Assembler::Word(VM_OP_ADD, 6, 2, 0)},
         "DoAdd :: Execution Error", false, REAL_ZERO},
        // A string repeats a double or int32 count; an int64 one is no count.
        {"mul of a string above an int64",
         {Assembler::Word(VM_OP_PUSH, VM_TYPE_LONG, 0, 0), 3u, 0u, pushOne, toText, Assembler::Word(VM_OP_MUL, 6, 3, 0)},
         "DoMul :: Execution Error"},
        {"sub of two strings",
         {pushOne, toText, pushOne, toText, Assembler::Word(VM_OP_SUB, 6, 6, 0)},
         "DoSub :: Execution Engine - Cannot operate on string type"},
        {"not of a string", {pushOne, toText, Assembler::Word(VM_OP_NOT, 6, 0, 0)},
         "DoNot :: Execution Engine - Cannot operate on string type"},
        {"conv .v.d of unset", over(unset, {Assembler::Word(VM_OP_CONV, 5, 0, 0)}), "DoConv :1: Could not find variable",
         false, REAL_ZERO},
        {"popz of unset", over(unset, {Assembler::Word(VM_OP_POPZ, 5, 0, 0)}), "DoPopNull : Could not find variable"},
        {"pop.v of a delete request", {Assembler::Word(VM_OP_POP, 5, 8, -1), Assembler::Ref(X)},
         "Cannot find variable to delete"},
        {"pop.v.f", {pushOne, Assembler::Word(VM_OP_POP, 5, 1, -1), Assembler::Ref(X)}, "Pop :: Execution Engine"},
        // A swap pop whose high byte would move the top up, over bytes nothing pushed.
        {"pop.e.i extra 0xFF01", {pushOne, pushOne, Assembler::Word(VM_OP_POP, VM_TYPE_SHORT, 2, 0xFF01)},
         "Pop :: Execution Error - Instruction malformed", true},
        {"push.ds without a table", {Assembler::Word(VM_OP_PUSH, VM_TYPE_DEBUG_STRING, 0, 0), 1u},
         "Push :: Execution Error - string 1 does not exist", false, EMPTY_TEXT},
        {"with over global", {Assembler::Word(VM_OP_PUSHI, 2, 0, -5), Assembler::Word(VM_OP_PUSHENV, 0, 0, 0)},
         "Cannot use global in with statement"},
        {"with over local", {Assembler::Word(VM_OP_PUSHI, 2, 0, -7), Assembler::Word(VM_OP_PUSHENV, 0, 0, 0)},
         "Cannot use local in with statement"},
        // Where the run goes on, the statement's popenv ends it (the with
        // goes on over the instance it runs in), no misuse of the stack.
        {"with over global and its popenv",
         {Assembler::Word(VM_OP_PUSHI, 2, 0, -5), VM_OP_PUSHENV << 24 | 1u, VM_OP_POPENV << 24},
         "Cannot use global in with statement"},
        // Script-object forms: each member its own unset-operand text.
        {"add variant 1, left unset", over(unset, {pushOne, Assembler::Word(VM_OP_ADD, 2, 5, v1)}),
         "could not find variable before '+' operator"},
        {"add variant 2, left unset", over(unset, {pushOne, Assembler::Word(VM_OP_ADD, 2, 5, v2)}),
         "could not find variable before '+'"},
        {"add variant 2, right unset", {pushOne, Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(unset),
                                        Assembler::Word(VM_OP_ADD, 5, 2, v2)},
         "could not find variable after '+'"},
        {"mul variant 2", over(unset, {pushOne, Assembler::Word(VM_OP_MUL, 2, 5, v2)}), "could not find lhs variable on multiply"},
        {"div variant 2", over(unset, {pushOne, Assembler::Word(VM_OP_DIV, 2, 5, v2)}), "could not find lhs variable on div"},
        {"mod variant 2", over(unset, {pushOne, Assembler::Word(VM_OP_MOD, 2, 5, v2)}), "could not find lhs variable on mod"},
        {"sub variant 2", over(unset, {pushOne, Assembler::Word(VM_OP_SUB, 2, 5, v2)}), "could not find variable before '-'"},
        {"or variant 2", over(unset, {pushOne, Assembler::Word(VM_OP_OR, 2, 5, v2)}), "could not find variable before '|'"},
        {"shl variant 2", over(unset, {pushOne, Assembler::Word(VM_OP_SHL, 2, 5, v2)}), "could not find variable before '<<'"},
        {"neg variant 1", over(unset, {Assembler::Word(VM_OP_NEG, 5, 0, v1)}), "could not find lhs variable in unary-"},
        {"neg variant 2", over(unset, {Assembler::Word(VM_OP_NEG, 5, 0, v2)}), "could not find lhs variable in unary - #2"},
        {"not variant 1", over(unset, {Assembler::Word(VM_OP_NOT, 5, 0, v1)}), "could not find lhs variable in logical not"},
        {"not variant 2", over(unset, {Assembler::Word(VM_OP_NOT, 5, 0, v2)}), "could not find lhs variable in binary not"},
        {"set < (script objects), left unset", over(unset, {pushOne, Assembler::Word(VM_OP_SET, 2, 5, 7 << 8)}),
         "could not find lhs variable on assignment"},
        {"set in, right unset", {pushOne, Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(unset),
                                 Assembler::Word(VM_OP_SET, 5, 2, 11 << 8)},
         "could not find variable after 'in'"},
        {"set ==, left unset", over(unset, {pushOne, Assembler::Word(VM_OP_SET, 2, 5, 12 << 8)}),
         "could not find variable before comparison"},
        {"set ===, left unset", over(unset, {pushOne, Assembler::Word(VM_OP_SET, 2, 5, 14 << 8)}),
         "could not find variable before '==='"},
        {"set !==, left unset", over(unset, {pushOne, Assembler::Word(VM_OP_SET, 2, 5, 15 << 8)}),
         "could not find variable before '!=='"},
        {"conv variant 2", over(unset, {Assembler::Word(VM_OP_CONV, 5, 0, v2)}), "could not find lhs variable on conv",
         false, REAL_ZERO},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    const size_t firstExact = all.size();  // the texts table reads exactly
    all.insert(all.end(), std::begin(texts), std::end(texts));
    // The error ends the process (here the report returns and the run
    // stops as the process would); in a game another game started it ends
    // the game, and the run goes on past the instruction, which leaves what
    // its success would have: in the prepared loop, and in the debug loop
    // with a breakpoint over every instruction (each word then runs after
    // its break).
    const int32_t savedPending = PendingRoomCode;
    VM_ResetBreakpoints();
    for (const int mode : {0, 1, 2})
        for (size_t k = 0; k < all.size(); ++k) {
            const Case& c = all[k];
            const bool chained = mode > 0;
            const std::string name = std::string(c.name) + (mode == 1 ? " (chained)" : mode == 2 ? " (chained, breakpoints)" : "");
            Assembler a;
            a.words = c.words;
            a.PushInt(99);  // reached only where the run goes on
            a.PopVar(-1, X, VM_TYPE_INT);
            BufferHolder code(a.Build(1));
            ASSERT_NE(code.b, nullptr) << name;
            if (mode == 2) {
                for (int32_t i = 0; i < code.b->length / 4; ++i)
                    if (code.b->instructionAt[i] >= 0 && code.b->words[i] < 0xFF000000u) VM_AddBreakpoint(&code.b->words[i]);
                VM_ArmBreakpoints();
            }
            SetReal({self}, X, 0);
            ErrorCapture errors;
            ChainedGame = chained;
            RValue result = Value_Undefined();
            VM_ExecuteCode(code.b, "bad", self, self, &result, 0, nullptr);
            ChainedGame = false;
            VM_ClearBreakpoints();
            // A run that would go on past code that then misuses the stack
            // reports that too.
            if (chained && c.misuse) {
                ASSERT_GE(errors.Count(), 1u) << name;
            } else {
                ASSERT_EQ(errors.Count(), 1u) << name;
            }
            const std::string first = errors.All()[0].message;
            if (k >= firstExact) EXPECT_EQ(first, c.message) << name;
            else EXPECT_NE(first.find(c.message), std::string::npos) << name << ": " << first;
            EXPECT_EQ(Real(self, X) == 99.0, chained && !c.misuse) << name;
            if (chained && c.leaves == REAL_ZERO) {
                EXPECT_EQ(Value_Kind(&result), uint32_t(VALUE_REAL)) << name;
                EXPECT_EQ(result.real, 0.0) << name;
            } else if (chained && c.leaves == EMPTY_TEXT) {
                ASSERT_EQ(Value_Kind(&result), uint32_t(VALUE_STRING)) << name;
                EXPECT_STREQ(Value_StringText(&result), "") << name;
            }
            Value_Clear(&result);
        }
    PendingRoomCode = savedPending;
}

// A variable converts through the one getter of the target type, and only
// that getter reports a value it does not take (here undefined) and gives 0.
TEST_F(InterpreterTest, ConvOfAVariableGoesThroughTheGetterOfItsTargetType)
{
    const struct {
        int32_t to;
        const char* getter;
    } rows[] = {
        {VM_TYPE_DOUBLE, " (VTGR)"}, {VM_TYPE_FLOAT, " (VTGF)"}, {VM_TYPE_INT, " (VTGI32)"}, {VM_TYPE_LONG, ""},
    };
    for (const auto& row : rows) {
        Assembler a;
        a.Call(undefined, 0);
        a.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_VARIABLE, row.to, 0));
        a.Emit(Assembler::Word(VM_OP_CONV, row.to, VM_TYPE_VARIABLE, 0));
        a.Ret(VM_TYPE_VARIABLE);
        BufferHolder code(a.Build(0));
        ASSERT_NE(code.b, nullptr);
        RValue result = Value_Undefined();
        ErrorCapture errors;
        VM_ExecuteCode(code.b, "conv", self, self, &result, 0, nullptr);
        const std::string expected =
            std::string("<unknown> argument 1 incorrect type (undefined) expecting a Number") + row.getter;
        EXPECT_EQ(errors.Count(), 1u) << row.to << ": " << errors.Last();
        EXPECT_EQ(errors.Last(), expected);
        EXPECT_EQ(Value_ToReal(&result), 0.0) << row.to;
        Value_Clear(&result);
    }
}

TEST(InterpreterLoad, BadInstructionsAndJumpsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        const char* message;
    };
    const Case cases[] = {
        // A byte outside the named ones runs as the instruction of its low
        // five bits: 0x16 is a jump, and checked as one.
        {"unnamed opcode", {0x16000002u}, "branch at offset 0x00000000 jumps outside the code (to 8)"},
        {"jump past the end", {0xB6000002u}, "branch at offset 0x00000000 jumps outside the code (to 8)"},
        {"jump before the start", {0xB6000000u | (uint32_t(-1) & 0x7FFFFF)}, "jumps outside the code (to -4)"},
        {"jump into an operand", {Assembler::Word(VM_OP_PUSH, 0, 0, 0), 0, 0, 0xB6000000u | (uint32_t(-2) & 0x7FFFFF)},
         "branch at offset 0x0000000c jumps outside the code (to 4)"},
        {"truncated operand", {Assembler::Word(VM_OP_PUSH, 0, 0, 0), 0}, "runs past the end"},
        {"float operand", {Assembler::Word(VM_OP_PUSH, 1, 0, 0), 0}, "single-precision operand"},
    };
    for (const Case& c : cases) {
        Assembler a;
        a.words = c.words;
        std::string message;
        VMBuffer* b = a.Build(0, &message);
        EXPECT_EQ(b, nullptr) << c.name;
        VMBuffer_Free(b);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
    // A branch to the end, and one to itself, are fine; so is a byte outside
    // the named ones (0x16 is the jump of its low five bits).
    Assembler ok;
    ok.Emit(0xB6000001u);
    ok.Emit(0xB6000000u);
    ok.Emit(0x16000000u);
    BufferHolder code(ok.Build(0));
    EXPECT_NE(code.b, nullptr);
}

TEST_F(InterpreterTest, ListingShowsBytesMnemonicsAndOperands)
{
    Assembler a;
    a.PushDouble(2.5);
    a.Emit(Assembler::Word(VM_OP_PUSH, VM_TYPE_BOOL, 0, 0) | VM_OPERAND_FOLLOWS);
    a.Emit(1);
    a.Op(VM_OP_ADD, VM_TYPE_INT, VM_TYPE_VARIABLE);
    a.Call(twice, 1);
    a.Branch(VM_OP_B, 0);
    BufferHolder code(a.Build(0));
    ASSERT_NE(code.b, nullptr);
    TextConsole console;
    VM_PrintCode("listing", code.b, &console);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = console.text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(console.text.substr(start, nl - start));
    ASSERT_EQ(lines.size(), 5u) << console.text;
    EXPECT_EQ(lines[0], "00000000 : 000000c00000000000000440 push.d    2.500000");
    EXPECT_EQ(lines[1].substr(36), "push.b    true");
    EXPECT_EQ(lines[2].substr(0, 19), "00000014 : 0000520c");
    EXPECT_EQ(lines[2].substr(36), "add.i.v   ");  // blanks up to column 46 even without an operand
    EXPECT_EQ(lines[3].substr(36), "call.i    twice");
    EXPECT_EQ(lines[4].substr(36), "b         0x00000000");
}

// A short operand lives in the extra field, with no bytes after the word:
// it is still listed, and a break is no branch. push.i lists the suffix of
// its type bits as every instruction of its kind does (listed bare, its
// type bits alone would be hidden), and no operand.
TEST_F(InterpreterTest, ListingShowsTheExtraFieldOfAShortOperand)
{
    Assembler a;
    a.Emit(Assembler::Word(VM_OP_PUSH, VM_TYPE_SHORT, 0, 5));
    a.Emit(Assembler::Word(VM_OP_BREAK, VM_TYPE_SHORT, 0, -1));
    a.Emit(Assembler::Word(VM_OP_PUSHI, VM_TYPE_SHORT, 0, 5));
    BufferHolder code(a.Build(0));
    ASSERT_NE(code.b, nullptr);
    TextConsole console;
    VM_PrintCode("listing", code.b, &console);
    EXPECT_EQ(console.text,
              "00000000 : 05000fc0                 push.e    5\n"
              "00000004 : ffff0fff                 break     -1\n"
              "00000008 : 05000f84                 push.i.e  \n");
}

// A string of code the debugger sent takes its 4-byte index after the word and
// is listed from that code's own table. (The mend of the listing's size
// table, which gives it none and would list the index as the next word.)
TEST_F(InterpreterTest, ListingShowsADebuggerStringFromItsTable)
{
    const auto savedTable = VM_Hooks.debuggerCodeString;
    VM_Hooks.debuggerCodeString = [](int32_t index) -> const char* {
        return index == 1 ? "sent" : index == 2 ? "1e3" : nullptr;
    };
    Assembler a;
    a.Emit(Assembler::Word(VM_OP_PUSH, VM_TYPE_DEBUG_STRING, 0, 0));
    a.Emit(1);
    a.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_DEBUG_STRING, 0, 0));
    BufferHolder code(a.Build(0));
    ASSERT_NE(code.b, nullptr);
    TextConsole console;
    VM_PrintCode("listing", code.b, &console);
    EXPECT_EQ(console.text,
              "00000000 : 000007c001000000         push.ds   \"sent\"\n"
              "00000008 : 0000079e                 popz.ds   \n");
    VM_Hooks.debuggerCodeString = savedTable;
}

TEST_F(InterpreterTest, ListingNamesAVariableInTheScopeItsReferenceGives)
{
    const bool layout = NewBytecodeLayout;
    NewBytecodeLayout = true;
    const int32_t self = VARIABLE_ID_USER_BASE + InstanceNameTable.Append("listed_self");
    const int32_t global = VARIABLE_ID_USER_BASE + GlobalNameTable.Append("listed_global");
    Assembler a;
    for (auto [scope, id] : {std::pair{VARIABLE_SCOPE_SELF, self}, std::pair{VARIABLE_SCOPE_GLOBAL, global}}) {
        a.Emit(Assembler::Word(VM_OP_PUSH, VM_TYPE_VARIABLE, 0, scope) | VM_OPERAND_FOLLOWS);
        a.Emit(VM_REF_INSTANCE_IN_EXTRA | uint32_t(id));
    }
    BufferHolder code(a.Build(0));
    ASSERT_NE(code.b, nullptr);
    TextConsole console;
    VM_PrintCode("listing", code.b, &console);
    NewBytecodeLayout = layout;
    EXPECT_NE(console.text.find("push.v    $listed_self$\n"), std::string::npos) << console.text;
    EXPECT_NE(console.text.find("push.v    $listed_global$\n"), std::string::npos) << console.text;
}

}  // namespace

namespace {

// Random programs of known instructions with random types, extras, operands
// and forward branches: each is either refused at load or runs to an end
// with messages, never reading a slot as something it is not (run this under
// the sanitizer build to see it).
TEST(InterpreterLoad, RandomCodeEndsWithoutOverreaching)
{
    const uint32_t opcodes[] = {0x05, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
                                0x13, 0x14, 0x15, 0x45, 0x84, 0x86, 0x9C, 0x9D, 0x9E, 0xB6, 0xB7, 0xB8, 0xBA,
                                0xBB, 0xC0, 0xC1, 0xC2, 0xC3, 0xD9, 0xFF};
    VMHooks savedHooks = VM_Hooks;
    VM_Hooks = VMHooks{};  // no world: every variable, call and with fails cleanly
    Code_Function_FreeTable();
    ErrorsSuppressed = true;
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return uint32_t(seed);
    };
    int32_t ran = 0;
    for (int program = 0; program < 3000; ++program) {
        std::vector<uint32_t> words;
        const int count = 1 + int(next() % 12);
        for (int i = 0; i < count; ++i) {
            uint32_t opcode = opcodes[next() % (sizeof opcodes / sizeof opcodes[0])];
            uint32_t types = next() % 3 == 0 ? next() & 0xFF : (next() % 7) | (next() % 7) << 4;
            uint32_t w = opcode << 24 | types << 16 | (next() & 0xFFFF);
            if (opcode == VM_OP_B || opcode == VM_OP_BT || opcode == VM_OP_BF || opcode == VM_OP_PUSHENV ||
                opcode == VM_OP_POPENV)
                w = opcode << 24 | (1 + next() % 4);
            words.push_back(w);
            if (w & VM_OPERAND_FOLLOWS)
                for (int k = 0; k < VM_OperandSize(VM_Type1(w)) / 4; ++k) words.push_back(next() % 4 == 0 ? next() : next() % 8);
        }
        char message[256];
        VMBuffer* b = VMBuffer_Create(reinterpret_cast<const uint8_t*>(words.data()), int32_t(words.size() * 4),
                                      int32_t(next() % 3), 0, message, sizeof message);
        if (!b) continue;
        RValue result = Value_Undefined();
        RValue argument = Value_Real(1);
        VM_ExecuteCode(b, "random", nullptr, nullptr, &result, 1, &argument);
        Value_Clear(&result);
        VMBuffer_Free(b);
        ++ran;
    }
    ErrorsSuppressed = false;
    ErrorOccurred = false;
    VM_Hooks = savedHooks;
    EXPECT_GT(ran, 500);
}

// ---- Calls between bytecode functions, the run's result, exceptions, the debugger ----

// The first argument of the running script call, for programs that read it.
void F_Argument0(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Undefined();
    if (VMArgumentCount > 0 && VMArguments) Value_Assign(&result, &VMArguments[0]);
}

// A catch set where the run stands now (mark), and a raise it catches.
intptr_t markedPosition = 0;
void F_Mark(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    markedPosition = VM_StackPosition(VM_CurrentState());
    result = Value_Real(0.0);
}
void F_Raise(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    JS_RaiseTypeError("thrown here");
    PendingScriptException.catcher = VM_CurrentState();
    PendingScriptException.stackPosition = markedPosition;
    result = Value_Real(0.0);
}

// The script index the call tests' programs call.
constexpr int32_t SCRIPT = 7;

// 256 (k + 1) reals pushed (then as many dropped, with `drop`): enough for the
// stack to grow, or for the running call's values to move to a block of
// their own.
std::vector<uint32_t> ManyReals(int k, bool drop)
{
    Assembler a;
    a.PushDouble(0);
    for (int16_t n = 1; n <= 128; n *= 2) a.Emit(Assembler::Word(VM_OP_DUP, VM_TYPE_DOUBLE, 0, n - 1));
    for (int i = 0; i < k; ++i) a.Emit(Assembler::Word(VM_OP_DUP, VM_TYPE_DOUBLE, 0, 255));
    for (int i = 0; drop && i < 256 * (k + 1); ++i) a.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_DOUBLE, 0, 0));
    return a.words;
}

class InterpreterCallTest : public InterpreterTest {
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        savedVm = VM_Hooks;
        savedObjects = Object_Hooks;
        savedToNumber = ObjectHook_ToNumber;
        ScriptObject_InstallHooks();
        argument0 = Code_Function_Register("test_argument0", F_Argument0, 0, 0) - 1;
        mark = Code_Function_Register("test_mark", F_Mark, 0, 0) - 1;
        raise = Code_Function_Register("test_raise", F_Raise, 0, 0) - 1;
        VM_Hooks.scriptBytecode = [](int32_t index, const VMBuffer** buffer, const char** name) {
            if (index != SCRIPT) return false;
            *buffer = script;
            *name = "recurse";
            return true;
        };
        VM_Hooks.scriptCodeName = nullptr;  // the scripts here have no code records: calls run under these names
    }
    void TearDown() override
    {
        JS_ClearPendingException();
        VM_Hooks = savedVm;
        Object_Hooks = savedObjects;
        ObjectHook_ToNumber = savedToNumber;
        VMBuffer_Free(script);
        script = nullptr;
        InterpreterTest::TearDown();
    }
    RValue Run(const Assembler& a, double argument = 0.0, int32_t count = 0)
    {
        BufferHolder code(a.Build(2));
        EXPECT_NE(code.b, nullptr);
        RValue result = Value_Undefined();
        RValue arg = Value_Real(argument);
        VM_ExecuteCode(code.b, "main", self, self, &result, count, &arg);
        return result;
    }

    inline static VMBuffer* script = nullptr;
    VMHooks savedVm{};
    ObjectHooks savedObjects{};
    ObjectHook_ToNumberFn savedToNumber = nullptr;
    int32_t argument0 = -1, mark = -1, raise = -1;
};

// recurse(n): n > 0 ? recurse(n - 1) + 1 : 0. Each call may leave reals of
// its own on the stack across the recursive call, and may make that call
// (and return) inside with (self).
Assembler RecurseProgram(int32_t argument0, int16_t pendingReals = 0, bool inWith = false)
{
    Assembler a;
    a.Call(argument0, 0);
    a.PushDouble(0);
    a.Set(6, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);  // n > 0
    int32_t zero = a.Branch(VM_OP_BF);
    for (int16_t i = 0; i < pendingReals; ++i) a.PushDouble(i);
    int32_t enter = -1;
    if (inWith) {
        a.PushInt(-1);
        enter = a.Branch(VM_OP_PUSHENV);
    }
    const int32_t body = a.Here();
    a.Call(argument0, 0);
    a.PushDouble(1);
    a.Op(VM_OP_SUB, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
    a.Call(100000 + SCRIPT, 1);
    a.PushDouble(1);
    a.Op(VM_OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
    a.Ret(VM_TYPE_VARIABLE);
    if (inWith) a.Patch(enter, a.Branch(VM_OP_POPENV, body));
    a.Patch(zero, a.Here());
    a.PushDouble(0);
    a.Ret(VM_TYPE_DOUBLE);
    return a;
}

// Bytecode calls recurse on the heap: a recursion goes as deep as memory
// lets it, with no count of its own.
TEST_F(InterpreterCallTest, DeepRecursionRunsOnOneGrowingStackWithEachCallsOwnArguments)
{
    script = RecurseProgram(argument0).Build(0);
    ASSERT_NE(script, nullptr);
    static std::vector<std::string> boxes;
    boxes.clear();
    VM_Hooks.messageBox = [](const char* caption, const char* text) {
        boxes.push_back(std::string(caption) + "|" + text);
        return 0;
    };
    for (double depth : {10000.0, 250000.0}) {
        SCOPED_TRACE(depth);
        Assembler main;
        main.PushDouble(depth);
        main.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        main.Call(100000 + SCRIPT, 1);
        main.Ret(VM_TYPE_VARIABLE);
        ErrorCapture errors;
        RValue result = Run(main);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        EXPECT_EQ(result.real, depth);
        EXPECT_EQ(VM_RunDepth(), 0);
        EXPECT_EQ(VM_HeldBytes(), 0u);  // each call gave back what it held
    }
}

TEST_F(InterpreterCallTest, TheRunsResultIsTheValueLeftOnTopAndACallFallingOffItsEndAnswersZero)
{
    // A script without ret, leaving nothing: its call answers a real 0.
    Assembler callee;
    callee.PushDouble(5);
    callee.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_DOUBLE, 0, 0));
    script = callee.Build(0);
    struct Row {
        const char* what;
        Assembler program;
        double expected;
    };
    std::vector<Row> rows;
    {
        Assembler a;  // no ret: the top value is the result
        a.PushDouble(3.5);
        rows.push_back({"top value without ret", a, 3.5});
    }
    {
        Assembler a;  // exit at the run's level keeps what is on top
        a.PushDouble(4.25);
        a.Emit(Assembler::Word(VM_OP_EXIT, VM_TYPE_SHORT, 0, 0));
        a.PushDouble(9);
        rows.push_back({"exit", a, 4.25});
    }
    {
        Assembler a;  // the called script fell off its end
        a.PushDouble(8);
        a.Call(100000 + SCRIPT, 0);
        rows.push_back({"call without ret", a, 0.0});
    }
    {
        Assembler a;  // ret at the run's level: its value, not the one below
        a.PushDouble(1);
        a.PushDouble(2);
        a.Ret(VM_TYPE_DOUBLE);
        rows.push_back({"ret", a, 2.0});
    }
    for (const Row& row : rows) {
        ErrorCapture errors;
        RValue result = Run(row.program);
        EXPECT_EQ(errors.Count(), 0u) << row.what << ": " << errors.Last();
        EXPECT_EQ(Value_Kind(&result), VALUE_REAL) << row.what;
        EXPECT_EQ(result.real, row.expected) << row.what;
        Value_Clear(&result);
    }
    // A run that leaves its stack empty gives nothing: the result keeps what
    // the caller put there.
    Assembler empty;
    empty.PushDouble(1);
    empty.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_DOUBLE, 0, 0));
    BufferHolder code(empty.Build(0));
    RValue result = Value_Undefined();
    Value_MakeString(&result, "kept");
    ErrorCapture errors;
    VM_ExecuteCode(code.b, "empty", self, self, &result, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    ASSERT_EQ(Value_Kind(&result), VALUE_STRING);
    EXPECT_STREQ(Value_StringText(&result), "kept");
    Value_Clear(&result);

    // An error ends the run inside a call whose values had moved to a block
    // of their own and are all gone: the top value, the run's result, lies
    // in the block below.
    Assembler failing;
    failing.words = ManyReals(8, true);
    failing.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_DOUBLE, 0, 0));  // nothing of its own left: underflow
    VMBuffer_Free(script);
    script = failing.Build(0);
    Assembler caller;
    caller.PushDouble(7.5);
    caller.Call(100000 + SCRIPT, 0);
    caller.Ret(VM_TYPE_VARIABLE);
    result = Run(caller);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_NE(errors.Last().find("Stack underflow"), std::string::npos) << errors.Last();
    ASSERT_EQ(Value_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.real, 7.5);
}

TEST_F(InterpreterCallTest, AThrownValueIsCaughtWhereTheCatchStoodAndTheRunGoesOn)
{
    // The script raises; the catch stood in the run's own code, so the
    // script's call ends and the thrown value lands on the caller's stack.
    Assembler callee;
    callee.PushDouble(99);  // a value of the script's own, dropped by the unwinding
    callee.Call(raise, 0);
    callee.PushDouble(123);
    callee.PopVar(-1, X, VM_TYPE_DOUBLE);  // never runs
    callee.Emit(Assembler::Word(VM_OP_EXIT, VM_TYPE_SHORT, 0, 0));
    script = callee.Build(0);
    Assembler a;
    a.Call(mark, 0);
    a.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    a.Call(100000 + SCRIPT, 0);
    a.PopVar(-7, LOCAL_SUM, VM_TYPE_VARIABLE);  // the thrown value
    a.PushDouble(7);
    a.PopVar(-1, X, VM_TYPE_DOUBLE);  // the run goes on after the catch
    a.PushVar(-7, LOCAL_SUM);
    a.Ret(VM_TYPE_VARIABLE);
    ErrorCapture errors;
    RValue result = Run(a);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    ASSERT_EQ(Value_Kind(&result), VALUE_STRING);
    EXPECT_STREQ(Value_StringText(&result), "TypeError: thrown here");
    EXPECT_EQ(Real(self, X), 7.0);
    EXPECT_FALSE(PendingScriptException.pending);
    Value_Clear(&result);

    // The catch stood in a call whose values then moved to a block of their
    // own: what the call pushed after the catch goes, what it pushed before
    // stays under the thrown value.
    Assembler mover;
    mover.PushDouble(42);
    mover.Call(mark, 0);
    mover.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    const std::vector<uint32_t> reals = ManyReals(8, false);
    mover.words.insert(mover.words.end(), reals.begin(), reals.end());
    mover.Call(raise, 0);
    mover.PopVar(-7, LOCAL_SUM, VM_TYPE_VARIABLE);  // the thrown value
    mover.Ret(VM_TYPE_DOUBLE);
    VMBuffer_Free(script);
    script = mover.Build(1);
    Assembler caller;  // a value under the call's floor
    caller.PushDouble(8);
    caller.Call(100000 + SCRIPT, 0);
    caller.Ret(VM_TYPE_VARIABLE);
    result = Run(caller);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(Value_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.real, 42.0);
    EXPECT_FALSE(PendingScriptException.pending);
    Value_Clear(&result);
}

// A reference error raises the script-object exception, which a catch takes:
// converting or discarding an unset value does not end the game.
void RaiseReferenceCaught(const char* message)
{
    JS_RaiseReferenceError(message);
    PendingScriptException.catcher = VM_CurrentState();
    PendingScriptException.stackPosition = markedPosition;
}

TEST_F(InterpreterCallTest, AnUnsetValueConvertedOrDiscardedRaisesAReferenceErrorACatchTakes)
{
    Object_Hooks.raiseReferenceError = RaiseReferenceCaught;
    const struct {
        const char* what;
        uint32_t word;
        const char* thrown;
    } cases[] = {
        {"conv .v.d", Assembler::Word(VM_OP_CONV, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE, 0),
         "ReferenceError: DoConv :1: Could not find variable"},
        {"popz .v", Assembler::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0),
         "ReferenceError: DoPopNull : Could not find variable"},
    };
    for (const auto& c : cases) {
        Assembler a;
        a.Call(mark, 0);
        a.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
        a.Call(unset, 0);
        a.Emit(c.word);
        a.PopVar(-7, LOCAL_SUM, VM_TYPE_VARIABLE);  // the thrown value
        a.PushDouble(7);
        a.PopVar(-1, X, VM_TYPE_DOUBLE);  // the run goes on after the catch
        a.PushVar(-7, LOCAL_SUM);
        a.Ret(VM_TYPE_VARIABLE);
        RValue zero = Value_Real(0.0);
        Variable_SetById(self, X, ARRAY_INDEX_NONE, &zero);
        ErrorCapture errors;
        RValue result = Run(a);
        EXPECT_EQ(errors.Count(), 0u) << c.what << ": " << errors.Last();
        ASSERT_EQ(Value_Kind(&result), VALUE_STRING) << c.what;
        EXPECT_STREQ(Value_StringText(&result), c.thrown) << c.what;
        EXPECT_EQ(Real(self, X), 7.0) << c.what;
        EXPECT_FALSE(PendingScriptException.pending) << c.what;
        Value_Clear(&result);
    }
}

TEST_F(InterpreterCallTest, AnExceptionNobodyCatchesEndsTheRunAsAnError)
{
    auto uncaught = [](RValue& result, CInstance*, CInstance*, int, RValue*) {
        JS_RaiseTypeError("nobody");  // no catcher
        result = Value_Real(0.0);
    };
    Assembler a;
    a.PushDouble(1);
    a.PopVar(-1, X, VM_TYPE_DOUBLE);
    a.Call(Code_Function_Register("test_uncaught", uncaught, 0, 0) - 1, 0);
    a.PushDouble(7);
    a.PopVar(-1, X, VM_TYPE_DOUBLE);  // never runs
    ErrorCapture errors;
    RValue result = Run(a);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_NE(errors.Last().find("Unhandled exception TypeError: nobody"), std::string::npos) << errors.Last();
    EXPECT_FALSE(PendingScriptException.pending);
    EXPECT_EQ(Real(self, X), 1.0);
    Value_Clear(&result);
}

// A recursion that never ends takes memory until none is left, and ends the
// program as running out of memory does: the line naming the bytes the
// refused request asked for (the call frames' own growth among them), exit
// code -1. The child may map only 1 GiB more than it has, so the end comes
// soon.
TEST_F(InterpreterCallTest, ARunawayRecursionEndsTheProgramOutOfMemory)
{
#ifdef KW_TEST_UNDER_ASAN
    GTEST_SKIP() << "no address-space limit holds under AddressSanitizer";
#else
    Assembler callee;  // recurse(): recurse()
    callee.Call(100000 + SCRIPT, 0);
    callee.Ret(VM_TYPE_VARIABLE);
    script = callee.Build(0);
    VM_Hooks.messageBox = [](const char*, const char*) { return 0; };
    Assembler a;
    a.PushDouble(5);
    a.Call(100000 + SCRIPT, 0);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LimitAddressSpaceToOneGiBMore();
            OutOfMemoryEndsTheChildVisibly();
            Run(a);
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating [1-9][0-9]* bytes");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// In a death test's child: the resident peak from now on, and an exit hook
// that says after the out-of-memory line whether that peak grew by more than
// the bound allows. The bound counts what the runs hold; the allocator's own
// bookkeeping (headers of the C heap, pool pages, the set of headed blocks)
// comes on top, well under an eighth of it.
constexpr size_t kRunawayBound = size_t(64) << 20;
long residentAtMark = 0;  // bytes

long StatusBytes(const char* field)
{
    long kib = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, n) == 0) kib = std::atol(line + n);
        std::fclose(status);
    }
    return kib * 1024;
}

// Unused where the sanitizer's shadow makes the peak no measure of the run.
[[maybe_unused]] void MarkResidentPeak()
{
    // "5" starts the resident peak again from what is resident now.
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    residentAtMark = StatusBytes("VmRSS:");
    Runner_SetExitHook([](int) {
        const long grown = StatusBytes("VmHWM:") - residentAtMark;
        if (residentAtMark > 0 && grown >= 0 && size_t(grown) <= kRunawayBound + kRunawayBound / 8)
            std::fprintf(stderr, "peak within the bound\n");
        else
            std::fprintf(stderr, "peak grew by %ld bytes\n", grown);
    });
}

// A runaway recursion ends out of memory at one bound whatever each call
// holds: its locals and arguments count with its frame, and the frames'
// growth is claimed before it is asked for. The child lowers the bound so
// that the end comes at 64 MiB; its resident peak stays within that bound,
// with many locals as with none.
TEST_F(InterpreterCallTest, ARunawayRecursionEndsOutOfMemoryAtOneBoundWhateverEachCallHolds)
{
    const struct {
        const char* what;
        int32_t locals;
        int16_t arguments;
    } rows[] = {{"no locals", 0, 0}, {"64 locals", 64, 0}, {"16 arguments", 0, 16}};
    VM_Hooks.messageBox = [](const char*, const char*) { return 0; };
    Assembler a;
    a.Call(100000 + SCRIPT, 0);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Assembler callee;  // recurse(...): recurse(0, 1, ...)
        for (int16_t i = 0; i < row.arguments; ++i) {
            callee.PushDouble(i);
            callee.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        }
        callee.Call(100000 + SCRIPT, row.arguments);
        callee.Ret(VM_TYPE_VARIABLE);
        VMBuffer_Free(script);
        script = callee.Build(row.locals);
        ASSERT_NE(script, nullptr);
#ifdef KW_TEST_UNDER_ASAN
        // The sanitizer keeps freed blocks in quarantine and shadows every
        // block: the process's peak is not the run's, so only the end is checked.
        const char* expected = "Out of Memory allocating [1-9][0-9]* bytes";
#else
        const char* expected = "Out of Memory allocating [1-9][0-9]* bytes\npeak within the bound";
#endif
        EXPECT_EXIT(
            {
                OutOfMemoryEndsTheChildVisibly();
                VM_SetMemoryBound(kRunawayBound);
#ifndef KW_TEST_UNDER_ASAN
                MarkResidentPeak();
#endif
                Run(a);
                std::_Exit(0);
            },
            testing::ExitedWithCode(255), expected);
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// A recursion whose calls together hold less than the bound completes,
// whichever of the things that grow with the depth holds most of it: under
// the 64 MiB bound the calls of each row hold from 45 to 62 MB, and each row
// would end out of memory if that thing were one block that grows by a
// copy, the old block and the grown one held at once.
TEST_F(InterpreterCallTest, ARecursionWhoseCallsHoldLessThanTheBoundCompletes)
{
    const struct {
        const char* what;
        double depth;
        int16_t pendingReals;
        bool inWith;
        int32_t locals;
    } rows[] = {
        // A frame (96 bytes) and an argument (16) a call: 45 MB. The frames'
        // growth from 262,144 to 524,288 would ask for 50 MB with 29 MB held.
        {"frames", 400000, 0, false, 0},
        // 16 reals a call besides: 57 MB, 28 MB of them values, which one
        // block would hold twice as it grows.
        {"values", 220000, 16, false, 0},
        // 20 reals a call besides: 62 MB. The slot tags' growth from 4 Mi to
        // 8 Mi would ask for 8 MB with 61 MB held.
        {"slot tags", 210000, 20, false, 0},
        // The call made inside with (self), and 4 locals a call (64 bytes):
        // 62 MB. The with records' growth from 262,144 to 524,288 would ask
        // for 17 MB with 55 MB held.
        {"with records", 300000, 0, true, 4},
    };
    VM_Hooks.messageBox = [](const char*, const char*) { return 0; };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        VMBuffer_Free(script);
        script = RecurseProgram(argument0, row.pendingReals, row.inWith).Build(row.locals);
        ASSERT_NE(script, nullptr);
        Assembler main;
        main.PushDouble(row.depth);
        main.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        main.Call(100000 + SCRIPT, 1);
        main.Ret(VM_TYPE_VARIABLE);
        EXPECT_EXIT(
            {
                OutOfMemoryEndsTheChildVisibly();
                VM_SetMemoryBound(kRunawayBound);
                const RValue result = Run(main);
                std::fprintf(stderr, "depth %.0f\n", result.real);
                std::_Exit(result.real == row.depth && VM_HeldBytes() == 0 ? 0 : 1);
            },
            testing::ExitedWithCode(0), "depth " + std::to_string(int(row.depth)) + "\n");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// A built-in that starts a run of its own: the run nests on the native stack.
VMBuffer* nestedCode = nullptr;
int nestedRunsWithoutAnswer = 0;
void F_Nest(RValue& result, CInstance* self, CInstance* other, int, RValue*)
{
    RValue inner = Value_Undefined();
    VM_ExecuteCode(nestedCode, "nest", self, other, &inner, 0, nullptr);
    nestedRunsWithoutAnswer += Value_Kind(&inner) == VALUE_UNDEFINED;
    result = Value_Real(Value_ToReal(&inner) + 1);
    Value_Clear(&inner);
}

// A built-in that counts its calls, and one that answers what a run of
// other code answers.
int32_t passes = 0;
void F_Pass(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(++passes); }
// A built-in that reads its argument as a number (an undefined one is an error).
void F_ReadNumber(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = Value_Real(VTGR(args, 0)); }
VMBuffer* innerCode = nullptr;
void F_RunInner(RValue& result, CInstance* self, CInstance* other, int, RValue*)
{
    RValue inner = Value_Undefined();
    VM_ExecuteCode(innerCode, "inner", self, other, &inner, 0, nullptr);
    result = Value_Real(Value_ToReal(&inner));
    Value_Clear(&inner);
}
// And one that runs it twice, one run after the other.
void F_RunInnerTwice(RValue& result, CInstance* self, CInstance* other, int count, RValue* args)
{
    F_RunInner(result, self, other, count, args);
    F_RunInner(result, self, other, count, args);
}

// A fatal error that lets the run meeting it go on (in a chained game; a
// built-in's own report in any game) ends the game only with the frame, and
// meanwhile the run goes on as its code says: a loop of 10 passes that meets
// the error in pass 3 runs all 10 and the statement after it, and a recursion
// that ends by itself at depth 5 ends there. A loop or a recursion whose end
// hangs on what failed would go on for ever, or until memory runs out: such
// runs (the one that erred, the runs it was started from, and those started
// from it through a built-in that runs code) end together when their jumps
// back pass a bound, when a call would pass a depth bound, or when runs
// nested through a built-in meet their guard; none then goes on past the
// loop or the call (the statement after it, storing 99, is not reached).
// Here the bounds are lowered where a row says so, and each loop or
// recursion that hangs would leave by a count after 1000 passes, long after
// the bound. An error any part of the runtime reports (a conversion, a
// built-in's argument) is such an error too, and so is one the display makes
// fatal (every error fatal by the game's options, or Abort in the dialog).
// (Outside a chained game the error ends the process, and here the run that
// erred stops; a built-in's own report lets the run go on there too.) Once
// the game stops, the runs that go on till its end share one count of jumps
// back: a frame of many instances whose loops hang on what failed ends with
// the first bound, not with one bound for each. A recursion whose calls hold
// much ends when the runs hold an eighth of what they may, well before the
// program would end out of memory (here the memory bound is lowered to 8 MB
// where a row says so).
TEST_F(InterpreterCallTest, AnErrorThatLetsTheRunGoOnRunsItsLoopsAndEndsThoseThatHangAtTheBound)
{
    const int32_t pass = Code_Function_Register("test_pass", F_Pass, 0, 0) - 1;
    const int32_t runInner = Code_Function_Register("test_run_inner", F_RunInner, 0, 0) - 1;
    const int32_t runInnerTwice = Code_Function_Register("test_run_inner_twice", F_RunInnerTwice, 0, 0) - 1;
    const int32_t readNumber = Code_Function_Register("test_read_number", F_ReadNumber, 1, 0) - 1;
    // A built-in whose report is not fatal: script_execute of no script.
    Resource_RegisterBuiltins();
    const int32_t scriptExecute = Code_Function_Find("script_execute");
    // A built-in whose own fatal report the runtime makes (not through
    // Error_Runtime): ds_grid_resize of a grid to a size of 0.
    DsBuiltins_RegisterGrid();
    const int32_t gridCreate = Code_Function_Find("ds_grid_create"), gridResize = Code_Function_Find("ds_grid_resize");
    const int32_t gridDestroy = Code_Function_Find("ds_grid_destroy");
    RValue gridArgs[2] = {Value_Real(1), Value_Real(1)};
    RValue grid = Value_Undefined();
    Code_Function_Entry(gridCreate)->entryPoint(grid, self, self, 2, gridArgs);
    const uint32_t popz = Assembler::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0);
    std::vector<uint32_t> resize, resizeToNothing;
    {
        Assembler r;  // ds_grid_resize(grid, 0, 0); then (to nothing) 0
        for (const double d : {0.0, 0.0, Value_ToReal(&grid)}) {
            r.PushDouble(d);
            r.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        }
        r.Call(gridResize, 3);
        r.Emit(popz);
        resize = r.words;
        r.PushDouble(0.0);
        r.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        resizeToNothing = r.words;
    }
    std::vector<uint32_t> executeNothing;
    {
        Assembler r;  // script_execute(-1); then (to nothing) 0
        r.PushDouble(-1.0);
        r.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        r.Call(scriptExecute, 1);
        r.Emit(popz);
        r.PushDouble(0.0);
        r.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        executeNothing = r.words;
    }
    const std::vector<uint32_t> readNoone = {Assembler::Word(VM_OP_PUSH, 5, 0, -4), Assembler::Ref(X), popz};
    Assembler inner;  // return noone.x, a read that fails
    inner.PushVar(-4, X);
    inner.Ret(VM_TYPE_VARIABLE);
    BufferHolder innerBuffer(inner.Build(0));
    // The count at which a loop or a recursion that hangs leaves.
    constexpr int16_t HANGS = 1000;
    // while (test < 10) { if (pass() >= 1000) break; }
    const auto loop = [&](std::vector<uint32_t> test) {
        Assembler a;
        const int32_t top = a.Here();
        for (uint32_t w : test) a.Emit(w);
        a.PushInt(10);
        a.Set(1, VM_TYPE_INT, VM_TYPE_VARIABLE);
        const int32_t leave = a.Branch(VM_OP_BF);
        a.Call(pass, 0);
        a.PushInt(HANGS);
        a.Set(5, VM_TYPE_INT, VM_TYPE_VARIABLE);
        const int32_t done = a.Branch(VM_OP_BT);
        a.Branch(VM_OP_B, top);
        a.Patch(leave, a.Here());
        a.Patch(done, a.Here());
        return a;
    };
    // i := 0; while (i < 10) { if (i == 2) the words given; pass(); i += 1 }
    const auto tenPasses = [&](const std::vector<uint32_t>& third) {
        Assembler a;
        a.PushInt(0);
        a.PopVar(-7, LOCAL_I, VM_TYPE_INT);
        const int32_t top = a.Here();
        a.PushVar(-7, LOCAL_I);
        a.PushInt(10);
        a.Set(1, VM_TYPE_INT, VM_TYPE_VARIABLE);
        const int32_t leave = a.Branch(VM_OP_BF);
        a.PushVar(-7, LOCAL_I);
        a.PushInt(2);
        a.Set(3, VM_TYPE_INT, VM_TYPE_VARIABLE);
        const int32_t other = a.Branch(VM_OP_BF);
        for (uint32_t w : third) a.Emit(w);
        a.Patch(other, a.Here());
        a.Call(pass, 0);
        a.Emit(popz);
        a.PushVar(-7, LOCAL_I);
        a.PushInt(1);
        a.Op(VM_OP_ADD, VM_TYPE_INT, VM_TYPE_VARIABLE);
        a.PopVar(-7, LOCAL_I, VM_TYPE_VARIABLE);
        a.Branch(VM_OP_B, top);
        a.Patch(leave, a.Here());
        return a;
    };
    // recurse(): if (noone.x > 5 || pass() >= leaveAt) exit; then the call given
    const auto recursing = [&](int32_t callee, int16_t leaveAt) {
        Assembler a;
        a.PushVar(-4, X);
        a.PushInt(5);
        a.Set(6, VM_TYPE_INT, VM_TYPE_VARIABLE);
        const int32_t out = a.Branch(VM_OP_BT);
        a.Call(pass, 0);
        a.PushInt(leaveAt);
        a.Set(5, VM_TYPE_INT, VM_TYPE_VARIABLE);
        const int32_t out2 = a.Branch(VM_OP_BT);
        a.Call(callee, 0);
        a.Emit(popz);
        a.Patch(out, a.Here());
        a.Patch(out2, a.Here());
        a.Emit(Assembler::Word(VM_OP_EXIT, 0, 0, 0));
        return a;
    };
    const auto calling = [&](int32_t function) {
        Assembler a;
        a.Call(function, 0);
        a.Emit(popz);
        return a;
    };
    // ... recurse() (the script) and ... a run of recurse() (through the built-in)
    BufferHolder recursionHangs(recursing(100000 + SCRIPT, HANGS).Build(0));
    BufferHolder recursionOfFive(recursing(100000 + SCRIPT, 5).Build(0));
    BufferHolder recursionByRunHangs(recursing(runInner, HANGS).Build(0));
    BufferHolder recursionByRunOfFive(recursing(runInner, 5).Build(0));
    // 300 locals a call: 4.8 KB, so that 1000 calls take 4.8 MB.
    BufferHolder recursionOfManyLocalsHangs(recursing(100000 + SCRIPT, HANGS).Build(300));
    // x := noone.x (a read that fails, giving 0); then a run of
    // while (x < 10) { if (pass() >= 1000) break; }
    BufferHolder loopOverX(loop({Assembler::Word(VM_OP_PUSH, 5, 0, -1), Assembler::Ref(X)}).Build(0));
    // while (noone.x < 10) { if (pass() >= 1000) break; }, as a run of its own
    BufferHolder loopOverNoone(loop({readNoone[0], readNoone[1]}).Build(0));
    Assembler readThenRunLoop;
    readThenRunLoop.PushVar(-4, X);
    readThenRunLoop.PopVar(-1, X, VM_TYPE_VARIABLE);
    readThenRunLoop.Call(runInner, 0);
    readThenRunLoop.Emit(popz);

    // The bounds the rows that hang meet: the loops run the bound's jumps
    // back and the pass before the first; the recursions reach the depth
    // bound, the program's own function included.
    const VMGoOnBounds lowered = {40, 16};
    const int P = int(lowered.passes) + 1, D = lowered.depth - 1;
    const VMGoOnBounds real = VM_SetGoOnBounds(lowered);
    VM_SetGoOnBounds(real);
    static int boxes = 0;
    VM_Hooks.messageBox = [](const char*, const char*) { return ++boxes, 0; };
    struct Ends {
        int passes;
        int errors;
        bool after;  // the program's run reaches its end (stores 99)
    };
    constexpr Ends PROCESS_ENDS = {-1, 0, false};  // not run: the process would have ended at the error
    constexpr Ends STOPS = {0, 1, false};          // the run that erred stops at once
    // A recursion ended by what its calls hold: deeper than one call, short
    // of the depth bound, and an error each call.
    constexpr int BY_BYTES = -2;
    constexpr size_t EIGHT_MB = size_t(8) << 20;
    const struct {
        const char* name;
        Assembler program;
        VMBuffer* inner;   // the code test_run_inner runs
        VMBuffer* script;  // the script's code
        VMGoOnBounds bounds;
        Ends alone;    // outside a chained game
        Ends chained;  // in a chained game
        int boxes = 0;
        size_t memory = 0;      // the bound of what the runs hold; 0: as it is
        int runs = 1;          // outermost runs of the program, one after the other
        bool display = false;  // the game's display shows the reports (every error fatal by the options), and a
                               // fatal one stops the game as in the program (later reports are dropped)
    } rows[] = {
        // Loops and recursions that hang on what failed.
        {"a loop over its own read of noone.x", loop({readNoone[0], readNoone[1]}), innerBuffer.b, nullptr, lowered,
         STOPS, {P, P, false}},
        {"a loop over a run whose read fails", loop({Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(runInner)}),
         innerBuffer.b, nullptr, lowered, PROCESS_ENDS, {P, P, false}},
        {"a recursion over its read of noone.x", calling(100000 + SCRIPT), innerBuffer.b, recursionHangs.b, lowered,
         STOPS, {D, D, false}},
        {"a loop of a run started after the error, over what failed", readThenRunLoop, loopOverX.b, nullptr, lowered,
         STOPS, {P, 1, false}},
        {"a recursion through a built-in that runs its code", calling(runInner), recursionByRunHangs.b, nullptr,
         lowered, PROCESS_ENDS, {D, D, false}},
        // The built-in's second run would start after the bound ended the runs in progress.
        {"a built-in's two runs, one after the other, of a loop over what failed", calling(runInnerTwice),
         loopOverNoone.b, nullptr, lowered, PROCESS_ENDS, {P, P, false}},
        // Runs nested through the built-in meet their guard (its box) before the real depth bound.
        {"a recursion through a built-in, to the guard of nested runs", calling(runInner), recursionByRunHangs.b,
         nullptr, real, PROCESS_ENDS, {511, 511, false}, 1},
        {"a loop over a conversion of undefined",
         loop({Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(undefined),
               Assembler::Word(VM_OP_CONV, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE, 0),
               Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0)}),
         innerBuffer.b, nullptr, lowered, PROCESS_ENDS, {P, P, false}},
        {"a loop over a built-in given undefined",
         loop({Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(undefined),
               Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 1), uint32_t(readNumber)}),
         innerBuffer.b, nullptr, lowered, PROCESS_ENDS, {P, P, false}},
        {"a loop over a built-in's own fatal report (ds_grid_resize to 0 by 0)", loop(resizeToNothing), innerBuffer.b,
         nullptr, lowered, {P, P, false}, {P, P, false}},
        // The display makes the report fatal; the game stops at the end of the frame (later reports are dropped).
        {"a loop over a built-in's report that every error being fatal makes fatal (script_execute of no script)",
         loop(executeNothing), innerBuffer.b, nullptr, lowered, {P, 1, false}, {P, 1, false}, 0, 0, 1, true},
        // Two instances' events, each a loop over what failed, in the frame the game stops at.
        {"a loop over its own read of noone.x, run twice once the game stops", loop({readNoone[0], readNoone[1]}),
         innerBuffer.b, nullptr, lowered, PROCESS_ENDS, {P + 1, 1, false}, 0, 0, 2, true},
        {"a recursion over noone.x whose calls hold 4.8 KB each", calling(100000 + SCRIPT), innerBuffer.b,
         recursionOfManyLocalsHangs.b, real, STOPS, {BY_BYTES, BY_BYTES, false}, 0, EIGHT_MB},
        // Loops and recursions that end by themselves, at the real bounds.
        {"a loop of 10 passes with a read of noone.x in pass 3", tenPasses(readNoone), innerBuffer.b, nullptr, real,
         {2, 1, false}, {10, 1, true}},
        {"a loop of 10 passes with ds_grid_resize to 0 by 0 in pass 3", tenPasses(resize), innerBuffer.b, nullptr, real,
         {10, 1, true}, {10, 1, true}},
        {"a recursion over noone.x that ends by itself at depth 5", calling(100000 + SCRIPT), innerBuffer.b,
         recursionOfFive.b, real, STOPS, {5, 5, true}},
        {"a recursion through a built-in that ends by itself at depth 5", calling(runInner), recursionByRunOfFive.b,
         nullptr, real, PROCESS_ENDS, {5, 5, true}},
    };
    for (const auto& row : rows)
        for (const bool chained : {false, true}) {
            const Ends& want = chained ? row.chained : row.alone;
            if (want.passes == PROCESS_ENDS.passes) continue;
            Assembler a = row.program;
            innerCode = row.inner;
            script = row.script;
            a.PushInt(99);  // reached where the loop or the recursion ended by itself, or past straight code
            a.PopVar(-1, X, VM_TYPE_INT);
            SetReal({self}, X, 0);
            passes = 0;
            boxes = 0;
            VM_SetGoOnBounds(row.bounds);
            const size_t memory = row.memory ? VM_SetMemoryBound(row.memory) : 0;
            // Without the capture, the reports go to the game's display (headless: no dialog).
            std::optional<ErrorCapture> errors;
            if (!row.display) errors.emplace();
            KeptValues<uint32_t> options{GameOptions.flags};
            KeptValues<bool> headless{HeadlessMode};
            KeptValues<RuntimeHooks> hooks{Runtime_Hooks};
            TextConsole shown;
            KeptValues<tagIConsole*> console{GameConsole};
            KeptValues<int32_t> pending{PendingRoomCode};
            KeptValues<bool> reportedFlag{ErrorReported};
            if (row.display) {
                GameOptions.flags |= 0x200000;  // every error is fatal
                HeadlessMode = true;
                Runtime_Hooks.errorDisplay = Error_Display;
                GameConsole = &shown;
            }
            ChainedGame = chained;
            for (int k = 0; k < row.runs; ++k) {
                RValue result = Run(a);
                Value_Clear(&result);
            }
            ChainedGame = false;
            ErrorQuitting = false;
            Message_ClearQuit();
            VM_SetGoOnBounds(real);
            if (row.memory) VM_SetMemoryBound(memory);
            size_t reported = 0;
            for (size_t at = shown.text.find("ERROR!!!"); at != std::string::npos; at = shown.text.find("ERROR!!!", at + 1))
                ++reported;
            if (errors) reported = errors->Count();
            const std::string name = std::string(row.name) + (chained ? " (chained)" : "");
            if (want.passes == BY_BYTES) {
                EXPECT_GT(passes, 1) << name;
                EXPECT_LT(passes, real.depth - 1) << name;
                EXPECT_EQ(reported, size_t(passes)) << name;
            } else {
                EXPECT_EQ(passes, want.passes) << name;
                EXPECT_EQ(reported, size_t(want.errors)) << name;
            }
            EXPECT_EQ(Real(self, X), want.after ? 99.0 : 0.0) << name;
            EXPECT_EQ(boxes, chained ? row.boxes : 0) << name;
        }
    innerCode = nullptr;
    script = nullptr;
    RValue destroyed = Value_Undefined();
    Code_Function_Entry(gridDestroy)->entryPoint(destroyed, self, self, 1, &grid);
    Value_Clear(&destroyed);
    Value_Clear(&grid);
}

// Runs nested through built-ins recurse on the native stack, where the
// stack-overflow guard stands before the native stack runs out: the run that
// would pass it shows the box once and ends with nothing on its stack (its
// result stays undefined, which reads as 0), and every run below it goes on.
TEST_F(InterpreterCallTest, RunsNestedThroughBuiltinsMeetTheStackOverflowGuardAndTheGameGoesOn)
{
    Assembler nest;  // nest(): return the built-in's answer
    nest.Call(Code_Function_Register("test_nest", F_Nest, 0, 0) - 1, 0);
    nest.Ret(VM_TYPE_VARIABLE);
    BufferHolder code(nest.Build(0));
    nestedCode = code.b;
    static std::vector<std::string> boxes;
    boxes.clear();
    VM_Hooks.messageBox = [](const char* caption, const char* text) {
        boxes.push_back(std::string(caption) + "|" + text);
        return 0;
    };
    RValue result = Value_Undefined();
    ErrorCapture errors;
    nestedRunsWithoutAnswer = 0;
    VM_ExecuteCode(code.b, "nest", self, self, &result, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(nestedRunsWithoutAnswer, 1);  // only the run the guard ended
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Stack overflow...|nest");
    EXPECT_EQ(result.real, 512.0);  // each of the 512 runs the guard let start adds 1 through its call
    EXPECT_EQ(VM_RunDepth(), 0);
    nestedCode = nullptr;
}

// The debug loop: a stop request and step into each stop once, in the
// debugger's pause loop, and the run's result is as without them; the poll
// runs the debugger's update only when its last one is old.
TEST_F(InterpreterCallTest, TheDebugLoopStopsOnRequestAndInStepModeAndPollsTheDebugger)
{
    static int pauses = 0, updates = 0;
    static int64_t sinceUpdate = 0;
    VM_Hooks.debugger.connected = [] { return true; };
    VM_Hooks.debugger.pauseLoop = [] { ++pauses; };
    VM_Hooks.debugger.frameUpdate = [] { ++updates; };
    VM_Hooks.debugger.microsSinceUpdate = [] { return sinceUpdate; };
    VM_Hooks.debugger.sourceLine = [](const VMBuffer*, int32_t offset, const void** source, int32_t* line) {
        static const char text[] = "source";
        *source = text;
        *line = offset / 16;
        return true;
    };
    struct Row {
        const char* what;
        bool stop;
        int32_t stepKind;
        int expectedPauses;
    };
    const Row rows[] = {{"no request", false, -1, 0}, {"stop request", true, -1, 1}, {"step into", false, 0, 1}};
    for (const Row& row : rows) {
        pauses = 0;
        VM_Hooks.debugger.stopRequested = row.stop;
        VM_Hooks.debugger.stepKind = row.stepKind;
        VM_Hooks.debugger.stepSource = nullptr;
        ErrorCapture errors;
        BufferHolder code(LoopProgram(twice).Build(2));
        RValue result = Value_Undefined();
        VM_ExecuteCode(code.b, "loop", self, self, &result, 0, nullptr);
        EXPECT_EQ(errors.Count(), 0u) << row.what << ": " << errors.Last();
        EXPECT_EQ(result.real, 39.5) << row.what;
        EXPECT_EQ(pauses, row.expectedPauses) << row.what;
        EXPECT_FALSE(VM_Hooks.debugger.stopRequested) << row.what;
        EXPECT_EQ(VM_Hooks.debugger.stepKind, -1) << row.what;
    }
    // About 25 instructions a round: 2000 rounds pass the poll's count.
    script = RecurseProgram(argument0).Build(0);
    Assembler a;
    a.PushDouble(2000);
    a.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
    a.Call(100000 + SCRIPT, 1);
    a.Ret(VM_TYPE_VARIABLE);
    for (int64_t since : {int64_t(100), int64_t(600000)}) {
        sinceUpdate = since;
        updates = 0;
        RValue result = Run(a);
        EXPECT_EQ(result.real, 2000.0);
        if (since > 500000) EXPECT_GE(updates, 1);
        else EXPECT_EQ(updates, 0);
    }
}

}  // namespace

namespace {
std::vector<std::pair<int32_t, int32_t>> profiledSections;
int32_t profiledEnds = 0;
void RecordSectionBegin(int32_t group, int32_t tag) { profiledSections.emplace_back(group, tag); }
void RecordSectionEnd() { ++profiledEnds; }
}  // namespace

TEST_F(InterpreterTest, ACodeObjectsBytecodeRunsInsideAProfilerSectionOfItsIndex)
{
    BufferHolder bytecode(LoopProgram(twice).Build(2));
    ASSERT_NE(bytecode.b, nullptr);
    CCode code(7, 0);
    code.bytecode = bytecode.b;
    auto savedBegin = Run_Services.profilerSectionBegin;
    auto savedEnd = Run_Services.profilerSectionEnd;
    Run_Services.profilerSectionBegin = RecordSectionBegin;
    Run_Services.profilerSectionEnd = RecordSectionEnd;
    profiledSections.clear();
    profiledEnds = 0;
    RValue result = Value_Undefined();
    EXPECT_TRUE(CodeObject_Run(self, self, &code, &result, 0));
    Run_Services.profilerSectionBegin = savedBegin;
    Run_Services.profilerSectionEnd = savedEnd;
    code.bytecode = nullptr;
    EXPECT_EQ(Real(self, X), 20.0);
    ASSERT_EQ(profiledSections.size(), 1u);
    EXPECT_EQ(profiledSections[0], std::make_pair(1, 7));
    EXPECT_EQ(profiledEnds, 1);
    Value_Clear(&result);
}

// In script-object mode local slot 0 starts unset as every local does, not
// as an object value of the this value a code object's run hands over (the
// flag 1, which as an object would point at address 1): it reads as unset,
// and storing that is the error; nothing object-like reaches the store.
TEST_F(InterpreterTest, ACodeObjectsRunInScriptObjectModeLeavesLocalZeroUnset)
{
    Assembler a;
    a.PushVar(-7, LOCAL_SUM);  // local slot 0
    a.PopVar(-1, X, VM_TYPE_VARIABLE);
    BufferHolder bytecode(a.Build(2));
    ASSERT_NE(bytecode.b, nullptr);
    CCode code(7, 0);
    code.bytecode = bytecode.b;
    const bool savedMode = ScriptObjectMode;
    ScriptObjectMode = true;
    SetReal({self}, X, 5);
    ErrorCapture errors;
    RValue result = Value_Undefined();
    EXPECT_TRUE(CodeObject_RunReportingError(self, self, &code, &result, 1));
    ScriptObjectMode = savedMode;
    code.bytecode = nullptr;
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_NE(errors.Last().find("Attempting to set variable "), std::string::npos) << errors.Last();
    RValue x = Value_Undefined();
    Variable_GetById(self, X, ARRAY_INDEX_NONE, &x);
    EXPECT_EQ(Value_Kind(&x), uint32_t(VALUE_REAL));
    EXPECT_EQ(x.real, 5.0);
    Value_Clear(&x);
    Value_Clear(&result);
}

// An unset variable read by push.v is the error outside script-object mode;
// in it the unset value is pushed as it is, and storing it is the error.
// push.l reports an unset local in both.
TEST_F(InterpreterTest, AnUnsetVariableIsReadAsAnErrorOutsideScriptObjectModeAndStoredAsOneInIt)
{
    constexpr VariableId Y = 100004;
    struct Case {
        const char* name;
        bool scriptObjects;
        std::vector<uint32_t> words;
        const char* error;  // a part of the one error, or "" for none
    };
    const auto pushVar = [](int32_t target, int32_t id) {
        return std::vector<uint32_t>{Assembler::Word(VM_OP_PUSH, VM_TYPE_VARIABLE, 0, target), Assembler::Ref(id)};
    };
    const auto thenStore = [](std::vector<uint32_t> words) {
        words.push_back(Assembler::Word(VM_OP_POP, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE, -1));
        words.push_back(Assembler::Ref(Y));
        return words;
    };
    const std::vector<uint32_t> pushLocal = {Assembler::Word(VM_OP_PUSHL, VM_TYPE_VARIABLE, 0, -7),
                                             Assembler::Ref(LOCAL_SUM)};
    const Case cases[] = {
        {"self", false, pushVar(-1, X), "not set before reading it."},
        {"self", true, pushVar(-1, X), ""},
        {"local", false, pushVar(-7, LOCAL_SUM), "not set before reading it."},
        {"local", true, pushVar(-7, LOCAL_SUM), ""},
        {"push.l", false, pushLocal, "local variable "},
        {"push.l", true, pushLocal, "local variable "},
        {"self stored", true, thenStore(pushVar(-1, X)), "Attempting to set variable "},
        {"an unset result stored", false, thenStore({Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(unset)}),
         ""},
        // -8 reads the local, then self: what a store through -8 put on self
        // reads back past the unset local of that number.
        {"-8 stored and read back", false,
         thenStore({Assembler::Word(VM_OP_PUSHI, 2, 0, 1), Assembler::Word(VM_OP_POP, 5, 2, -8),
                    Assembler::Ref(LOCAL_SUM), Assembler::Word(VM_OP_PUSH, 5, 0, -8), Assembler::Ref(LOCAL_SUM)}),
         ""},
    };
    const bool savedMode = ScriptObjectMode;
    for (const Case& c : cases) {
        const std::string name = std::string(c.name) + (c.scriptObjects ? " (script objects)" : "");
        Assembler a;
        a.words = c.words;
        BufferHolder code(a.Build(1));
        ASSERT_NE(code.b, nullptr) << name;
        ErrorCapture errors;
        ScriptObjectMode = c.scriptObjects;
        RValue result = Value_Undefined();
        VM_ExecuteCode(code.b, "unset", self, self, &result, 0, nullptr);
        ScriptObjectMode = savedMode;
        ErrorOccurred = false;
        if (*c.error) {
            ASSERT_EQ(errors.Count(), 1u) << name;
            EXPECT_NE(errors.Last().find(c.error), std::string::npos) << name << ": " << errors.Last();
        } else {
            EXPECT_EQ(errors.Count(), 0u) << name << ": " << errors.Last();
            // What was read is on top at the end, or stored.
            if (c.words.size() == 2) {
                EXPECT_EQ(Value_Kind(&result), uint32_t(VALUE_UNSET)) << name;
            }
        }
        Value_Clear(&result);
    }
}

// Targets -6 and -8 by the variable's global flag (a variable declared
// global): -6 reads and stores the global when it is set, else self; -8
// stores as -6 does and reads the local, then self. Where self then has
// nothing, a read through -8 of a variable declared global takes the global,
// where its -8 store put it (a mend: the read never looked there, and what
// was stored did not read back).
TEST_F(InterpreterTest, TargetsMinus6AndMinus8FollowTheGlobalFlag)
{
    FreshGlobals globals(4);
    constexpr VariableId V = 100000;  // local 0, self's slot 0 and global 0
    const auto store = [](int32_t target) {
        return std::vector<uint32_t>{Assembler::Word(VM_OP_PUSHI, VM_TYPE_INT, 0, 5),
                                     Assembler::Word(VM_OP_POP, VM_TYPE_VARIABLE, VM_TYPE_INT, target), Assembler::Ref(V)};
    };
    enum Where { NOWHERE, SELF, GLOBAL };
    struct Case {
        bool declared;
        int32_t storeTarget, readTarget;
        Where stored;   // where the 5 went, besides a local
        bool reads;     // false: the read reports the unset variable
    };
    const Case cases[] = {
        {false, -6, -6, SELF, true},
        {false, -8, -8, SELF, true},
        {false, -7, -8, NOWHERE, true},
        {false, -7, -6, NOWHERE, false},
        {true, -6, -6, GLOBAL, true},
        {true, -8, -8, GLOBAL, true},
        {true, -7, -8, NOWHERE, true},
        {true, -1, -8, SELF, true},
        {true, -7, -6, NOWHERE, false},
        {true, -1, -6, SELF, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.storeTarget) + " store, " + std::to_string(c.readTarget) +
                                 " read" + (c.declared ? ", declared global" : "");
        GlobalVariableFlags[0] = c.declared ? 1 : 0;
        RValue none = Value_Unset();
        Variable_SetGlobal(V, ARRAY_INDEX_NONE, &none);
        none = Value_Unset();
        Variable_SetById(self, V, ARRAY_INDEX_NONE, &none);
        Assembler a;
        a.words = store(c.storeTarget);
        a.Emit(Assembler::Word(VM_OP_PUSH, VM_TYPE_VARIABLE, 0, c.readTarget));
        a.Emit(Assembler::Ref(V));
        a.Ret(VM_TYPE_VARIABLE);
        BufferHolder code(a.Build(1));
        ASSERT_NE(code.b, nullptr) << name;
        ErrorCapture errors;
        RValue result = Value_Undefined();
        VM_ExecuteCode(code.b, "targets", self, self, &result, 0, nullptr);
        ErrorOccurred = false;
        if (c.reads) {
            EXPECT_EQ(errors.Count(), 0u) << name << ": " << errors.Last();
            EXPECT_EQ(Value_Kind(&result), uint32_t(VALUE_REAL)) << name;
            EXPECT_EQ(result.real, 5.0) << name;
        } else {
            ASSERT_EQ(errors.Count(), 1u) << name;
            EXPECT_NE(errors.Last().find("not set before reading it."), std::string::npos) << name << ": " << errors.Last();
        }
        Value_Clear(&result);
        RValue onSelf = Value_Undefined(), global = Value_Undefined();
        Variable_GetById(self, V, ARRAY_INDEX_NONE, &onSelf);
        Variable_GetGlobal(V, ARRAY_INDEX_NONE, &global);
        EXPECT_EQ(Value_Kind(&onSelf) != VALUE_UNSET, c.stored == SELF) << name;
        EXPECT_EQ(Value_Kind(&global) != VALUE_UNSET, c.stored == GLOBAL) << name;
        Value_Clear(&onSelf);
        Value_Clear(&global);
    }
    GlobalVariableFlags[0] = 0;
}

// A store keeps the kind its form gives: the integer store (type 1 = 2) makes
// every number a real, a 64-bit integer included; the variable store keeps a
// 64-bit integer as one.
TEST_F(InterpreterTest, AStoreKeepsTheKindItsFormGives)
{
    struct Case {
        const char* name;
        int32_t storeType, valueType;
        RValueKind kind;
        double expected;
    };
    const Case cases[] = {
        {"pop.i.l", VM_TYPE_INT, VM_TYPE_LONG, VALUE_REAL, 7.0},
        {"pop.v.l", VM_TYPE_VARIABLE, VM_TYPE_LONG, VALUE_INT64, 7.0},
        {"pop.i.i", VM_TYPE_INT, VM_TYPE_INT, VALUE_REAL, 7.0},
        {"pop.v.d", VM_TYPE_VARIABLE, VM_TYPE_DOUBLE, VALUE_REAL, 7.0},
        {"pop.i.b", VM_TYPE_INT, VM_TYPE_BOOL, VALUE_BOOL, 1.0},
    };
    for (const Case& c : cases) {
        Assembler a;
        if (c.valueType == VM_TYPE_LONG || c.valueType == VM_TYPE_DOUBLE) {
            a.Emit(Assembler::Word(VM_OP_PUSH, c.valueType, 0, 0));
            uint32_t half[2];
            if (c.valueType == VM_TYPE_LONG) {
                const int64_t l = 7;
                std::memcpy(half, &l, 8);
            } else {
                const double d = 7.0;
                std::memcpy(half, &d, 8);
            }
            a.Emit(half[0]);
            a.Emit(half[1]);
        } else {
            a.Emit(Assembler::Word(VM_OP_PUSH, c.valueType, 0, 0));
            a.Emit(c.valueType == VM_TYPE_BOOL ? 1u : 7u);
        }
        a.Emit(Assembler::Word(VM_OP_POP, c.storeType, c.valueType, -1));
        a.Emit(Assembler::Ref(X));
        BufferHolder code(a.Build(0));
        ASSERT_NE(code.b, nullptr) << c.name;
        ErrorCapture errors;
        VM_ExecuteCode(code.b, c.name, self, self, nullptr, 0, nullptr);
        EXPECT_EQ(errors.Count(), 0u) << c.name << ": " << errors.Last();
        RValue x = Value_Undefined();
        ASSERT_TRUE(Variable_GetById(self, X, ARRAY_INDEX_NONE, &x)) << c.name;
        EXPECT_EQ(Value_Kind(&x), c.kind) << c.name;
        EXPECT_EQ(Value_ToReal(&x), c.expected) << c.name;
        Value_Clear(&x);
    }
}

// A value on the stack that owns its array is the owner wherever the stack
// moves it: pushed and popped through temporaries, carried up when the stack
// grows, swapped by dup or the swap form of pop, copied into a call's
// arguments; and a dropped one gives its array up. Local b holds [1, 2] with
// no owner (its owner a was overwritten), so the stack value that push.l
// makes of it owns it; a script called with that value writes argument0[1]
// := 5 in place, and b sees 5. A stack value that does not own the array
// writes its own copy, and b keeps 2.
TEST_F(InterpreterCallTest, AStackValueOwningAnArrayOwnsItWhereverTheStackMovesIt)
{
    BuiltinVariables_Init();
    const int32_t argument0 = BuiltinVariable_Find("argument0");
    ASSERT_GE(argument0, 0);
    constexpr int32_t LOCAL_A = 100000, LOCAL_B = 100001;
    constexpr int32_t WRITER = 7, GROWER = 8, INNER = 9;
    // writer: argument0[1] := 5
    Assembler writer;
    writer.PushDouble(5);
    writer.PushInt(1);
    writer.Emit(Assembler::Word(VM_OP_POP, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE, -1));
    writer.Emit(uint32_t(argument0) | VM_REF_INSTANCE_IN_EXTRA);
    // grower: 2048 reals (16384 bytes) on the stack, dropped when it returns.
    Assembler grower;
    grower.PushDouble(0);
    // dup copies at most 256 values (a larger extra reaches the swap mode's byte).
    for (int16_t n = 1; n <= 256; n *= 2) grower.Emit(Assembler::Word(VM_OP_DUP, VM_TYPE_DOUBLE, 0, n - 1));
    for (int i = 0; i < 7; ++i) grower.Emit(Assembler::Word(VM_OP_DUP, VM_TYPE_DOUBLE, 0, 255));
    static VMBuffer* scripts[3];
    scripts[0] = writer.Build(0);
    scripts[1] = grower.Build(0);
    VM_Hooks.scriptBytecode = [](int32_t index, const VMBuffer** buffer, const char** name) {
        if (index < WRITER || index > INNER) return false;
        *buffer = scripts[index - WRITER];
        *name = index == WRITER ? "writer" : index == GROWER ? "grower" : "inner";
        return true;
    };
    auto pushLocal = [](int32_t id) {
        return std::vector<uint32_t>{Assembler::Word(VM_OP_PUSHL, VM_TYPE_VARIABLE, 0, 0), Assembler::Ref(id)};
    };
    const std::vector<uint32_t> pushNumber = {Assembler::Word(VM_OP_PUSHI, VM_TYPE_INT, 0, 7),
                                              Assembler::Word(VM_OP_CONV, VM_TYPE_INT, VM_TYPE_VARIABLE, 0)};
    const uint32_t popz = Assembler::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0);
    // pop.e.v: the top value down past the 16 bytes under it; dup.v swap of
    // the top value and the one under it; pop.e.v dropping the top value.
    const uint32_t swapPop = Assembler::Word(VM_OP_POP, VM_TYPE_SHORT, VM_TYPE_VARIABLE, 0x0004);
    const uint32_t swapDup = Assembler::Word(VM_OP_DUP, VM_TYPE_VARIABLE, 0, 0x0111);
    const uint32_t dropPop = Assembler::Word(VM_OP_POP, VM_TYPE_SHORT, VM_TYPE_VARIABLE, 0x0400);
    auto join = [](std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> w;
        for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
        return w;
    };
    struct Row {
        const char* what;
        bool ownerless;               // b's array has no owner (else b owns it)
        std::vector<uint32_t> words;  // leave a copy of b on top
        double expected;              // b[1] after the call
        bool inCall = false;          // run in a call whose caller left a value under it
    };
    const Row rows[] = {
        {"b owns it: the copy writes its own", false, pushLocal(LOCAL_B), 2},
        {"pushed, popped into the arguments", true, pushLocal(LOCAL_B), 5},
        {"the stack grew under it", true,
         join({pushLocal(LOCAL_B), {Assembler::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0), uint32_t(100000 + GROWER), popz}}), 5},
        {"dup swap put it on top", true, join({pushLocal(LOCAL_B), pushNumber, {swapDup}}), 5},
        {"pop swap moved it down", true, join({pushNumber, pushLocal(LOCAL_B), {swapPop, popz}}), 5},
        {"pop swap moved it up", true, join({pushLocal(LOCAL_B), pushNumber, {swapPop}}), 5},
        // Two copies of b, the lower the owner: each keeps its part.
        {"pop swap moved an owner and a sharer up: the sharer writes its own", true,
         join({pushLocal(LOCAL_B), pushLocal(LOCAL_B), pushNumber,
                {Assembler::Word(VM_OP_POP, VM_TYPE_SHORT, VM_TYPE_VARIABLE, 0x0008)}}),
         2},
        {"dup swap of a sharer and the owner put the owner on top", true,
         join({pushLocal(LOCAL_B), pushLocal(LOCAL_B), {swapDup}}), 5},
        {"a dropped owner gave it up", true, join({pushLocal(LOCAL_B), {dropPop}, pushNumber, pushLocal(LOCAL_B)}), 5},
        {"its block grew under it", true, join({pushLocal(LOCAL_B), ManyReals(8, true)}), 5},
        {"its call's values moved to a block of their own", true, join({pushLocal(LOCAL_B), ManyReals(8, true)}), 5, true},
        {"that block grew under it", true, join({pushLocal(LOCAL_B), ManyReals(40, true)}), 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Assembler a;
        // a[0] := 1; a[1] := 2; b := a; then a := 0 leaves b's array without owner.
        for (int16_t i = 0; i < 2; ++i) {
            a.PushDouble(i + 1);
            a.PushInt(i);
            a.Emit(Assembler::Word(VM_OP_POP, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE, -7));
            a.Emit(uint32_t(LOCAL_A) | VM_REF_INSTANCE_IN_EXTRA);
        }
        a.PushVar(-7, LOCAL_A);
        a.PopVar(-7, LOCAL_B, VM_TYPE_VARIABLE);
        if (row.ownerless) {
            a.PushDouble(0);
            a.PopVar(-7, LOCAL_A, VM_TYPE_DOUBLE);
        }
        a.words.insert(a.words.end(), row.words.begin(), row.words.end());
        a.Call(100000 + WRITER, 1);
        a.Emit(popz);
        a.PushInt(1);  // return b[1]
        a.Emit(Assembler::Word(VM_OP_PUSH, VM_TYPE_VARIABLE, 0, -7));
        a.Emit(uint32_t(LOCAL_B) | VM_REF_INSTANCE_IN_EXTRA);
        a.Ret(VM_TYPE_VARIABLE);
        Assembler caller;
        caller.PushDouble(8);
        caller.Call(100000 + INNER, 0);
        caller.Ret(VM_TYPE_VARIABLE);
        VMBuffer_Free(scripts[2]);
        scripts[2] = a.Build(2);
        ErrorCapture errors;
        RValue result = Run(row.inCall ? caller : a);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        EXPECT_EQ(Value_ToReal(&result), row.expected);
        Value_Clear(&result);
    }
    for (VMBuffer*& b : scripts) {
        VMBuffer_Free(b);
        b = nullptr;
    }
    BuiltinVariable_FreeAll();
}

// The copies dup makes of values of the running call, as text (numbers and
// strings in stack order), and how many calls' copies differ from the first's.
std::string firstCopies;
int copiesSeen = 0, copiesDiffering = 0;
void F_CheckCopies(RValue& result, CInstance*, CInstance*, int count, RValue* args)
{
    std::string text;
    for (int i = count - 1; i >= 0; --i) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", args[i].real);
        text += Value_Kind(&args[i]) == VALUE_STRING ? Value_StringText(&args[i]) : number;
        text += " ";
    }
    if (copiesSeen++ == 0) firstCopies = text;
    else if (text != firstCopies) ++copiesDiffering;
    result = Value_Real(0.0);
}

// dup copies the running call's own values from where they lie when it
// starts, though the copies it pushes may move the call's values to a block
// of their own on the way. A loop calls the dup's function with one real more
// under each call, so that the block's end falls at every push of the dup in
// one of the calls: every call's copies are those of the first, which had
// room.
TEST_F(InterpreterCallTest, DupCopiesTheCallsValuesWhereverItsPushesMoveThem)
{
    constexpr int32_t LOOP = 7, DUP = 8;
    constexpr int16_t CALLS = 2100;  // the reals under the calls pass the first block's end
    const int32_t text = Code_Function_Register("test_text", F_Text, 1, 0) - 1;
    const int32_t check = Code_Function_Register("test_check_copies", F_CheckCopies, -1, 0) - 1;
    static VMBuffer* scripts[2];
    VM_Hooks.scriptBytecode = [](int32_t index, const VMBuffer** buffer, const char** name) {
        if (index != LOOP && index != DUP) return false;
        *buffer = scripts[index - LOOP];
        *name = index == LOOP ? "loop" : "dup";
        return true;
    };
    // loop(n): repeat n times { a real that stays; dup() }
    Assembler loop;
    loop.Call(argument0, 0);
    loop.PopVar(-7, LOCAL_SUM, VM_TYPE_VARIABLE);
    const int32_t top = loop.Here();
    loop.PushVar(-7, LOCAL_SUM);
    loop.PushDouble(0);
    loop.Set(6, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);  // n > 0
    const int32_t end = loop.Branch(VM_OP_BF);
    loop.PushDouble(1.5);
    loop.Call(100000 + DUP, 0);
    loop.Emit(Assembler::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    loop.PushVar(-7, LOCAL_SUM);
    loop.PushDouble(1);
    loop.Op(VM_OP_SUB, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
    loop.PopVar(-7, LOCAL_SUM, VM_TYPE_VARIABLE);
    loop.Branch(VM_OP_B, top);
    loop.Patch(end, loop.Here());
    scripts[0] = loop.Build(1);
    ASSERT_NE(scripts[0], nullptr);
    auto variable = [](Assembler& a, int16_t v) {
        a.PushInt(v);
        a.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_INT, VM_TYPE_VARIABLE, 0));
    };
    const struct {
        const char* what;
        int32_t type;
        int16_t values;
        int32_t extra;
    } rows[] = {
        {"dup.v of three values", VM_TYPE_VARIABLE, 3, 2},
        {"dup.v of 40 values", VM_TYPE_VARIABLE, 40, 39},
        {"dup.s of three strings", VM_TYPE_STRING, 3, 2},
        {"dup.i of three integers", VM_TYPE_INT, 3, 2},
        {"dup.v of the value two down", VM_TYPE_VARIABLE, 3, 0x8002},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // dup(): four values that stay below, the row's values, the dup, and
        // the check of the row's values and their copies.
        Assembler a;
        for (int16_t i = 0; i < 4; ++i) variable(a, 0);
        for (int16_t i = 0; i < row.values; ++i) {
            if (row.type == VM_TYPE_VARIABLE) {
                variable(a, int16_t(i + 1));
            } else if (row.type == VM_TYPE_STRING) {
                variable(a, int16_t(i % 3));
                a.Call(text, 1);  // kTexts[i % 3]
                a.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_VARIABLE, VM_TYPE_STRING, 0));
            } else {
                a.PushInt(int16_t(i + 1));
            }
        }
        a.Emit(Assembler::Word(VM_OP_DUP, row.type, 0, row.extra));
        const int16_t slots = int16_t(row.values + ((row.extra & 0x8000) ? 1 : row.extra + 1));
        // Strings and integers become values for the check: the top one,
        // then moved down past those still to go (pop.e.v).
        for (int16_t left = int16_t(slots - 1); row.type != VM_TYPE_VARIABLE && left >= 0; --left) {
            a.Emit(Assembler::Word(VM_OP_CONV, row.type, VM_TYPE_VARIABLE, 0));
            const int16_t words = int16_t(left * (row.type == VM_TYPE_STRING ? 2 : 1));
            if (left > 0) a.Emit(Assembler::Word(VM_OP_POP, VM_TYPE_SHORT, VM_TYPE_VARIABLE, words));
        }
        a.Call(check, slots);
        a.Ret(VM_TYPE_VARIABLE);
        VMBuffer_Free(scripts[1]);
        scripts[1] = a.Build(0);
        ASSERT_NE(scripts[1], nullptr);
        Assembler main;  // a value under the loop's call: its floor is above the block's start
        main.PushDouble(7);
        main.PushDouble(CALLS);
        main.Emit(Assembler::Word(VM_OP_CONV, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE, 0));
        main.Call(100000 + LOOP, 1);
        copiesSeen = copiesDiffering = 0;
        ErrorCapture errors;
        RValue result = Run(main);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        EXPECT_EQ(copiesSeen, CALLS);
        EXPECT_EQ(copiesDiffering, 0) << "the first call's copies: " << firstCopies;
        Value_Clear(&result);
    }
    for (VMBuffer*& b : scripts) {
        VMBuffer_Free(b);
        b = nullptr;
    }
}
