#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/builtins/math_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/services/ds_grid.h"
#include "engine/services/random.h"
#include "tests/services/ds_test_support.h"
#include "tests/support/error_capture.h"

namespace {

// Cells as text, row by row: reals as integers, strings as themselves.
std::string Dump(CDS_CellGrid& g)
{
    std::string out;
    for (int y = 0; y < g.Height(); ++y) {
        if (y) out += '|';
        for (int x = 0; x < g.Width(); ++x) {
            if (x) out += ',';
            const RValue* c = g.Cell(x, y);
            if (c->kind == VALUE_STRING) out += Value_StringText(c);
            else if (c->kind == VALUE_REAL) out += std::to_string(int(c->real));
            else out += '?';
        }
    }
    return out;
}

TEST(DsGrid, RectanglesAndDisksClipToTheGrid)
{
    CDS_CellGrid g(4, 3);
    RValue one = R(1);
    g.ApplyRegion(GRID_OP_SET, 5, 5, -2, 1, &one);
    EXPECT_EQ(Dump(g), "0,0,0,0|1,1,1,1|1,1,1,1");

    CDS_CellGrid d(3, 3);
    d.ApplyDisk(GRID_OP_SET, 1.5, 1.5, 0, &one);
    EXPECT_EQ(Dump(d), "0,0,0|0,0,0|0,0,0");
    d.ApplyDisk(GRID_OP_SET, 1, 1, 0, &one);
    EXPECT_EQ(Dump(d), "0,0,0|0,1,0|0,0,0");
    RValue two = R(2);
    d.ApplyDisk(GRID_OP_ADD, 1, 1, 1, &two);
    EXPECT_EQ(Dump(d), "0,2,0|2,3,2|0,2,0");
    d.ApplyDisk(GRID_OP_SET, 0.0 / 0.0, 1, 5, &one);  // a NaN centre covers nothing
    EXPECT_EQ(Dump(d), "0,2,0|2,3,2|0,2,0");
}

TEST(DsGrid, CellOperationsByKind)
{
    struct Case {
        RValue cell, value;
        int op;
        const char* expected;
    } cases[] = {
        {Str("a"), Str("b"), GRID_OP_ADD, "ab"},
        {Str("a"), R(2), GRID_OP_ADD, "2"},
        {R(2), Str("a"), GRID_OP_ADD, "a"},
        {R(2), R(3), GRID_OP_ADD, "5"},
        {Str("a"), R(3), GRID_OP_MULTIPLY, "a"},
        {R(2), R(3), GRID_OP_MULTIPLY, "6"},
        {R(2), R(3), 7, "2"},
    };
    for (Case& c : cases) {
        CDS_CellGrid g(1, 1);
        g.SetCell(0, 0, &c.cell);
        Grid_CellOp(c.op, g.Cell(0, 0), &c.value);
        EXPECT_EQ(Dump(g), c.expected);
        Value_Clear(&c.cell);
        Value_Clear(&c.value);
    }
    // A bool cell plus a number becomes a plain real.
    CDS_CellGrid g(1, 1);
    RValue b = Value_Bool(true), three = R(3);
    g.SetCell(0, 0, &b);
    Grid_CellOp(GRID_OP_ADD, g.Cell(0, 0), &three);
    EXPECT_EQ(g.Cell(0, 0)->kind, uint32_t(VALUE_REAL));
    EXPECT_EQ(g.Cell(0, 0)->real, 4.0);
}

CDS_CellGrid* Row(std::initializer_list<const char*> cells)
{
    auto* g = new CDS_CellGrid(int32_t(cells.size()), 1);
    int x = 0;
    for (const char* c : cells) {
        RValue v = Str(c);
        g->SetCell(x++, 0, &v);
        Value_Clear(&v);
    }
    return g;
}

TEST(DsGrid, OverlappingGridRegionsReadEachSourceCellBeforeWritingIt)
{
    CDS_CellGrid* right = Row({"a", "b", "c", "d"});
    right->ApplyGridRegion(GRID_OP_SET, right, 0, 0, 2, 0, 1, 0);
    EXPECT_EQ(Dump(*right), "a,a,b,c");
    delete right;

    CDS_CellGrid* left = Row({"a", "b", "c", "d"});
    left->ApplyGridRegion(GRID_OP_SET, left, 1, 0, 3, 0, 0, 0);
    EXPECT_EQ(Dump(*left), "b,c,d,d");
    delete left;

    CDS_CellGrid* clipped = Row({"a", "b", "c", "d"});
    clipped->ApplyGridRegion(GRID_OP_SET, clipped, 0, 0, 3, 0, -2, 0);  // negative position cuts the source
    EXPECT_EQ(Dump(*clipped), "c,d,c,d");
    delete clipped;

    CDS_CellGrid src(10, 10), dst(10, 3);
    RValue seven = R(7);
    src.ApplyRegion(GRID_OP_SET, 0, 0, 9, 9, &seven);
    dst.ApplyGridRegion(GRID_OP_SET, &src, 0, 0, 0, 1, 5, 0);
    EXPECT_EQ(Dump(dst), "0,0,0,0,0,7,0,0,0,0|0,0,0,0,0,7,0,0,0,0|0,0,0,0,0,0,0,0,0,0");
}

TEST(DsGrid, StatisticsAndSearches)
{
    ErrorCapture errors;
    CDS_CellGrid g(3, 1);
    RValue two = R(2), x = Str("x"), four = R(4);
    g.SetCell(0, 0, &two);
    g.SetCell(1, 0, &x);
    g.SetCell(2, 0, &four);
    Held out;
    g.GetMean(&out.v, 0, 0, 2, 0);
    EXPECT_EQ(out.Real(), 3.0);
    g.GetSum(&out.v, 0, 0, 2, 0);  // every cell through the argument conversion
    double expected = 2.0 + VTGR(&x, 0) + 4.0;
    if (std::isnan(expected)) EXPECT_TRUE(std::isnan(out.Real()));
    else EXPECT_EQ(out.Real(), expected);
    g.GetDiskSum(&out.v, 1, 0, 1);
    EXPECT_EQ(out.Real(), 6.0);
    g.GetDiskMean(&out.v, 0, 0, 0);
    EXPECT_EQ(out.Real(), 2.0);

    g.ValueX(&out.v, 0, 0, 2, 0, &four);
    EXPECT_EQ(out.Real(), 2.0);
    RValue nine = R(9);
    g.ValueX(&out.v, 0, 0, 2, 0, &nine);
    EXPECT_EQ(out.Real(), -1.0);
    g.ValueDiskExists(&out.v, 1, 0, 0.5, &x);
    EXPECT_EQ(out.Real(), 1.0);
    g.ValueY(&out.v, 0, 0, 2, 0, &x);
    EXPECT_EQ(out.Real(), 0.0);

    // Empty rectangle: the out value stays as it was.
    Held untouched(Str("before"));
    g.GetMax(&untouched.v, 5, 5, 6, 6);
    EXPECT_EQ(untouched.Text(), "before");
    Value_Clear(&x);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(DsGrid, MaxOverMixedKindsWarnsWhileChecksAreOn)
{
    CDS_CellGrid g(3, 1);
    RValue one = R(1), a = Str("a"), three = R(3);
    g.SetCell(0, 0, &one);
    g.SetCell(1, 0, &a);
    g.SetCell(2, 0, &three);
    Value_Clear(&a);
    Held out;
    {
        ConsoleCapture console;
        g.GetMax(&out.v, 0, 0, 2, 0);
        EXPECT_EQ(console.text, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
    }
    EXPECT_EQ(out.Text(), "a");  // strings order above numbers
    {
        ConsoleCapture console;
        g.GetDiskMin(&out.v, 1, 0, 1);
        EXPECT_EQ(console.text,
                  "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
        EXPECT_EQ(out.Real(), 1.0);
        DsGrid_ChecksEnabled = false;
        g.GetMin(&out.v, 0, 0, 2, 0);
        DsGrid_ChecksEnabled = true;
        EXPECT_EQ(console.text.find("ds_grid_get_min"), std::string::npos);
    }
}

TEST(DsGrid, SortMovesWholeRowsAndIgnoresColumnsOutside)
{
    CDS_CellGrid g(2, 4);
    double keys[] = {3, 1, 4, 2};
    for (int y = 0; y < 4; ++y) {
        RValue k = R(keys[y]), tag = R(10 + y);
        g.SetCell(0, y, &k);
        g.SetCell(1, y, &tag);
    }
    g.Sort(-1, 1);
    g.Sort(2, 1);
    EXPECT_EQ(Dump(g), "3,10|1,11|4,12|2,13");
    g.Sort(0, 1);
    EXPECT_EQ(Dump(g), "1,11|2,13|3,10|4,12");
    g.Sort(0, -1);
    EXPECT_EQ(Dump(g), "4,12|3,10|2,13|1,11");
}

TEST(DsGrid, ResizeKeepCopyAndEmptyGrids)
{
    CDS_CellGrid g(3, 2);
    RValue five = R(5);
    g.Fill(&five);
    g.ResizeKeep(2, 4);
    EXPECT_EQ(Dump(g), "5,5|5,5|0,0|0,0");
    g.CopyFrom(&g);
    EXPECT_EQ(Dump(g), "5,5|5,5|0,0|0,0");

    CDS_CellGrid none(0, 5);
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.Height(), 5);
    Held out;
    none.GetSum(&out.v, 0, 0, 10, 10);
    EXPECT_EQ(out.Real(), 0.0);
    none.ValueX(&out.v, 0, 0, 10, 10, &five);
    EXPECT_EQ(out.Real(), -1.0);
    ConsoleCapture console;
    none.ApplyChecked(4, GRID_OP_SET, 0, 0, &five);
    EXPECT_EQ(console.text, "Grid 4, index out of bounds writing [0,0] - size is [0,5]\n");
}

TEST(DsGrid, ShuffleKeepsEveryCell)
{
    CDS_CellGrid g(4, 4);
    for (int i = 0; i < 16; ++i) {
        RValue v = R(i);
        g.SetCell(i % 4, i / 4, &v);
    }
    g.Shuffle();
    double sum = 0;
    bool moved = false;
    for (int i = 0; i < 16; ++i) {
        sum += g.Cell(i % 4, i / 4)->real;
        moved |= g.Cell(i % 4, i / 4)->real != i;
    }
    EXPECT_EQ(sum, 120.0);
    EXPECT_TRUE(moved);

    // 8 x width x height swaps, each drawn as x1, x2, y1, y2 from the shared
    // generator; a 3 x 2 grid tells the width draws from the height draws.
    CDS_CellGrid wide(3, 2);
    double model[2][3];
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            RValue v = R(10 * y + x);
            wide.SetCell(x, y, &v);
            model[y][x] = v.real;
        }
    }
    Random_SetSeed(77);
    wide.Shuffle();
    Random_SetSeed(77);
    for (int i = 0; i < 8 * 3 * 2; ++i) {
        uint32_t x1 = Random_Int(3), x2 = Random_Int(3), y1 = Random_Int(2), y2 = Random_Int(2);
        std::swap(model[y1][x1], model[y2][x2]);
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(wide.Cell(x, y)->real, model[y][x]) << x << "," << y;

    // A grid of negative width and height has no cells, yet 8 x width x
    // height rounds: the generator ends where their four draws each leave it
    // (irandom after the shuffle shows it), and nothing is swapped. The small
    // counts are checked against the draws made one by one; the large ones,
    // which held the game for a minute or for ever (and 8 x -2^31 x -2^31
    // overflowed a 64-bit count), against values worked out apart, the
    // generator's step taken as a matrix raised to the count.
    auto irandom = [] { return CallInGroup(Math_RegisterBuiltins, "irandom", {R(999999999)}).Real(); };
    auto stepped = [&](int draws) {
        Random_SetSeed(77);
        for (int i = 0; i < draws; ++i) Random_Next();
        return irandom();
    };
    struct Case {
        double width, height, expected;
    } cases[] = {
        {-3, -2, stepped(8 * 6 * 4)},
        {-40, -30, stepped(8 * 1200 * 4)},
        {-3, 2, stepped(0)},
        {0, -5, stepped(0)},
        // The rows stop at the first wrong one, and this one comes before
        // the counts that took a minute or more drawn one by one.
        {-2147483648.0, -2147483648.0, 674353218},
        {-2147483648.0, -1, 384895575},
        {-20000, -20000, 647515517},
        {-1e9, -1e9, 183913808},
    };
    for (const Case& c : cases) {
        const double none = CallReal("ds_grid_create", {R(c.width), R(c.height)});
        Random_SetSeed(77);
        Call("ds_grid_shuffle", {R(none)});
        ASSERT_EQ(irandom(), c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(CallReal("ds_grid_width", {R(none)}), c.width);
        Call("ds_grid_destroy", {R(none)});
    }
}

}  // namespace
