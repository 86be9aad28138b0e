// Motion-planning grids: cells, rectangles and instances, the breadth-first
// search with and without diagonals, the path it writes, and the copy into
// a ds_grid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/physics/motion.h"
#include "engine/physics/motion_grid.h"
#include "engine/physics/motion_paths.h"
#include "engine/physics/physics_debug_draw.h"
#include "engine/physics/physics_services.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_table.h"
#include "tests/builtins/game_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/fresh_death_test_child.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// Path 0 is the only path there is.
Points FakePath;
bool FakeExists(int32_t path) { return path == 0; }
void FakeReset(int32_t) { FakePath.clear(); }
void FakeAdd(int32_t, float x, float y, float) { FakePath.emplace_back(x, y); }
void FakeReverse(int32_t) { std::reverse(FakePath.begin(), FakePath.end()); }
double FakeLength(int32_t)
{
    double length = 0;
    for (size_t i = 1; i < FakePath.size(); ++i)
        length += std::hypot(FakePath[i].first - FakePath[i - 1].first, FakePath[i].second - FakePath[i - 1].second);
    return length;
}

class GridPathTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Physics_InstallGameServices();
        MotionPath_Access = {FakeExists, FakeReset, FakeAdd, FakeReverse, FakeLength};
        FakePath = {{-1, -1}};  // a marker: untouched paths keep it
    }
    void TearDown() override
    {
        MPGrid_DestroyAll();
        MotionPath_Access = {};
        GameFixture::TearDown();
    }
};

TEST_F(GridPathTest, StraightAndDiagonalRoutesOnAnEmptyGrid)
{
    int32_t grid = MPGrid_Create(0, 0, 3, 3, 10, 10);
    ASSERT_TRUE(MPGrid_Path(grid, 0, 5, 5, 25, 25, false));
    // The walk back prefers left, then up: down the first column, then along the bottom.
    EXPECT_EQ(FakePath, (Points{{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}}));
    ASSERT_TRUE(MPGrid_Path(grid, 0, 5, 5, 25, 25, true));
    EXPECT_EQ(FakePath, (Points{{5, 5}, {15, 15}, {25, 25}}));
    ASSERT_TRUE(MPGrid_Path(grid, 0, 1, 2, 8, 9, true));  // one cell: start and goal only
    EXPECT_EQ(FakePath, (Points{{1, 2}, {8, 9}}));
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v) EXPECT_EQ(MPGrid_GetCell(grid, h, v), 0);  // search marks are gone
}

TEST_F(GridPathTest, RoutesAroundWallsAndFailsWhenWalledIn)
{
    // 5 x 5 cells of 16 pixels at (100, 50); a wall down column 2 leaving row 4 open.
    int32_t grid = CallOn(nullptr, "mp_grid_create", {100, 50, 5, 5, 16, 16}).Real();
    CallOn(nullptr, "mp_grid_add_rectangle", {grid, 132, 50, 147, 50 + 4 * 16 - 1});
    ASSERT_TRUE(MPGrid_Path(grid, 0, 108, 58, 172, 58, true));
    for (auto [x, y] : FakePath) {
        int32_t h = (int32_t(x) - 100) / 16, v = (int32_t(y) - 50) / 16;
        EXPECT_NE(MPGrid_GetCell(grid, h, v), -1) << x << "," << y;
    }
    EXPECT_EQ(FakePath.front(), (std::pair<float, float>{108, 58}));
    EXPECT_EQ(FakePath.back(), (std::pair<float, float>{172, 58}));
    EXPECT_TRUE(std::any_of(FakePath.begin(), FakePath.end(), [](auto p) { return p.second >= 50 + 4 * 16; }));

    // Close the gap: no route, and the path is left as it was.
    MPGrid_AddCell(grid, 2, 4);
    FakePath = {{-1, -1}};
    EXPECT_FALSE(MPGrid_Path(grid, 0, 108, 58, 172, 58, true));
    EXPECT_EQ(FakePath, (Points{{-1, -1}}));
    for (int h = 0; h < 5; ++h)
        for (int v = 0; v < 5; ++v) EXPECT_EQ(MPGrid_GetCell(grid, h, v), h == 2 ? -1 : 0);
}

TEST_F(GridPathTest, BlockedCornersStopDiagonals)
{
    int32_t grid = MPGrid_Create(0, 0, 2, 2, 10, 10);
    MPGrid_AddCell(grid, 1, 0);
    ASSERT_TRUE(MPGrid_Path(grid, 0, 5, 5, 15, 15, true));
    EXPECT_EQ(FakePath, (Points{{5, 5}, {5, 15}, {15, 15}}));
}

TEST_F(GridPathTest, StartsAndGoalsThatCannotBeUsed)
{
    int32_t grid = MPGrid_Create(0, 0, 3, 3, 10, 10);
    MPGrid_AddCell(grid, 2, 2);
    const int32_t bad[][4] = {{-1, 5, 5, 5}, {5, 5, 30, 5}, {5, 5, 25, 25}, {25, 25, 5, 5}};
    for (const auto& b : bad) EXPECT_FALSE(MPGrid_Path(grid, 0, b[0], b[1], b[2], b[3], false));
    EXPECT_FALSE(MPGrid_Path(grid, 1, 5, 5, 15, 5, false));   // no such path
    EXPECT_FALSE(MPGrid_Path(grid + 1, 0, 5, 5, 15, 5, false));  // no such grid
    EXPECT_EQ(FakePath, (Points{{-1, -1}}));
    EXPECT_EQ(MPGrid_GetCell(grid, 3, 0), -1);
    EXPECT_EQ(MPGrid_GetCell(grid + 1, 0, 0), -1);
    MPGrid_AddCell(grid, 5, 5);  // outside: nothing
    MPGrid_ClearRectangle(grid, -100, -100, 1000, 1000);
    EXPECT_EQ(MPGrid_GetCell(grid, 2, 2), 0);
}

// A grid with a negative count of columns or rows has no cell inside it, and
// one whose cells have no width or height holds no point of the room: every
// operation answers as for a grid without cells. The mends of a clear that
// would run past the cells and of a division by zero.
TEST_F(GridPathTest, GridsWithoutCellsOrWithCellsOfNoSizeHoldNothing)
{
    const struct {
        int32_t columns, rows, width, height;
    } cases[] = {{-3, 4, 10, 10}, {3, -4, 10, 10}, {-3, -4, 10, 10}, {3, 3, 0, 10}, {3, 3, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " of " << c.width << " x " << c.height);
        const int32_t grid =
            int32_t(CallOn(nullptr, "mp_grid_create", {0, 0, c.columns, c.rows, c.width, c.height}).Real());
        CallOn(nullptr, "mp_grid_add_rectangle", {grid, 0, 0, 25, 25});
        CallOn(nullptr, "mp_grid_clear_rectangle", {grid, 0, 0, 25, 25});
        CallOn(nullptr, "mp_grid_add_cell", {grid, 0, 0});
        CallOn(nullptr, "mp_grid_clear_all", {grid});
        const bool cellsInside = c.columns > 0 && c.rows > 0;
        EXPECT_EQ(CallOn(nullptr, "mp_grid_get_cell", {grid, 0, 0}).Real(), cellsInside ? 0 : -1);
        EXPECT_FALSE(MPGrid_Path(grid, 0, 5, 5, 5, 5, true));
        EXPECT_EQ(FakePath, (Points{{-1, -1}}));
        // The grid keeps the counts it was given: a ds_grid of those counts
        // matches it, one of no cells only where the grid was given none.
        ErrorCapture errors;
        CallOn(nullptr, "mp_grid_to_ds_grid", {grid, DsGrid_NewIndex(c.columns, c.rows)});
        EXPECT_EQ(errors.Count(), 0u);
        CallOn(nullptr, "mp_grid_to_ds_grid", {grid, DsGrid_NewIndex(0, 0)});
        EXPECT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.Last(), "Error, grid sizes do not match (mp_grid_to_ds_grid) ");
        CallOn(nullptr, "mp_grid_destroy", {grid});
    }
    // Negative counts of cells of negative size: the corner's side of the
    // room holds no cell either.
    const int32_t inverted = int32_t(CallOn(nullptr, "mp_grid_create", {100, 100, -3, -3, -10, -10}).Real());
    EXPECT_FALSE(MPGrid_Path(inverted, 0, 105, 105, 125, 125, false));
    EXPECT_EQ(FakePath, (Points{{-1, -1}}));
    // Both where cell (0, 0) would be, which the grid does not hold either:
    // no route of one cell.
    EXPECT_FALSE(MPGrid_Path(inverted, 0, 105, 105, 106, 106, false));
    EXPECT_EQ(FakePath, (Points{{-1, -1}}));
}

// A grid that reaches beyond what 32 bits count: its far edges, the centres
// of its cells and the cells of a coordinate far from its corner are those
// of the grid as laid out, not of a 32-bit sum that wraps.
TEST_F(GridPathTest, AGridBeyondThirtyTwoBitsOfTheRoomIsLaidOutAsGiven)
{
    // Three columns a billion pixels wide: the far edge is 3e9.
    const int32_t wide = int32_t(CallOn(nullptr, "mp_grid_create", {0, 0, 3, 3, 1000000000, 10}).Real());
    EXPECT_TRUE(MPGrid_Path(wide, 0, 2000000005, 5, 2000000005, 25, false));
    EXPECT_EQ(FakePath, (Points{{2000000005.0f, 5}, {2500000000.0f, 15}, {2000000005.0f, 25}}));
    // A rectangle from far left of the corner starts at the first column.
    const int32_t grid = int32_t(CallOn(nullptr, "mp_grid_create", {1000, 0, 3, 3, 10, 10}).Real());
    CallOn(nullptr, "mp_grid_add_rectangle", {grid, -2147483648.0, 0, 1005, 5});
    EXPECT_EQ(CallOn(nullptr, "mp_grid_get_cell", {grid, 0, 0}).Real(), -1);
    EXPECT_EQ(CallOn(nullptr, "mp_grid_get_cell", {grid, 1, 0}).Real(), 0);
}

TEST_F(GridPathTest, IdsAreReusedAfterDestroy)
{
    int32_t a = MPGrid_Create(0, 0, 1, 1, 1, 1);
    int32_t b = MPGrid_Create(0, 0, 1, 1, 1, 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    MPGrid_Destroy(a);
    MPGrid_Destroy(a);  // twice is harmless
    EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 1, 1), 0);
}

// Cells are counted and addressed in 32 bits. A grid of more cells than that
// ends the program as a refused allocation of its cells does (the mend of the
// wrapped count, which would otherwise give a short block written past its
// end); every smaller grid is made whole, a large one costing only what the
// game touches of it.
TEST_F(GridPathTest, AGridIsMadeWholeUpToWhatThirtyTwoBitsCount)
{
    // 32768 x 16385: past a quarter of the 32-bit range, 2 GB of cells.
    const int32_t grid = int32_t(CallOn(nullptr, "mp_grid_create", {0, 0, 32768, 16385, 1, 1}).Real());
    EXPECT_EQ(CallOn(nullptr, "mp_grid_get_cell", {grid, 32767, 16384}).Real(), 0);
    CallOn(nullptr, "mp_grid_add_cell", {grid, 32767, 16384});
    EXPECT_EQ(CallOn(nullptr, "mp_grid_get_cell", {grid, 32767, 16384}).Real(), -1);
    EXPECT_EQ(CallOn(nullptr, "mp_grid_get_cell", {grid, 32767, 16383}).Real(), 0);
    CallOn(nullptr, "mp_grid_destroy", {grid});

    FreshDeathTestChild fresh;
    EXPECT_EXIT(
        {
            Memory_SuppressOutOfMemoryBox(true);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the out-of-memory line, for the death test to read
            CallOn(nullptr, "mp_grid_create", {0, 0, 65536, 32768, 1, 1});
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 8589934592 bytes");
}

TEST_F(GridPathTest, InstancesBlockTheirBoxOrTheirMask)
{
    Load({ScriptedObject("obj_block", -1, 0)});
    int32_t square = AddSprite(10, 10);
    // A 20 x 20 precise sprite with only its top-left 5 x 5 pixels set.
    int32_t corner = AddSprite(20, 20);
    std::vector<uint8_t> mask(400, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) mask[size_t(y * 20 + x)] = 1;
    const uint8_t* frames[] = {mask.data()};
    Sprite_FromIndex(corner)->SetMasks(1, frames);
    Sprite_FromIndex(corner)->precise = 1;
    (void)square;

    CInstance* block = Place(0, 10, 10);
    block->SetSpriteIndex(corner);  // box 10..29, mask 10..14
    int32_t boxed = MPGrid_Create(0, 0, 4, 4, 10, 10);
    int32_t precise = MPGrid_Create(0, 0, 4, 4, 10, 10);
    CallOn(block, "mp_grid_add_instances", {boxed, -1, 0});
    CallOn(block, "mp_grid_add_instances", {precise, -1, 1});
    for (int h = 0; h < 4; ++h)
        for (int v = 0; v < 4; ++v) {
            bool inBox = h >= 1 && h <= 2 && v >= 1 && v <= 2;
            EXPECT_EQ(MPGrid_GetCell(boxed, h, v), inBox ? -1 : 0) << h << "," << v;
            EXPECT_EQ(MPGrid_GetCell(precise, h, v), h == 1 && v == 1 ? -1 : 0) << h << "," << v;
        }
}

TEST_F(GridPathTest, CopyIntoADsGrid)
{
    int32_t grid = MPGrid_Create(0, 0, 3, 2, 10, 10);
    MPGrid_AddCell(grid, 2, 1);
    int32_t fitting = DsGrid_NewIndex(3, 2);
    int32_t wrong = DsGrid_NewIndex(2, 3);
    ErrorCapture errors;
    MPGrid_ToDsGrid(grid, fitting);
    int32_t count = 0;
    CDS_CellGrid* cells = DsGrid_GetAll(&count)[fitting];
    EXPECT_EQ(cells->Cell(2, 1)->real, -1);
    EXPECT_EQ(cells->Cell(0, 0)->real, 0);
    MPGrid_ToDsGrid(grid, wrong);
    MPGrid_ToDsGrid(grid + 5, fitting);
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[0].message, "Error, grid sizes do not match (mp_grid_to_ds_grid) ");
    EXPECT_EQ(errors.All()[1].message, "Invalid source or destination grid");
    EXPECT_FALSE(errors.All()[1].fatal);
}

TEST_F(GridPathTest, PlannersWritePathsAndPutTheInstanceBack)
{
    Load({ScriptedObject("obj_block", -1, 0), ScriptedObject("obj_walker", -1, 0)});
    AddSprite(10, 10);
    CInstance* walker = Place(1, 0, 100);
    walker->SetDirection(0);
    ASSERT_TRUE(Motion_LinearPath(walker, 0, 40, 100, 10, TARGET_ALL, true));
    EXPECT_EQ(FakePath, (Points{{0, 100}, {10, 100}, {20, 100}, {30, 100}, {40, 100}}));
    EXPECT_FLOAT_EQ(walker->x, 0);  // planning never moves the instance
    EXPECT_FALSE(Motion_LinearPath(walker, 1, 40, 100, 10, TARGET_ALL, true));  // no such path
    EXPECT_FALSE(Motion_LinearPath(walker, 0, 40, 100, 0, TARGET_ALL, true));   // no step

    // A block in the way: the straight planner stops, the potential planner goes round.
    CInstance* block = Place(0, 60, 95);
    block->SetImageYScale(2);  // 60..69 x 95..114
    EXPECT_FALSE(Motion_LinearPath(walker, 0, 120, 100, 5, 0, true));
    ASSERT_TRUE(Motion_PotentialPath(walker, 0, 120, 100, 4, 4, 0, true));
    EXPECT_EQ(FakePath.front(), (std::pair<float, float>{0, 100}));
    EXPECT_EQ(FakePath.back(), (std::pair<float, float>{120, 100}));
    EXPECT_FLOAT_EQ(walker->x, 0);
    EXPECT_FLOAT_EQ(walker->direction, 0);
    // A factor of 1 leaves no room to go round; below 1 nothing is planned.
    EXPECT_FALSE(Motion_PotentialPath(walker, 0, 120, 100, 4, 1, 0, true));
    EXPECT_FALSE(Motion_PotentialPath(walker, 0, 120, 100, 4, 0.5f, 0, true));
}

std::vector<std::vector<uint32_t>> Rectangles;

TEST_F(GridPathTest, DrawingShowsEveryCell)
{
    Rectangles.clear();
    PhysicsDraw_Access.rectangleColour = [](float x1, float y1, float x2, float y2, uint32_t colour) {
        Rectangles.push_back({uint32_t(x1), uint32_t(y1), uint32_t(x2), uint32_t(y2), colour});
    };
    int32_t grid = MPGrid_Create(10, 20, 2, 1, 8, 4);
    MPGrid_AddCell(grid, 1, 0);
    CallOn(nullptr, "mp_grid_draw", {grid});
    PhysicsDraw_Access = {};
    EXPECT_EQ(Rectangles, (std::vector<std::vector<uint32_t>>{{10, 20, 18, 24, 0x8000}, {18, 20, 26, 24, 255}}));
}

}  // namespace
