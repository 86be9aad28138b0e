// The collision queries, contact movements, bounces and the potential-field
// planner over instances with box and per-pixel masks, in both query modes
// (instance walk and collision tree).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collision_queries.h"
#include "engine/physics/motion.h"
#include "engine/physics/physics_services.h"
#include "tests/builtins/game_fixture.h"

namespace {

enum Object : int32_t { WALL, WALL_CHILD, MOVER };

class CollisionMotionTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Physics_InstallGameServices();
        Motion_ResetPotentialSettings();
        Load({ScriptedObject("obj_wall", -1, 0), ScriptedObject("obj_wall_child", WALL, 0), ScriptedObject("obj_mover", -1, 0)});
        AddSprite(10, 10);  // sprite 0: a 10 x 10 box
        // sprite 1: 10 x 10, precise, only the left half (columns 0..4) set
        halfSprite = AddSprite(10, 10);
        std::vector<uint8_t> mask(100, 0);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 5; ++x) mask[size_t(y * 10 + x)] = 1;
        const uint8_t* frames[] = {mask.data()};
        Sprite_FromIndex(halfSprite)->SetMasks(1, frames);
        Sprite_FromIndex(halfSprite)->precise = 1;
    }

    void TearDown() override
    {
        Motion_ResetPotentialSettings();
        GameFixture::TearDown();
    }

    CInstance* Wall(float x, float y, float xscale = 1, float yscale = 1, bool solid = true)
    {
        CInstance* w = Place(WALL, x, y);
        w->solid = solid;
        w->SetImageXScale(xscale);
        w->SetImageYScale(yscale);
        return w;
    }

    int32_t halfSprite = -1;
};

TEST_F(CollisionMotionTest, PlacementQueriesInBothModes)
{
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "collision tree" : "instance walk");
        GameOptions.flags = tree ? GAME_OPTION_COLLISION_TREE : 0;
        const float o = tree ? 1000.0f : 0.0f;  // each mode has its own corner of the room
        CInstance* wall = Wall(o + 100, 100);
        CInstance* child = Place(WALL_CHILD, o + 300, 100);
        CInstance* loose = Wall(o + 500, 100, 1, 1, false);
        CInstance* mover = Place(MOVER, o, 0);

        EXPECT_EQ(CallOn(mover, "place_meeting", {o + 95, 100, int(WALL)}).Real(), 1);
        EXPECT_EQ(CallOn(mover, "place_meeting", {o + 90, 100, int(WALL)}).Real(), 0);  // edges touch only
        EXPECT_EQ(CallOn(mover, "instance_place", {o + 295, 105, int(WALL)}).Real(), child->id);
        EXPECT_EQ(CallOn(mover, "instance_place", {o + 295, 105, int(MOVER)}).Real(), -4);
        EXPECT_EQ(CallOn(mover, "instance_place", {o + 99, 91, wall->id}).Real(), wall->id);
        EXPECT_EQ(CallOn(mover, "place_free", {o + 505, 100}).Real(), 1);    // not solid
        EXPECT_EQ(CallOn(mover, "place_empty", {o + 505, 100}).Real(), 0);
        EXPECT_EQ(CallOn(mover, "place_free", {o + 105, 100}).Real(), 0);
        EXPECT_EQ(CallOn(mover, "place_empty", {o + 200, 100}).Real(), 1);
        EXPECT_FLOAT_EQ(mover->x, o);  // every test puts the instance back
        EXPECT_FLOAT_EQ(mover->y, 0);
        // An instance never meets itself.
        EXPECT_FALSE(Collision_PlaceMeeting(mover, mover->id, o, 0));

        EXPECT_EQ(CallOn(mover, "collision_line", {o + 50, 105, o + 150, 105, int(WALL), 0, 0}).Real(), wall->id);
        EXPECT_EQ(CallOn(mover, "collision_line", {o + 150, 95, o + 50, 95, int(WALL), 0, 0}).Real(), -4);
        EXPECT_EQ(CallOn(mover, "collision_rectangle", {o + 290, 90, o + 301, 101, int(WALL), 0, 0}).Real(), child->id);
        EXPECT_EQ(CallOn(loose, "collision_rectangle", {o + 490, 90, o + 510, 110, int(WALL), 0, 1}).Real(), -4);
        EXPECT_EQ(CallOn(loose, "collision_rectangle", {o + 490, 90, o + 510, 110, loose->id, 0, 1}).Real(), -4);
        EXPECT_EQ(CallOn(loose, "collision_rectangle", {o + 490, 90, o + 510, 110, loose->id, 0, 0}).Real(), loose->id);
    }
}

TEST_F(CollisionMotionTest, PreciseMasksAgainstBoxes)
{
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "collision tree" : "instance walk");
        GameOptions.flags = tree ? GAME_OPTION_COLLISION_TREE : 0;
        const float o = tree ? 1000.0f : 0.0f;
        CInstance* half = Wall(o + 100, 100);
        half->SetSpriteIndex(halfSprite);  // pixels 100..104 set, 105..109 empty
        CInstance* mover = Place(MOVER, o, 0);

        // A line through the empty half meets the box but not the mask.
        EXPECT_EQ(CallOn(mover, "collision_line", {o + 107, 90, o + 107, 120, int(WALL), 1, 0}).Real(), -4);
        EXPECT_EQ(CallOn(mover, "collision_line", {o + 107, 90, o + 107, 120, int(WALL), 0, 0}).Real(), half->id);
        EXPECT_EQ(CallOn(mover, "collision_line", {o + 102, 90, o + 102, 120, int(WALL), 1, 0}).Real(), half->id);
        // A box placed over the empty half only does not meet the mask.
        EXPECT_EQ(CallOn(mover, "place_meeting", {o + 105, 100, int(WALL)}).Real(), 0);
        EXPECT_EQ(CallOn(mover, "place_meeting", {o + 104, 100, int(WALL)}).Real(), 1);
        EXPECT_EQ(CallOn(mover, "place_free", {o + 105, 100}).Real(), 1);
    }
}

// The tree is searched over the area's integer bounds, truncated as script
// reals are: a bound too large for an integer is the most negative one (the
// sanitizer build stops at any other conversion of it).
TEST_F(CollisionMotionTest, TreeSearchAreasOfRealsOutsideTheIntegers)
{
    GameOptions.flags = GAME_OPTION_COLLISION_TREE;
    CInstance* wall = Wall(100, 100);
    CInstance* mover = Place(MOVER, 0, 0);
    struct Row {
        const char* query;
        double x1, y1, x2, y2;
        double found;   // 1: the wall
    } rows[] = {
        {"collision_rectangle", -1e20, -1e20, 200, 200, 1},   // from the most negative integer
        {"collision_rectangle", 0, 0, 1e20, 1e20, -4},        // to it: an empty area
        {"collision_line", -1e20, 105, 200, 105, 1},
        {"collision_line", 0, 105, 1e20, 105, -4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.query) + " " + std::to_string(row.x1) + "," + std::to_string(row.y1) + " " +
                     std::to_string(row.x2) + "," + std::to_string(row.y2));
        // All instances but the caller's own: the tree is searched.
        EXPECT_EQ(CallOn(mover, row.query, {row.x1, row.y1, row.x2, row.y2, int(TARGET_ALL), 0, 1}).Real(),
                  row.found == 1 ? wall->id : row.found);
    }
}

// A zero scale maps every room pixel off the frame (1 / 0 is infinite, and 0
// times that is NaN), so the mask meets nothing; turned, such an instance
// still has a box, which alone answers the imprecise tests.
TEST_F(CollisionMotionTest, AZeroScaleMeetsNothingByItsMask)
{
    struct Row {
        const char* name;
        float xscale, yscale, angle;
    };
    const Row rows[] = {
        {"x scale 0, turned", 0, 1, 45},
        {"y scale 0, turned", 1, 0, 45},
        {"x scale 0, turned the other way", 0, 1, -30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInstance* wall = Wall(100, 100, row.xscale, row.yscale);
        wall->SetSpriteIndex(halfSprite);
        wall->SetImageAngle(row.angle);
        Compute_BoundingBox(wall, true);
        ASSERT_LT(wall->bbox_left, wall->bbox_right);
        ASSERT_LT(wall->bbox_top, wall->bbox_bottom);
        const double px = (wall->bbox_left + wall->bbox_right) / 2, py = (wall->bbox_top + wall->bbox_bottom) / 2;
        CInstance* mover = Place(MOVER, 0, 0);
        EXPECT_EQ(CallOn(mover, "collision_point", {px, py, int(WALL), 0, 0}).Real(), wall->id);
        EXPECT_EQ(CallOn(mover, "collision_point", {px, py, int(WALL), 1, 0}).Real(), -4);
        EXPECT_EQ(CallOn(mover, "collision_rectangle", {50, 50, 150, 150, int(WALL), 1, 0}).Real(), -4);
        EXPECT_EQ(CallOn(mover, "collision_line", {50, py, 150, py, int(WALL), 1, 0}).Real(), -4);
        EXPECT_EQ(CallOn(mover, "place_meeting", {px, py, int(WALL)}).Real(), 0);
        Room_DeleteAllInstances(played);
    }
}

TEST_F(CollisionMotionTest, ContactAndOutsideMovement)
{
    Wall(100, 100);
    CInstance* mover = Place(MOVER, 0, 100);
    CallOn(mover, "move_contact_solid", {0, 2.4});  // 2.4 rounds to two steps
    EXPECT_FLOAT_EQ(mover->x, 2);
    CallOn(mover, "move_contact_solid", {0, 2.5});  // halves go to even
    EXPECT_FLOAT_EQ(mover->x, 4);
    CallOn(mover, "move_contact_solid", {0, 0});    // up to 1000 steps: stops at the wall
    EXPECT_FLOAT_EQ(mover->x, 90);
    EXPECT_FLOAT_EQ(mover->y, 100);

    mover->SetPosition(95, 100);  // overlapping the wall
    CallOn(mover, "move_contact_solid", {0, 0});
    EXPECT_FLOAT_EQ(mover->x, 95);  // not free where it stands: no move
    EXPECT_TRUE(Motion_MoveOutside(mover, 180, 0, false));
    EXPECT_FLOAT_EQ(mover->x, 90);
    mover->SetPosition(95, 100);
    EXPECT_FALSE(Motion_MoveOutside(mover, 180, 3, false));  // three steps are not enough
    EXPECT_FLOAT_EQ(mover->x, 92);

    // move_contact_all stops at any instance, move_contact_solid only at solid ones.
    CInstance* ghost = Wall(200, 100, 1, 1, false);
    mover->SetPosition(150, 100);
    CallOn(mover, "move_contact_all", {0, 0});
    EXPECT_FLOAT_EQ(mover->x, 190);
    ghost->SetPosition(1000, 1000);
}

TEST_F(CollisionMotionTest, SimpleBounceTable)
{
    struct Case {
        const char* name;
        float wallX, wallY, wallXScale, wallYScale;
        float expectH, expectV;
    };
    // The mover stands at (50, 50) with box 50..59 and moves (4, 4).
    const Case cases[] = {
        {"wall to the right", 62, 0, 1, 20, -4, 4},
        {"floor below", 0, 62, 20, 1, 4, -4},
        {"corner ahead", 62, 62, 1, 1, -4, -4},
        {"nothing near", 300, 300, 1, 1, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* wall = Wall(c.wallX, c.wallY, c.wallXScale, c.wallYScale);
        CInstance* mover = Place(MOVER, 50, 50);
        mover->SetHSpeed(4);
        mover->SetVSpeed(4);
        CallOn(mover, "move_bounce_all", {0});
        EXPECT_FLOAT_EQ(mover->hspeed, c.expectH);
        EXPECT_FLOAT_EQ(mover->vspeed, c.expectV);
        wall->destroyed = 1;
        mover->destroyed = 1;
    }
}

TEST_F(CollisionMotionTest, AdvancedBounceTurnsBackFromAFlatWall)
{
    Wall(62, -200, 1, 50);  // a tall wall, x 62..71
    CInstance* mover = Place(MOVER, 50, 100);
    mover->SetSpeed(5);
    mover->SetDirection(0);
    CallOn(mover, "move_bounce_all", {1});
    // Free at 70 degrees either side: 70 + (-70) + 180 - 0.
    EXPECT_FLOAT_EQ(mover->direction, 180);

    // Nothing blocked around a free mover: no change.
    CInstance* free = Place(MOVER, 300, 300);
    free->SetSpeed(5);
    free->SetDirection(30);
    CallOn(free, "move_bounce_all", {1});
    EXPECT_FLOAT_EQ(free->direction, 30);
}

TEST_F(CollisionMotionTest, DirectionsAndAngleDifferences)
{
    EXPECT_DOUBLE_EQ(Motion_PointDirection(0, 0, 0, 10), 270);
    EXPECT_DOUBLE_EQ(Motion_PointDirection(0, 0, 0, -10), 90);
    EXPECT_DOUBLE_EQ(Motion_PointDirection(0, 0, 0, 0), 0);
    EXPECT_NEAR(Motion_PointDirection(0, 0, 10, -10), 45, 1e-9);
    EXPECT_NEAR(Motion_PointDirection(0, 0, -10, 0), 180, 1e-9);
    EXPECT_DOUBLE_EQ(Motion_AngleDifference(350, 10), 20);
    EXPECT_DOUBLE_EQ(Motion_AngleDifference(-90, 90), 180);
    EXPECT_DOUBLE_EQ(Motion_AngleDifference(720, 30), 30);
}

// The planners' free test per kind of target, on five cells in a row: a
// solid wall, a wall that is not solid, a solid child of the wall object,
// another object's instance that is not solid, and nothing. All instances
// (-3) block by place_empty with "all" and by place_free without it; an
// object blocks with its own and its descendants' instances, solid or not;
// an id blocks with that instance alone. Each path that asks it: the test
// itself, a linear step and a potential step onto the cell, and a potential
// step through it.
TEST_F(CollisionMotionTest, ThePlannersFreeTestPerKindOfTarget)
{
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "collision tree" : "instance walk");
        GameOptions.flags = tree ? GAME_OPTION_COLLISION_TREE : 0;
        const float o = tree ? 1000.0f : 0.0f;
        Wall(o + 100, 100);
        CInstance* loose = Wall(o + 200, 100, 1, 1, false);
        Place(WALL_CHILD, o + 300, 100)->solid = true;
        Place(MOVER, o + 400, 100);
        CInstance* mover = Place(MOVER, o, 0);
        struct Row {
            const char* what;
            int32_t target;
            bool all;
            const char* free;  // per cell at x = 100, 200, 300, 400, 500: '1' free, '0' blocked
        };
        const Row rows[] = {
            {"all instances, all", TARGET_ALL, true, "00001"},
            {"all instances, solid only", TARGET_ALL, false, "01011"},
            {"the wall object and its child", WALL, false, "00011"},
            {"the wall object, all", WALL, true, "00011"},
            {"the child object", WALL_CHILD, false, "11011"},
            {"the mover's object (never itself)", MOVER, false, "11101"},
            {"one instance", loose->id, true, "10111"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            for (int cell = 0; cell < 5; ++cell) {
                SCOPED_TRACE(cell);
                const float x = o + 100.0f * float(cell + 1);
                const bool free = row.free[cell] == '1';
                EXPECT_EQ(Motion_IsFree(mover, x, 100, row.target, row.all), free);
                mover->SetPosition(x, 80);
                EXPECT_TRUE(Motion_LinearStep(mover, x, 100, 50, row.target, row.all));
                EXPECT_FLOAT_EQ(mover->y, free ? 100.0f : 80.0f);
                mover->SetPosition(x, 80);
                EXPECT_TRUE(Motion_PotentialStep(mover, x, 100, 50, row.target, row.all));
                EXPECT_FLOAT_EQ(mover->y, free ? 100.0f : 80.0f);
                // A step short of a far goal straight down: with the point
                // ahead one step on, the cell decides alone.
                Motion_PotentialSettings(1, 10, 1, false);
                mover->SetPosition(x, 80);
                mover->SetDirection(270);
                EXPECT_FALSE(Motion_PotentialStep(mover, x, 400, 20, row.target, row.all));
                EXPECT_FLOAT_EQ(mover->y, free ? 100.0f : 80.0f);
                Motion_ResetPotentialSettings();
                mover->SetPosition(o, 0);
            }
        }
    }
}

TEST_F(CollisionMotionTest, PotentialStepNearTheGoal)
{
    CInstance* mover = Place(MOVER, 0, 0);
    EXPECT_TRUE(Motion_PotentialStep(mover, 3, 4, 5, TARGET_ALL, true));
    EXPECT_FLOAT_EQ(mover->x, 3);
    EXPECT_FLOAT_EQ(mover->y, 4);

    mover->SetPosition(0, 0);
    mover->SetDirection(float(Motion_PointDirection(0, 0, 3, 4)));
    EXPECT_FALSE(Motion_PotentialStep(mover, 30, 40, 4, TARGET_ALL, true));
    EXPECT_NEAR(mover->x, 2.4, 1e-5);
    EXPECT_NEAR(mover->y, 3.2, 1e-5);
}

TEST_F(CollisionMotionTest, PotentialStepObjectSteersAroundAnObstacle)
{
    CInstance* block = Wall(150, 200, 4, 8);  // 150..189 x 200..279, across the straight line
    CInstance* mover = Place(MOVER, 60, 236);
    mover->SetDirection(0);
    bool reached = false;
    for (int k = 0; k < 400 && !reached; ++k) {
        reached = CallOn(mover, "mp_potential_step_object", {300, 236, 4, int(WALL)}).Real() != 0;
        ASSERT_FALSE(Collision_Instance(mover, block, true)) << "step " << k;
    }
    EXPECT_TRUE(reached);
    EXPECT_FLOAT_EQ(mover->x, 300);
    EXPECT_FLOAT_EQ(mover->y, 236);
}

TEST_F(CollisionMotionTest, BoxedInPotentialStepSpinsByTheMaximumRotation)
{
    Wall(20, 20, 6, 1);
    Wall(20, 70, 6, 1);
    Wall(20, 30, 1, 4);
    Wall(70, 30, 1, 4);
    CInstance* mover = Place(MOVER, 40, 40);  // 40..49, walls 10 pixels away all round
    mover->SetDirection(0);
    EXPECT_FALSE(Motion_PotentialStep(mover, 300, 45, 10, TARGET_ALL, false));
    EXPECT_FLOAT_EQ(mover->direction, 30);
    EXPECT_FLOAT_EQ(mover->x, 40);
    Motion_PotentialSettings(0, 0, 0, false);  // all raised to 1; no spin
    EXPECT_FLOAT_EQ(Motion_Potential.maximumRotation, 1);
    EXPECT_FLOAT_EQ(Motion_Potential.ahead, 1);
    EXPECT_FALSE(Motion_PotentialStep(mover, 300, 45, 30, TARGET_ALL, false));
    EXPECT_FLOAT_EQ(mover->direction, 30);
}

}  // namespace
