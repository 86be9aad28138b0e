#include <gtest/gtest.h>

#include <string>

#include "engine/base/memory_manager.h"
#include "engine/builtins/string_builtins.h"
#include "engine/services/ds_builtins.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"

namespace {

Val Element(const Val& array, int index) { return Call("array_get", {array, index}); }

Val MakeArray(std::initializer_list<double> items)
{
    Val a = Val::Array();
    int i = 0;
    for (double d : items) Call("array_set", {a, i++, d});
    return a;
}

TEST(TypeBuiltins, KindTestsAndNames)
{
    struct Case {
        Val value;
        const char* trueTest;
        const char* name;
    } cases[] = {
        {Val(5.0), "is_real", "number"},
        {Val("s"), "is_string", "string"},
        {Val::Array(), "is_array", "array"},
        {Val(), "is_undefined", "undefined"},
        {Val::Raw(Value_Int32(3)), "is_int32", "int32"},
        {Val::Raw(Value_Int64(3)), "is_int64", "int64"},
        {Val::Raw(Value_Bool(true)), "is_bool", "bool"},
        {Val::Raw(Value_Pointer(nullptr)), "is_ptr", "ptr"},
    };
    const char* tests[] = {"is_real", "is_string", "is_array", "is_undefined", "is_int32", "is_int64", "is_bool",
                           "is_ptr", "is_vec3", "is_vec4", "is_matrix"};
    for (const Case& c : cases) {
        for (const char* t : tests)
            EXPECT_EQ(Call(t, {c.value}).Real(), std::string(t) == c.trueTest ? 1.0 : 0.0) << t << " of " << c.name;
        EXPECT_EQ(Call("typeof", {c.value}).Text(), c.name);
    }
}

TEST(TypeBuiltins, Conversions)
{
    EXPECT_EQ(Call("real", {"12abc"}).Real(), 12.0);
    EXPECT_EQ(Call("real", {MakeArray({7, 8})}).Real(), 7.0);
    {
        // An array nested at its first element is followed however deep. The
        // argument is the array's only holder, as a variable passed on is.
        Val nested = MakeArray({7.5});
        for (int depth = 1; depth < 1000; ++depth) {
            Val outer = Val::Array();
            Call("array_set", {outer, 0, nested});
            nested = outer;
        }
        ErrorCapture errors;
        Builtins_RegisterGroupsOnce();
        EXPECT_EQ(Builtins_CallNamed(nullptr, nullptr, "real", &nested, 1).Real(), 7.5);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    }
    Val i = Call("int64", {3.9});
    EXPECT_EQ(i.Kind(), VALUE_INT64);
    EXPECT_EQ(i.v.v64, 3);
    Val p = Call("ptr", {"ff"});
    EXPECT_EQ(p.Kind(), VALUE_PTR);
    EXPECT_EQ(reinterpret_cast<intptr_t>(p.v.ptr), 255);
}

// The runtime's text of a value, as string() gives it.
std::string TextOf(const Val& v)
{
    char* text = Math_ValueToText(const_cast<RValue*>(&v.v));
    std::string s = text != nullptr ? text : "";
    Mem_Free(text);
    return s;
}

// Blocks the memory manager has handed out and not had back.
int64_t BlocksInUse()
{
    int64_t n = MemoryManager_HeadedCount();
    for (size_t size = 8; size <= MEM_POOL_MAX_SIZE; size *= 2) n += MemoryManager_PoolStats(size).blocksInUse;
    return n;
}

// An array argument that shares its payload, passed as compiled code passes
// its variables (the variable itself, or a temporary copy of it), to the
// built-ins that read or convert it. Whatever the built-in writes through its
// borrowed argument (a conversion reads element [0][0] for writing) leaves
// every holder its reference and the owner its payload, and nothing behind
// once the holders are gone.
TEST(TypeBuiltins, ArgumentsSharingAnArray)
{
    enum class Passed { Owner, Sharer, Temporary, SoleHolder, OwnerAlone };
    struct Case {
        const char* name;
        Passed passed;
        bool empty;        // the shared array has no element yet
        const char* text;  // the result's text
        int32_t rowsAfter; // rows the shared payload has after the call
    } cases[] = {
        {"real", Passed::Owner, false, "7", 1},
        {"real", Passed::Sharer, false, "7", 1},
        {"real", Passed::Temporary, false, "7", 1},
        {"real", Passed::SoleHolder, false, "7", 1},
        {"int64", Passed::Sharer, false, "7", 1},
        {"int64", Passed::Temporary, false, "7", 1},
        {"ptr", Passed::Sharer, false, "0x7", 1},
        {"ptr", Passed::Owner, false, "0x7", 1},
        {"string", Passed::Sharer, false, "{ { 7 },  }", 1},
        {"is_array", Passed::Sharer, false, "1", 1},
        {"typeof", Passed::Temporary, false, "array", 1},
        // An empty array is read for writing: the argument writes in place
        // only where its payload has no other holder (the owner alone, or a
        // sole holder); a shared payload is copied for the argument, even the
        // owner's, and the copy goes with the call.
        {"real", Passed::OwnerAlone, true, "0", 1},
        {"real", Passed::SoleHolder, true, "0", 1},
        {"real", Passed::Owner, true, "0", 0},
        {"real", Passed::Sharer, true, "0", 0},
        {"real", Passed::Temporary, true, "0", 0},
    };
    Builtins_RegisterGroupsOnce();
    for (const Case& c : cases) {
        static const char* const passedNames[] = {"owner", "sharer", "temporary", "sole holder", "owner alone"};
        SCOPED_TRACE(std::string(c.name) + " of the " + passedNames[int(c.passed)] + (c.empty ? ", empty" : ""));
        const int64_t blocksBefore = BlocksInUse();
        {
            // a[0] = 7 makes a the owner; b = a shares the payload.
            Val a, b;
            if (c.empty) {
                a.v.kind = VALUE_ARRAY;
                a.v.arr = RValueArray_Create(&a.v);
            } else {
                Val seven(7.0);
                Value_ArraySet(&a.v, &seven.v, 0);
            }
            RValueArray* payload = a.v.arr;
            const bool alone = c.passed == Passed::SoleHolder || c.passed == Passed::OwnerAlone;
            if (c.passed == Passed::SoleHolder)
                payload->owner = nullptr;
            else if (!alone)
                Value_Assign(&b.v, &a.v);
            const int32_t holders = alone ? 1 : 2;
            const RValue* owner = payload->owner;

            Val r;
            switch (c.passed) {
            case Passed::Owner: r = Builtins_CallNamed(nullptr, nullptr, c.name, &a, 1); break;
            case Passed::Sharer: r = Builtins_CallNamed(nullptr, nullptr, c.name, &b, 1); break;
            case Passed::Temporary: r = Call(c.name, {b}); break;
            case Passed::SoleHolder:
            case Passed::OwnerAlone: r = Builtins_CallNamed(nullptr, nullptr, c.name, &a, 1); break;
            }
            EXPECT_EQ(TextOf(r), c.text);

            EXPECT_EQ(a.v.arr, payload);
            if (holders == 2) {
                EXPECT_EQ(b.v.arr, payload);
            }
            EXPECT_EQ(payload->refCount, holders);
            EXPECT_EQ(payload->owner, owner);
            EXPECT_EQ(payload->rowCount, c.rowsAfter);
            if (!c.empty) {
                EXPECT_EQ(Element(a, 0).Real(), 7.0);
            }
        }
        EXPECT_EQ(BlocksInUse(), blocksBefore);
    }
}

// A caller's own value that holds its array alone and without owner, passed
// to a built-in that keeps a copy (ds_list_add): the kept copy takes the
// payload's ownership, as any copy of an ownerless array does, so the caller
// that then reads and writes its value gets its own copy and the list keeps 7.
TEST(TypeBuiltins, AKeptCopyOfAnOwnerlessArgumentOwnsIt)
{
    Builtins_RegisterGroupsOnce();
    if (Builtins_IndexOf("ds_list_add") < 0) Function_Data_Structures_Register();
    const Val list = Call("ds_list_create");
    Val args[2];
    args[0] = list;
    Val seven(7.0), five(5.0);
    Value_ArraySet(&args[1].v, &seven.v, 0);
    args[1].v.arr->owner = nullptr;  // its owner has gone; it holds the payload alone
    Builtins_CallNamed(nullptr, nullptr, "ds_list_add", args, 2);
    ASSERT_EQ(args[1].v.arr->refCount, 2);
    EXPECT_NE(args[1].v.arr->owner, nullptr);  // the list's copy
    Value_ArrayElementRef(&args[1].v, 0);      // b[0] read by compiled code
    Value_ArraySet(&args[1].v, &five.v, 0);    // b[0] = 5
    const Val kept = Call("ds_list_find_value", {list, Val(0.0)});
    EXPECT_EQ(Element(kept, 0).Real(), 7.0);
    Call("ds_list_destroy", {list});
}

TEST(ArrayBuiltins, SetGrowsTheSharedPayload)
{
    Val a = Val::Array();
    EXPECT_EQ(Call("array_length_1d", {a}).Real(), 0.0);
    Call("array_set", {a, 5, 1});
    EXPECT_EQ(Call("array_length_1d", {a}).Real(), 6.0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Element(a, k).Real(), 0.0);
    EXPECT_EQ(Element(a, 5).Real(), 1.0);

    // array_get reads the packed index: 40000 is row 1, column 8000.
    Call("array_set_2D", {a, 1, 8000, "far"});
    EXPECT_EQ(Element(a, 40000).Text(), "far");
    EXPECT_EQ(Call("array_get_2D", {a, 1, 8000}).Text(), "far");
    // array_get_2D reads the packed index too: (2, -24000) is row 1, column 8000.
    EXPECT_EQ(Call("array_get_2D", {a, 2, -24000}).Text(), "far");
    EXPECT_EQ(Call("array_height_2d", {a}).Real(), 2.0);
    EXPECT_EQ(Call("array_length_1d", {a}).Real(), 6.0);  // the first row
    EXPECT_EQ(Call("array_length_2d", {a, 1}).Real(), 8001.0);
    EXPECT_EQ(Call("array_length_2d", {a, 2}).Real(), 0.0);
    EXPECT_EQ(Call("array_length_2d", {a, -1}).Real(), 0.0);
    EXPECT_EQ(Call("array_length_1d", {7.0}).Real(), 0.0);
    EXPECT_EQ(Call("array_height_2d", {a, 1}).Real(), 0.0);
}

// The 2D setters write at the packed index row * 32000 + column, as array_set
// writes at the index it is given: a packed index whose row is negative grows
// nothing, one in row 0 with a negative column grows row 0 and stores nothing.
TEST(ArrayBuiltins, TwoDimensionalWritesTakeThePackedIndexNegativeOnesIncluded)
{
    struct Case {
        int32_t row, column;
        double height;
    } cases[] = {
        {-1, 0, 0},      // -32000: row -1
        {-2, 5, 0},      // -63995: row -1
        {0, -5, 1},      // -5: row 0, column -5
        {-1, 31999, 1},  // -1: row 0, column -1
        // Mend: past 32 bits the index would wrap onto another element
        // ((134218, 0) onto row 0, column 8704); it addresses nothing instead.
        {134218, 0, 0},
        {70000, 0, 0},
    };
    for (const Case& c : cases) {
        for (const char* name : {"array_set_2D", "array_set_2D_pre", "array_set_2D_post"}) {
            Val a = Val::Array();
            Call(name, {a, c.row, c.column, 7});
            EXPECT_EQ(Call("array_height_2d", {a}).Real(), c.height) << name << " " << c.row << ", " << c.column;
            EXPECT_EQ(Call("array_length_1d", {a}).Real(), 0.0) << name << " " << c.row << ", " << c.column;
        }
        const int64_t packed = int64_t(c.row) * 32000 + c.column;
        if (packed < INT32_MIN || packed > INT32_MAX) continue;
        Val flat = Val::Array();
        Call("array_set", {flat, double(packed), 7});
        EXPECT_EQ(Call("array_height_2d", {flat}).Real(), c.height) << "array_set " << packed;
    }
}

TEST(ArrayBuiltins, PreAndPostForms)
{
    Val a = MakeArray({10});
    EXPECT_EQ(Call("array_set_post", {a, 0, 11}).Real(), 10.0);
    EXPECT_EQ(Call("array_set_post", {a, 3, 12}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("array_set_pre", {a, 1, "new"}).Text(), "new");
    EXPECT_EQ(Call("array_set", {a, 2, 1}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("array_set_2D_post", {a, 0, 0, 13}).Real(), 11.0);
    EXPECT_EQ(Call("array_set_2D_pre", {a, 2, 1, 14}).Real(), 14.0);
    EXPECT_EQ(Element(a, 0).Real(), 13.0);
    EXPECT_EQ(Element(a, 3).Real(), 12.0);
    EXPECT_EQ(Call("array_get_2D", {a, 2, 1}).Real(), 14.0);
}

TEST(ArrayBuiltins, MisuseReportsAndChangesNothing)
{
    Val a = MakeArray({1, 2, 3});
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
    } cases[] = {
        {"array_set", {5.0, 0, 1}, "array_set :: argument 0 is not an array"},
        {"array_set", {a, 0}, "array_set :: takes 3 arguments"},
        {"array_set_post", {"s", 0, 1}, "array_set :: argument 0 is not an array"},
        {"array_set_pre", {a, 0, 1, 2}, "array_set :: takes 3 arguments"},
        {"array_set_2D", {Val(), 0, 0, 1}, "array_set_2d :: argument 0 is not an array"},
        {"array_set_2D_post", {a, 0, 0}, "array_set_2d :: takes 4 arguments"},
        // No argument at all: the wrong count (there is no argument 0 to test).
        {"array_set", {}, "array_set :: takes 3 arguments"},
        {"array_set_2D_pre", {}, "array_set_2d :: takes 4 arguments"},
        {"array_equals", {a}, "array_equals :: takes 2 arguments"},
        {"array_equals", {1.0, a}, "array_equals :: argument 0 is not an array"},
        {"array_equals", {a, 1.0}, "array_equals :: argument 1 is not an array"},
        {"array_copy", {a, 0, a, 0}, "array_copy :: takes 5 arguments"},
        {"array_copy", {1.0, 0, a, 0, 1}, "array_copy :: argument 0 is not an array"},
        {"array_copy", {a, 0, 1.0, 0, 1}, "array_copy :: argument 2 is not an array"},
        {"array_get", {a, 9}, "array_get :: Index [0,9] out of range [1,3]"},
        {"array_get", {a, 32000 * 2 + 1}, "array_get :: Index [2,1] out of range [1,-1]"},
        {"array_get_2D", {a, 0, 9}, "array_get :: Index [0,9] out of range [1,3]"},
        {"array_get_2D", {a, 2, 1}, "array_get :: Index [2,1] out of range [1,-1]"},
        // A negative row or column is told as asked, as array_get tells the index it is given.
        {"array_get_2D", {a, -1, 0}, "array_get :: Index [-1,0] out of range [1,-1]"},
        {"array_get_2D", {a, 0, -5}, "array_get :: Index [0,-5] out of range [1,3]"},
        // Row and column of different signs read the element of the packed
        // index ((1, -5) is row 0, column 31995), but are told as asked, with
        // the length of the row asked for. A row too large to pack addresses nothing.
        {"array_get_2D", {a, 1, -5}, "array_get :: Index [1,-5] out of range [1,-1]"},
        {"array_get_2D", {a, -1, 40000}, "array_get :: Index [-1,40000] out of range [1,-1]"},
        {"array_get_2D", {a, 70000, 5}, "array_get :: Index [70000,5] out of range [1,-1]"},
        {"array_get", {a, -5}, "array_get :: Index [0,-5] out of range [1,3]"},
    };
    for (const Case& c : cases) {
        ErrorCapture errors;
        Val r;
        switch (c.args.size()) {
        case 0: r = Call(c.name, std::vector<Val>{}); break;
        case 1: r = Call(c.name, {c.args[0]}); break;
        case 2: r = Call(c.name, {c.args[0], c.args[1]}); break;
        case 3: r = Call(c.name, {c.args[0], c.args[1], c.args[2]}); break;
        case 4: r = Call(c.name, {c.args[0], c.args[1], c.args[2], c.args[3]}); break;
        default: r = Call(c.name, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]}); break;
        }
        EXPECT_EQ(errors.Last(), c.message) << c.name;
        EXPECT_EQ(errors.Count(), 1u) << c.name;
        EXPECT_FALSE(errors.LastFatal()) << c.name;  // reported, and the game goes on
        if (std::string(c.name).starts_with("array_get")) {
            EXPECT_EQ(r.Kind(), VALUE_REAL);
            EXPECT_EQ(r.Real(), 0.0);
        } else {
            EXPECT_EQ(r.Kind(), VALUE_UNDEFINED) << c.name;
        }
    }
    EXPECT_EQ(Call("array_length_1d", {a}).Real(), 3.0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Element(a, k).Real(), k + 1.0);
    EXPECT_EQ(Call("array_get", {5.0, 0}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("array_get_2D", {a, 0}).Kind(), VALUE_UNDEFINED);
}

TEST(ArrayBuiltins, EqualsUsesTheComparisonEpsilon)
{
    Val a = MakeArray({1, 2, 3});
    Val nearly = MakeArray({1, 2 + 1e-12, 3});
    Val apart = MakeArray({1, 2 + 1e-6, 3});
    Val shorter = MakeArray({1, 2});
    Val b = Call("array_equals", {a, nearly});
    EXPECT_EQ(b.Kind(), VALUE_BOOL);
    EXPECT_EQ(b.Real(), 1.0);
    EXPECT_EQ(Call("array_equals", {a, apart}).Real(), 0.0);
    EXPECT_EQ(Call("array_equals", {a, shorter}).Real(), 0.0);
    EXPECT_EQ(Call("array_equals", {Val::Array(), Val::Array()}).Real(), 1.0);
    Val words = Val::Array();
    Call("array_set", {words, 0, "x"});
    EXPECT_EQ(Call("array_equals", {words, a}).Real(), 0.0);
}

TEST(ArrayBuiltins, CreateFillsEveryElement)
{
    Val zeros = Call("array_create", {3});
    ASSERT_EQ(zeros.Kind(), VALUE_ARRAY);
    EXPECT_EQ(Call("array_length_1d", {zeros}).Real(), 3.0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Element(zeros, k).Real(), 0.0);
    Val xs = Call("array_create", {3, "x"});
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Element(xs, k).Text(), "x");
    for (double size : {0.0, -4.0}) {
        Val empty = Call("array_create", {size});
        EXPECT_EQ(empty.Kind(), VALUE_ARRAY);
        EXPECT_EQ(Call("array_length_1d", {empty}).Real(), 0.0);
    }
}

TEST(ArrayBuiltins, CopyRunsBackwardsWithinOneArray)
{
    Val a = MakeArray({1, 2, 3, 4});
    Call("array_copy", {a, 1, a, 0, 3});
    double expected[] = {1, 1, 2, 3};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Element(a, k).Real(), expected[k]) << k;

    // Source elements beyond the source leave the destination alone.
    Val dest = MakeArray({9, 9, 9, 9});
    Call("array_copy", {dest, 0, MakeArray({5, 6}), 1, 3});
    double after[] = {6, 9, 9, 9};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Element(dest, k).Real(), after[k]) << k;

    // Copying past the destination's end grows it.
    Call("array_copy", {dest, 5, MakeArray({7}), 0, 1});
    EXPECT_EQ(Call("array_length_1d", {dest}).Real(), 6.0);
    EXPECT_EQ(Element(dest, 5).Real(), 7.0);
}

// The results of the array and type group as an author reads them through
// typeof: the tests are numbers, typeof a string, int64 and ptr their own
// kinds; a read gives the element's kind, the number 0 outside the array and
// nothing for a non-array; the _pre and _post forms the written or the old
// element, nothing when there was none; array_equals a bool unless it refuses
// its arguments; array_create always an array.
TEST(ArrayBuiltins, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    Val a = Val::Array();
    Call("array_set", {a, 0, "s"});
    std::vector<KindRow> rows = {
        {"typeof", {1}, "string"},
        {"real", {"1.5"}, "number"},
        {"int64", {"12"}, "int64"},
        {"int64", {1.5}, "int64"},
        {"ptr", {"ff"}, "ptr"},
        {"ptr", {1}, "ptr"},
        {"array_length_1d", {a}, "number"},
        {"array_length_1d", {1}, "number"},
        {"array_length_2d", {a, 5}, "number"},
        {"array_height_2d", {a}, "number"},
        {"array_get", {a, 0}, "string"},
        {"array_get", {a, 99}, "number"},
        {"array_get", {1, 0}, "undefined"},
        {"array_get_2D", {a, 0, 0}, "string"},
        {"array_get_2D", {a, 5, 0}, "number"},
        {"array_get_2D", {a, 0}, "undefined"},
        {"array_set", {a, 1, 2}, "undefined"},
        {"array_set", {1, 1, 2}, "undefined"},
        {"array_set_pre", {a, 2, "t"}, "string"},
        {"array_set_post", {a, 0, 2}, "string"},
        {"array_set_post", {a, 9, 2}, "undefined"},
        {"array_set_post", {1, 0, 2}, "undefined"},
        {"array_set_2D", {a, 1, 0, 3}, "undefined"},
        {"array_set_2D_pre", {a, 1, 1, Val::Raw(Value_Int64(4))}, "int64"},
        {"array_set_2D_post", {a, 1, 1, 5}, "int64"},
        {"array_set_2D_post", {a, 3, 1, 5}, "undefined"},
        {"array_equals", {a, a}, "bool"},
        {"array_equals", {a, Val::Array()}, "bool"},
        {"array_equals", {a, 1}, "undefined"},
        {"array_create", {3}, "array"},
        {"array_create", {0}, "array"},
        {"array_create", {2, "x"}, "array"},
        {"array_copy", {a, 0, a, 1, 1}, "undefined"},
    };
    for (const char* name : {"is_bool", "is_real", "is_string", "is_array", "is_undefined", "is_int32", "is_int64",
                             "is_ptr", "is_vec3", "is_vec4", "is_matrix"})
        rows.push_back({name, {a}, "number"});
    ExpectResultKinds(nullptr, rows);
}

}  // namespace
