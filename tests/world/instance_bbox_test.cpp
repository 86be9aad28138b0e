#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/net/profiler.h"
#include "engine/world/instance.h"
#include "engine/world/run_services.h"
#include "tests/support/instance_world.h"

namespace {

class BoundingBoxTest : public ::testing::Test {
protected:
    InstanceWorld world;

    // A 32 x 32 sprite, bounding box 0..31, origin (16, 16).
    int32_t Square() { return world.AddSprite(32, 32, 16, 16); }

    InstanceBox BoxAt(int32_t sprite, float x, float y, float xscale = 1, float yscale = 1, float angle = 0)
    {
        CInstance* i = world.Create(world.AddObject(-1, sprite), x, y);
        i->SetImageXScale(xscale);
        i->SetImageYScale(yscale);
        i->SetImageAngle(angle);
        Compute_BoundingBox(i, false);
        return i->Box();
    }
};

void ExpectBox(const InstanceBox& box, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.bottom, bottom);
}

TEST_F(BoundingBoxTest, FollowsSpriteScaleAndAngle)
{
    int32_t square = Square();
    ExpectBox(BoxAt(-1, 10.7f, 3.2f), 10, 3, 10, 3);
    ExpectBox(BoxAt(square, 100, 100), 84, 84, 115, 115);
    ExpectBox(BoxAt(square, 100, 100, -1), 84, 84, 115, 115);
    ExpectBox(BoxAt(square, 100, 100, 2, 0.5f), 68, 92, 131, 107);
    // A quarter turn of a sprite 32 wide and 8 high about its left middle.
    int32_t bar = world.AddSprite(32, 8, 0, 4);
    ExpectBox(BoxAt(bar, 50, 50, 1, 1, 90), 46, 18, 53, 49);
}

TEST_F(BoundingBoxTest, PositionsAndScalesBeyondTheIntegerRangeGiveTheLowestEdges)
{
    // Reached from scripts that set x or image_xscale, and from archives.
    int32_t square = Square();
    const int32_t low = INT32_MIN;
    ExpectBox(BoxAt(-1, 3e9f, -3e9f), low, low, low, low);
    ExpectBox(BoxAt(square, 3e9f, 100), low, 84, low + 31, 115);  // the width from the lowest edge
    ExpectBox(BoxAt(square, 100, 100, 1e30f, 1), low, 84, low, 115);
    ExpectBox(BoxAt(square, 100, -3e9f, 1, 1, 90), 84, low, 115, low);
    ExpectBox(BoxAt(square, NAN, 100), low, 84, low + 31, 115);
}

TEST_F(BoundingBoxTest, MaskIndexOverridesTheSprite)
{
    int32_t square = Square();
    int32_t small = world.AddSprite(4, 4, 0, 0);
    CInstance* i = world.Create(world.AddObject(-1, square), 100, 100);
    i->SetMaskIndex(small);
    Compute_BoundingBox(i, false);
    ExpectBox(i->Box(), 100, 100, 103, 103);
}

TEST_F(BoundingBoxTest, HalvesRoundToEvenUnlessTheTreeTruncates)
{
    int32_t one = world.AddSprite(1, 1, 0, 0);
    ExpectBox(BoxAt(one, 2.5f, 3.5f), 2, 4, 2, 4);
    GameOptions.flags = GAME_OPTION_COLLISION_TREE;
    ExpectBox(BoxAt(one, 2.7f, 3.7f), 2, 3, 2, 3);
    GameOptions.flags = GAME_OPTION_COLLISION_TREE | GAME_OPTION_BBOX_ROUNDING;
    ExpectBox(BoxAt(one, 2.7f, 3.7f), 3, 4, 3, 4);
}

TEST_F(BoundingBoxTest, PointRectangleEllipseAndLineTests)
{
    CInstance* i = world.Create(world.AddObject(-1, Square()), 100, 100);  // box 84..115
    EXPECT_TRUE(i->bboxDirty);
    EXPECT_TRUE(i->CollidesPoint(115.9f, 100, false));
    EXPECT_FALSE(i->CollidesPoint(116, 100, false));
    EXPECT_FALSE(i->bboxDirty);
    EXPECT_TRUE(i->CollidesRectangle(120, 120, 110, 110, false));
    EXPECT_FALSE(i->CollidesRectangle(116.5f, 0, 200, 200, false));
    EXPECT_TRUE(i->CollidesLine(0, 100, 200, 100, false));
    EXPECT_FALSE(i->CollidesLine(0, 0, 200, 50, false));
    EXPECT_TRUE(i->CollidesLine(100, 0, 100, 200, false));
    // Both ellipses' boxes overlap the corner; only the larger reaches it.
    EXPECT_FALSE(i->CollidesEllipse(112, 112, 152, 152, false));
    EXPECT_TRUE(i->CollidesEllipse(105, 105, 165, 165, false));

    i->destroyed = 1;
    EXPECT_FALSE(i->CollidesPoint(100, 100, false));
    EXPECT_FALSE(i->CollidesRectangle(0, 0, 200, 200, false));
}

TEST_F(BoundingBoxTest, PreciseTestsUseTheMaskOnlyWhenTheSpriteIsPrecise)
{
    // 4 x 4 with only the top-left pixel set.
    std::vector<uint8_t> mask(16, 0);
    mask[0] = 1;
    int32_t dotted = world.AddSprite(4, 4, 0, 0, 1, &mask);
    int32_t plain = world.AddSprite(4, 4, 0, 0);
    CInstance* precise = world.Create(world.AddObject(-1, dotted), 10, 10);
    CInstance* boxy = world.Create(world.AddObject(-1, plain), 10, 10);

    EXPECT_TRUE(precise->CollidesPoint(10, 10, true));
    EXPECT_FALSE(precise->CollidesPoint(12, 12, true));
    EXPECT_TRUE(precise->CollidesPoint(12, 12, false));
    EXPECT_TRUE(boxy->CollidesPoint(12, 12, true));
    EXPECT_FALSE(precise->CollidesRectangle(11, 11, 20, 20, true));
    EXPECT_TRUE(precise->CollidesRectangle(9, 9, 10, 10, true));

    // Instance against instance: the dot overlaps the other's box only at 10,10.
    EXPECT_TRUE(Collision_Instance(precise, boxy, true));
    boxy->SetPosition(11, 11);
    EXPECT_TRUE(Collision_Instance(precise, boxy, false));
    EXPECT_FALSE(Collision_Instance(precise, boxy, true));
    EXPECT_FALSE(Collision_Instance(precise, precise, false));

    // The point test asks the sprite's own flag, also after the box was made.
    Sprite_FromIndex(dotted)->precise = 0;
    EXPECT_TRUE(precise->CollidesPoint(12, 12, true));
}

std::vector<std::pair<int32_t, int32_t>> sections;
int32_t sectionEnds = 0;
void RecordBegin(int32_t group, int32_t tag) { sections.emplace_back(group, tag); }
void RecordEnd() { ++sectionEnds; }

// The box and the instance test are each a profiler section of the collision
// group, closed on every way out (here an early false).
TEST_F(BoundingBoxTest, BoxAndInstanceTestsAreTimedAsProfilerSections)
{
    CInstance* a = world.Create(world.AddObject(-1, Square()), 100, 100);
    CInstance* b = world.Create(world.AddObject(-1, Square()), 500, 500);
    auto savedBegin = Run_Services.profilerSectionBegin;
    auto savedEnd = Run_Services.profilerSectionEnd;
    Run_Services.profilerSectionBegin = RecordBegin;
    Run_Services.profilerSectionEnd = RecordEnd;
    sections.clear();
    sectionEnds = 0;
    bool met = Collision_Instance(a, b, true);
    Run_Services.profilerSectionBegin = savedBegin;
    Run_Services.profilerSectionEnd = savedEnd;
    EXPECT_FALSE(met);
    const std::vector<std::pair<int32_t, int32_t>> expected{{6, 1}, {6, 2}, {6, 2}};
    EXPECT_EQ(sections, expected);
    EXPECT_EQ(sectionEnds, 3);
    char name[64];
    EXPECT_STREQ(Profiler_SectionName(6, 1, name, sizeof name), "Collision_Instance");
    EXPECT_STREQ(Profiler_SectionName(6, 2, name, sizeof name), "Compute_BoundingBox");
}

}  // namespace
