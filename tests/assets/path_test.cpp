// Paths: the built polyline of straight and smooth paths, positions along
// them, the settings' limits, the table's ids and errors, the PATH chunk as
// the writer lays it out, and instances following an archive path to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/path.h"
#include "engine/physics/motion_paths.h"
#include "tests/support/error_capture.h"
#include "tests/support/run_game_fixture.h"
#include "tools/lib/archive_resources.h"

namespace {

struct TablePaths : testing::Test {
    void SetUp() override { Path_DeleteAll(); }
    void TearDown() override { Path_DeleteAll(); }

    static CMotionPath* Make(std::vector<PathPoint> points, int32_t kind = 0, bool closed = false)
    {
        CMotionPath* p = Path_FromIndex(Path_CreateBlank());
        p->SetClosed(closed);
        p->SetKind(kind);
        for (const PathPoint& q : points) p->AddPoint(q.x, q.y, q.speed);
        return p;
    }
};

TEST_F(TablePaths, StraightPathsMeasureTheirSegmentsAndTime)
{
    CMotionPath* closed = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 0, true);
    EXPECT_EQ(closed->GetDerivedCount(), 4);
    EXPECT_NEAR(closed->GetLength(), 200.0 + std::sqrt(20000.0), 1e-3);
    CMotionPath* open = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}});
    EXPECT_EQ(open->GetDerivedCount(), 3);
    EXPECT_FLOAT_EQ(open->GetLength(), 200.0f);
    CMotionPath* slowing = Make({{0, 0, 100}, {100, 0, 50}});
    EXPECT_NEAR(slowing->GetTime(), 100.0 / 0.75, 1e-3);
}

TEST_F(TablePaths, PositionsAlongAStraightPath)
{
    // An L of 200 pixels: speed 100 at the start, 50 at the corner, 0 at the end.
    CMotionPath* p = Make({{0, 0, 100}, {100, 0, 50}, {100, 100, 0}});
    struct Case {
        float fraction, x, y, speed;
    } cases[] = {
        {-0.5f, 0, 0, 100}, {0.0f, 0, 0, 100}, {0.25f, 50, 0, 75},  {0.5f, 100, 0, 50},
        {0.75f, 100, 50, 25}, {1.0f, 100, 100, 0}, {3.0f, 100, 100, 0},
    };
    for (const Case& c : cases) {
        PathPoint at = p->PositionAt(c.fraction);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.fraction;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.fraction;
        EXPECT_FLOAT_EQ(at.speed, c.speed) << c.fraction;
    }
    CMotionPath* empty = Make({});
    PathPoint none = empty->PositionAt(0.5f);
    EXPECT_EQ((std::vector<float>{none.x, none.y, none.speed}), (std::vector<float>{0, 0, 100}));
}

TEST_F(TablePaths, SmoothPathsCurveInsideTheirCorners)
{
    // Two points: the ends only.
    CMotionPath* two = Make({{0, 0, 100}, {100, 0, 100}}, 1);
    ASSERT_EQ(two->GetDerivedCount(), 2);
    EXPECT_FLOAT_EQ(two->GetDerived(1).x, 100.0f);

    // A corner: the curve starts and ends at the ends, passes the middle of
    // the curve from (50, 0) over (100, 0) to (100, 50), (87.5, 12.5), and is
    // shorter than the corner.
    CMotionPath* corner = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1);
    const int32_t n = corner->GetDerivedCount();
    ASSERT_GT(n, 4);
    EXPECT_FLOAT_EQ(corner->GetDerived(0).x, 0.0f);
    EXPECT_FLOAT_EQ(corner->GetDerived(n - 1).y, 100.0f);
    bool passes = false;
    for (int32_t i = 0; i < n; ++i)
        passes = passes || (corner->GetDerived(i).x == 87.5f && corner->GetDerived(i).y == 12.5f);
    EXPECT_TRUE(passes);
    EXPECT_LT(corner->GetLength(), 200.0f);
    EXPECT_GT(corner->GetLength(), 2 * std::sqrt(50.0f * 50.0f * 2) - 1.0f);
    // Precision 0 subdivides nothing: the midpoints of the sides are left out too.
    corner->SetPrecision(0);
    EXPECT_EQ(corner->GetDerivedCount(), 2);

    // Closed: the curve returns to its first point.
    CMotionPath* loop = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}, 1, true);
    const PathDerivedPoint& first = loop->GetDerived(0);
    const PathDerivedPoint& last = loop->GetDerived(loop->GetDerivedCount() - 1);
    EXPECT_EQ(first.x, last.x);
    EXPECT_EQ(first.y, last.y);
}

TEST_F(TablePaths, SettingsAndPointEditsKeepToTheirLimits)
{
    CMotionPath* p = Make({{0, 0, 100}, {10, 0, 100}});
    for (int32_t k : {5, -1}) {
        p->SetKind(k);
        EXPECT_EQ(p->GetKind(), 0) << k;
    }
    p->SetPrecision(12);
    EXPECT_EQ(p->GetPrecision(), 8);
    p->SetPrecision(-3);
    EXPECT_EQ(p->GetPrecision(), 0);

    p->InsertPoint(p->GetPointCount() + 1, 99, 99, 100);  // past the end: nothing
    EXPECT_EQ(p->GetPointCount(), 2);
    p->InsertPoint(p->GetPointCount(), 20, 0, 100);       // at the end: appends
    p->InsertPoint(0, -10, 0, 100);
    EXPECT_EQ(p->GetPointCount(), 4);
    EXPECT_EQ(p->GetPoint(0).x, -10.0f);
    EXPECT_EQ(p->GetPoint(3).x, 20.0f);
    EXPECT_FLOAT_EQ(p->GetLength(), 30.0f);
    p->ChangePoint(7, 1, 1, 1);
    p->DeletePoint(-1);
    EXPECT_EQ(p->GetPointCount(), 4);
    EXPECT_EQ(p->GetPoint(9).speed, 0.0f);  // out of range: the zero point
    p->Reverse();
    EXPECT_EQ(p->GetPoint(0).x, 20.0f);
    p->DeletePoint(0);
    EXPECT_FLOAT_EQ(p->GetLength(), 20.0f);
    // Appending a path to itself doubles its points.
    p->Append(p);
    EXPECT_EQ(p->GetPointCount(), 6);
}

TEST_F(TablePaths, TransformsWorkAboutTheCentre)
{
    CMotionPath* p = Make({{0, 0, 100}, {100, 0, 100}, {100, 50, 100}});
    p->Mirror();
    EXPECT_EQ(p->GetPoint(0).x, 100.0f);
    p->Flip();
    EXPECT_EQ(p->GetPoint(2).y, 0.0f);
    p->Rescale(2, 1);
    EXPECT_EQ(p->GetPoint(0).x, 150.0f);  // centre x 50: 100 -> 150
    p->Shift(-150, 0);
    EXPECT_EQ(p->GetPoint(0).x, 0.0f);
    CMotionPath* bar = Make({{0, 0, 100}, {100, 0, 100}});
    bar->Rotate(90);  // about (50, 0): x' = cos x + sin y, y' = cos y - sin x
    EXPECT_NEAR(bar->GetPoint(0).x, 50.0f, 1e-4);
    EXPECT_NEAR(bar->GetPoint(0).y, 50.0f, 1e-4);
    EXPECT_NEAR(bar->GetPoint(1).y, -50.0f, 1e-4);
}

TEST_F(TablePaths, DrawingStepsEveryFourPixelsHalvesToEven)
{
    float xy[16];
    CMotionPath* two = Make({{0, 0, 100}, {2, 0, 100}});
    EXPECT_EQ(two->DrawVertices(0, 0, true, xy, 8), 0);    // 0.5 rounds to 0
    CMotionPath* three = Make({{0, 0, 100}, {3, 0, 100}});
    EXPECT_EQ(three->DrawVertices(0, 0, true, xy, 8), 2);  // 0.75 rounds to 1
    CMotionPath* ten = Make({{5, 5, 100}, {15, 5, 100}});
    EXPECT_EQ(ten->DrawVertices(20, 30, false, xy, 8), 3);  // 2.5 rounds to 2
    EXPECT_EQ((std::vector<float>(xy, xy + 6)), (std::vector<float>{20, 30, 25, 30, 30, 30}));
}

TEST_F(TablePaths, TheTableNamesCopiesAndRefusesBadIds)
{
    EXPECT_EQ(Path_CreateBlank(), 0);
    EXPECT_EQ(Path_CreateBlank(), 1);
    EXPECT_STREQ(Path_GetName(1), "__newpath1");
    Path_FromIndex(0)->AddPoint(1, 2, 100);
    Path_FromIndex(0)->AddPoint(5, 2, 100);
    EXPECT_EQ(Path_Clone(0), 2);
    EXPECT_FLOAT_EQ(Path_GetLength(2), 8.0);  // new paths are closed: there and back
    EXPECT_EQ(Path_IndexOfName("__newpath2"), 2);
    {
        ErrorCapture errors;
        EXPECT_FALSE(Path_CopyInto(2, 2));
        EXPECT_EQ(errors.Last(), "ERROR: Can not assign a path to itself!");
        EXPECT_FALSE(errors.LastFatal());
    }
    EXPECT_TRUE(Path_Remove(1));
    EXPECT_FALSE(Path_Remove(1));
    EXPECT_STREQ(Path_GetName(1), "<undefined>");
    EXPECT_EQ(Path_IndexOfName("__newpath1"), -1);
    Path_FromIndex(0)->SetClosed(false);
    EXPECT_TRUE(Path_CopyInto(1, 0));  // an empty slot gets a new path
    EXPECT_FLOAT_EQ(Path_GetLength(1), 4.0);
    for (int32_t bad : {-1, 3, 1 << 30}) {
        EXPECT_FALSE(Path_IsValid(bad));
        EXPECT_EQ(Path_FromIndex(bad), nullptr);
        EXPECT_LT(Path_GetLength(bad), 0.0);
        double x;
        EXPECT_FALSE(Path_PositionAt(bad, 0.5, &x, &x, &x));
        EXPECT_EQ(Path_Clone(bad), -1);
        EXPECT_FALSE(Path_CopyInto(0, bad));
        EXPECT_FALSE(Path_CopyInto(bad, 0));
    }
}

TEST_F(TablePaths, TheMotionPlannersWriteIntoRealPaths)
{
    Path_InstallMotionAccess();
    CMotionPath* p = Make({{9, 9, 50}}, 1, true);
    EXPECT_TRUE(MotionPath_Exists(0));
    EXPECT_FALSE(MotionPath_Exists(1));
    MotionPath_Access.resetStraightOpen(0);
    MotionPath_Access.addPoint(0, 0, 0, 100);
    MotionPath_Access.addPoint(0, 30, 40, 100);
    MotionPath_Access.reverse(0);
    EXPECT_EQ(p->GetKind(), 0);
    EXPECT_FALSE(p->IsClosed());
    EXPECT_EQ(p->GetPointCount(), 2);
    EXPECT_EQ(p->GetPoint(0).x, 30.0f);
    EXPECT_DOUBLE_EQ(MotionPath_Access.length(0), 50.0);
    MotionPath_Access = {};
}

// ---- From the archive, and followed by an instance ----

class ArchivePaths : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture::SetUp();
        Assets_Install();
    }
    void TearDown() override
    {
        RunGameFixture::TearDown();
        Path_DeleteAll();
    }

    // Path 1 runs (0,0) -> (100,0) -> (100,100); slot 0 is empty.
    static ArchiveDescription Game(std::vector<EventDescription> events)
    {
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_walker", std::move(events))},
                                                {RunGame::Room("room0", {RunGame::Placed(0, 100001, 7, 7)})});
        ResourceDescription r;
        PathDescription p;
        p.name = "pth_l";
        p.precision = 6;
        p.points = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
        r.paths = {std::nullopt, p};
        ArchiveResources_Add(game, r);
        return game;
    }
};

TEST_F(ArchivePaths, ThePathChunkLoadsItsSlotsNamesAndSettings)
{
    ASSERT_TRUE(RunGame::Load(Game({})));
    EXPECT_EQ(Path_GetCount(), 2);
    EXPECT_FALSE(Path_IsValid(0));
    EXPECT_EQ(Path_IndexOfName("pth_l"), 1);
    CMotionPath* p = Path_FromIndex(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPrecision(), 6);
    EXPECT_FALSE(p->IsClosed());
    EXPECT_FLOAT_EQ(p->GetLength(), 200.0f);
}

TEST_F(ArchivePaths, ARecordsKindAndPrecisionAreHeldAsTheSettersHoldThem)
{
    // Mend: a precision below 0 would subdivide without a depth bound, and a
    // kind other than 0 or 1 would be answered though the path is straight.
    struct Case {
        int32_t kind, precision;    // in the record
        int32_t heldKind, heldPrecision;
    } cases[] = {{5, 12, 0, 8}, {1, -3, 1, 0}, {-1, 8, 0, 8}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_walker", {})},
                                                {RunGame::Room("room0", {RunGame::Placed(0, 100001, 7, 7)})});
        ResourceDescription r;
        PathDescription p;
        p.name = "pth_odd";
        p.kind = c.kind;
        p.precision = c.precision;
        p.points = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
        r.paths = {p};
        ArchiveResources_Add(game, r);
        ASSERT_TRUE(RunGame::Load(game));
        const CMotionPath* loaded = Path_FromIndex(0);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetKind(), c.heldKind) << c.kind;
        EXPECT_EQ(loaded->GetPrecision(), c.heldPrecision) << c.precision;
        RunGame::Unload();
    }
}

TEST_F(ArchivePaths, InstancesFollowToTheEndAndActAsTheEndActionSays)
{
    // Speed 50 on a 200-pixel path: each step moves a quarter; after four the end.
    struct Case {
        int32_t endAction;
        float x, y;       // after five steps
        bool stillOnPath;
    } cases[] = {
        {0, 100, 100, false},   // stop at the end
        {1, 50, 0, true},       // restart from the start
        {2, 150, 100, true},    // continue from the end, shifted by end - start
        {3, 100, 50, true},     // reverse
    };
    for (const Case& c : cases) {
        RunGame::Handlers()[1] = [end = c.endAction](CInstance* self, CInstance*) {
            self->StartPath(1, 50.0f, 1.0f, 0.0f, false, end);
        };
        ASSERT_TRUE(RunGame::Load(Game({{0, 0, 1}})));
        Run_Start();
        CInstance* walker = ActiveRoom->activeHead;
        ASSERT_NE(walker, nullptr);
        EXPECT_EQ(walker->x, 0.0f);  // placed at the path's start
        for (int i = 0; i < 5; ++i) Run_FrameTick();
        EXPECT_FLOAT_EQ(walker->x, c.x) << c.endAction;
        EXPECT_FLOAT_EQ(walker->y, c.y) << c.endAction;
        EXPECT_EQ(walker->path_index >= 0, c.stillOnPath) << c.endAction;
        RunGame::Unload();
    }
}

}  // namespace
