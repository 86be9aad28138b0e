// Collision and position queries over instances of objects with children,
// in both query modes of position_meeting, the distances between instances
// and the containment tests of points and rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/builtins/collision_builtins.h"
#include "tests/builtins/game_fixture.h"

namespace {

enum Object : int32_t { PARENT, CHILD, OTHER };

class CollisionBuiltinsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Load({ScriptedObject("obj_parent", -1, 0), ScriptedObject("obj_child", PARENT, 0), ScriptedObject("obj_other", -1, 0)});
        square = AddSprite(10, 10);  // sprite 0: the objects' sprite
    }

    int32_t square = -1;
};

TEST_F(CollisionBuiltinsTest, CircleAndPointQueriesFindChildrenOfTheTarget)
{
    CInstance* child = Place(CHILD, 100, 100);
    CInstance* other = Place(OTHER, 0, 0);
    EXPECT_EQ(CallOn(other, "collision_circle", {105, 95, 8, int(PARENT), 0, 0}).Real(), child->id);
    EXPECT_EQ(CallOn(other, "collision_circle", {105, 80, 8, int(PARENT), 0, 0}).Real(), -4);
    EXPECT_EQ(CallOn(other, "collision_circle", {5, 5, 2, int(PARENT), 0, 0}).Real(), -4);
    EXPECT_EQ(CallOn(other, "collision_point", {101, 101, int(PARENT), 1, 0}).Real(), child->id);
    EXPECT_EQ(CallOn(other, "collision_ellipse", {90, 90, 110, 110, int(TARGET_ALL), 0, 0}).Real(), child->id);
    EXPECT_EQ(CallOn(other, "collision_ellipse", {90, 90, 101, 101, int(TARGET_ALL), 0, 0}).Real(), -4);  // corner outside
    EXPECT_EQ(CallOn(other, "collision_point", {101, 101, int(OTHER), 1, 0}).Real(), -4);
}

// An ellipse over a box 2 pixels wide or high has a zero radius: no box corner
// lies inside it, and the per-pixel test keeps its whole centre line.
TEST_F(CollisionBuiltinsTest, AnEllipseOfZeroRadius)
{
    // The mask: solid only at (5, 9) and (9, 5).
    std::vector<uint8_t> mask(100, 0);
    mask[9 * 10 + 5] = mask[5 * 10 + 9] = 1;
    const uint8_t* data = mask.data();
    CSprite* sprite = Sprite_FromIndex(square);
    sprite->SetMasks(1, &data);
    sprite->precise = 1;
    const struct {
        const char* what;
        float x, y;               // the instance, its box x..x+9, y..y+9
        float x1, y1, x2, y2;     // the ellipse's rectangle
        int precise;
        bool hit;
    } rows[] = {
        // A corner on the centre line: 0 / 0 is not a number, not inside.
        {"corner on a zero-width ellipse's centre", 1, 12, 10, 0, 11, 20, 0, false},
        {"corner on a zero-height ellipse's centre", 12, 1, 0, 10, 20, 11, 0, false},
        {"corner inside a wider ellipse", 1, 12, 9, 0, 13, 20, 0, true},
        // The centre line counts however far along it the pixel lies.
        {"solid pixel at the end of the centre column", 5, 12, 10, 0, 11, 21, 1, true},
        {"solid pixel at the end of the centre row", 12, 5, 0, 10, 21, 11, 1, true},
        {"solid pixel beside the centre column", 6, 12, 10, 0, 11, 21, 1, false},
    };
    for (const auto& row : rows) {
        CInstance* target = Place(OTHER, row.x, row.y);
        CInstance* caller = Place(PARENT, 300, 300);
        const double found = CallOn(caller, "collision_ellipse", {row.x1, row.y1, row.x2, row.y2, int(OTHER), row.precise, 0}).Real();
        EXPECT_EQ(found, row.hit ? target->id : -4) << row.what;
        target->destroyed = 1;
    }
}

TEST_F(CollisionBuiltinsTest, NotMeNeverAnswersTheCaller)
{
    CInstance* me = Place(CHILD, 0, 0);
    CInstance* beside = Place(PARENT, 5, 0);
    EXPECT_EQ(CallOn(me, "collision_point", {2, 2, int(PARENT), 1, 1}).Real(), -4);
    EXPECT_EQ(CallOn(me, "collision_point", {2, 2, int(PARENT), 1, 0}).Real(), me->id);
    EXPECT_EQ(CallOn(me, "collision_circle", {6, 2, 1, int(PARENT), 0, 1}).Real(), beside->id);
    EXPECT_EQ(CallOn(me, "collision_circle", {6, 2, 1, me->id, 0, 1}).Real(), -4);
}

TEST_F(CollisionBuiltinsTest, DeadAndDeactivatedInstancesAreNotFound)
{
    CInstance* a = Place(PARENT, 0, 0);
    CInstance* b = Place(CHILD, 0, 0);
    a->destroyed = 1;
    CallOn(nullptr, "instance_deactivate_object", {b->id});
    EXPECT_EQ(CallOn(nullptr, "collision_point", {1, 1, int(PARENT), 0, 0}).Real(), -4);
    EXPECT_EQ(CallOn(nullptr, "position_empty", {1, 1}).Real(), 1);
    EXPECT_FALSE(CallOn(nullptr, "position_meeting", {1, 1, int(TARGET_ALL)}).Real());
}

TEST_F(CollisionBuiltinsTest, PositionMeetingInBothQueryModes)
{
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "collision tree" : "instance walk");
        GameOptions.flags = tree ? GAME_OPTION_COLLISION_TREE : 0;
        Place(CHILD, 10, 5);   // box 10..19 x 5..14
        Place(OTHER, -5, 30);  // box -5..4 x 30..39
        CInstance* caller = Place(OTHER, 200, 200);

        Val hit = CallOn(caller, "position_meeting", {10.7, 5.2, int(PARENT)});
        EXPECT_EQ(hit.Kind(), VALUE_BOOL);
        EXPECT_EQ(hit.Real(), 1);
        EXPECT_TRUE(Game_PositionMeeting(caller, nullptr, 10.7f, 5.2f, TARGET_ALL));
        EXPECT_FALSE(Game_PositionMeeting(caller, nullptr, 10.7f, 5.2f, OTHER));
        EXPECT_TRUE(Game_PositionMeeting(caller, nullptr, 201, 201, -1));  // self becomes the caller's id
        EXPECT_FALSE(Game_PositionMeeting(caller, nullptr, 15, 15, -1));
        EXPECT_FALSE(Game_PositionMeeting(caller, nullptr, 15, 15, 77));  // no such object
        EXPECT_TRUE(Game_PositionMeeting(caller, nullptr, 4.5f, 31, OTHER));
        // Through the tree the point is truncated towards zero: -5.5 becomes
        // -5, the box's left edge; the walk takes it as given.
        EXPECT_EQ(CallOn(caller, "position_meeting", {-5.5, 31, int(OTHER)}).Real(), tree ? 1 : 0);

        Room_DeleteAllInstances(played);
        CollisionTree_Destroy();
    }
}

TEST_F(CollisionBuiltinsTest, PlaceMeetingAsksTheCoreExceptForNoone)
{
    CInstance* me = Place(PARENT, 0, 0);
    CInstance* other = Place(OTHER, 50, 0);
    static int asked;
    static int32_t askedTarget;
    asked = 0;
    Game_Services.placeMeeting = [](CInstance*, int32_t target, float x, float) {
        ++asked;
        askedTarget = target;
        return x > 40;
    };
    EXPECT_EQ(CallOn(me, "place_meeting", {45, 0, -4}).Real(), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(CallOn(me, other, "place_meeting", {45, 0, -2}).Real(), 1);
    EXPECT_EQ(askedTarget, other->id);
    EXPECT_EQ(CallOn(me, "place_meeting", {10, 0, -1}).Real(), 0);
    EXPECT_EQ(askedTarget, me->id);

    // Without the collision core every place is free and empty.
    GameServices_Reset();
    EXPECT_EQ(CallOn(me, "place_free", {50, 0}).Real(), 1);
    EXPECT_EQ(CallOn(me, "place_empty", {50, 0}).Real(), 1);
    EXPECT_EQ(CallOn(me, "place_meeting", {50, 0, int(OTHER)}).Real(), 0);
    EXPECT_EQ(CallOn(me, "collision_rectangle", {0, 0, 100, 100, int(OTHER), 0, 0}).Real(), -4);
    EXPECT_EQ(CallOn(me, "collision_line", {0, 0, 100, 100, int(OTHER), 0, 0}).Real(), -4);
}

TEST_F(CollisionBuiltinsTest, RectangleAndLineQueriesPassTheirArgumentsOn)
{
    CInstance* me = Place(PARENT, 0, 0);
    CInstance* other = Place(OTHER, 50, 0);
    static CInstance* answer;
    answer = other;
    Game_Services.collisionLine = [](CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                     bool precise, bool notMe) -> CInstance* {
        bool expected = caller && x1 == 1 && y1 == 2 && x2 == 3 && y2 == 4 && target == OTHER && precise && !notMe;
        return expected ? answer : nullptr;
    };
    Game_Services.collisionRectangle = Game_Services.collisionLine;
    EXPECT_EQ(CallOn(me, "collision_line", {1, 2, 3, 4, int(OTHER), 1, 0}).Real(), other->id);
    EXPECT_EQ(CallOn(me, "collision_rectangle", {1, 2, 3, 4, int(OTHER), 1, 0}).Real(), other->id);
    EXPECT_EQ(CallOn(me, "collision_rectangle", {1, 2, 3, 4, int(OTHER), 1, 1}).Real(), -4);
}

TEST_F(CollisionBuiltinsTest, DistancesBetweenBoxes)
{
    CInstance* me = Place(OTHER, 0, 0);  // box 0..9
    EXPECT_EQ(CallOn(me, "distance_to_object", {int(PARENT)}).Real(), 1000000);
    Place(CHILD, 13, 4);   // horizontal gap 13 - 9 = 4
    Place(PARENT, 12, 19); // gaps 3 and 10
    EXPECT_EQ(CallOn(me, "distance_to_object", {int(PARENT)}).Real(), 4);
    Place(PARENT, 5, 5);  // boxes overlap
    EXPECT_EQ(CallOn(me, "distance_to_object", {int(PARENT)}).Real(), 0);
    EXPECT_EQ(CallOn(me, "distance_to_object", {int(OTHER)}).Real(), 1000000);  // only the caller itself

    EXPECT_EQ(CallOn(me, "distance_to_point", {12, 13}).Real(), 5);
    EXPECT_EQ(CallOn(me, "distance_to_point", {4, 4}).Real(), 0);
    EXPECT_EQ(CallOn(me, "distance_to_point", {-3, 5}).Real(), 3);
    // Mend: with no caller there is no box to measure from.
    EXPECT_EQ(CallOn(nullptr, "distance_to_point", {12, 13}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "distance_to_object", {int(PARENT)}).Real(), 1000000);
}

struct ContainmentCase {
    const char* name;
    std::vector<double> arguments;
    double expected;
};

TEST_F(CollisionBuiltinsTest, ContainmentTests)
{
    const ContainmentCase cases[] = {
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},  // corners are not reordered
        {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},    // on the edge first to second vertex
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},    // on the edge second to third vertex
        {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0},    // degenerate
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.01, 0, 0, 5}, 0},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}, 2},  // touching
        {"rectangle_in_rectangle", {12, 0, 20, 10, 10, 10, 0, 0}, 0},
        {"rectangle_in_rectangle", {8, 8, 2, 2, 0, 0, 10, 10}, 1},    // normalised
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_triangle", {-10, -10, 20, 20, 0, 0, 10, 0, 0, 10}, 0},  // triangle wholly inside
        {"rectangle_in_circle", {100, 100, 110, 110, 0, 0, 5}, 0},
        {"rectangle_in_circle", {3, 3, 10, 10, 0, 0, 5}, 2},
        {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
    };
    for (const ContainmentCase& c : cases) {
        std::vector<Val> values(c.arguments.begin(), c.arguments.end());
        GameBuiltins_RegisterOnce();
        std::vector<RValue*> pointers;
        for (Val& v : values) pointers.push_back(&v.v);
        Val result;
        Builtin_CallByIndex(nullptr, nullptr, &result.v, int(pointers.size()), Builtins_IndexOf(c.name), pointers.data());
        EXPECT_EQ(result.Real(), c.expected) << c.name << " case " << (&c - cases);
    }
}

TEST_F(CollisionBuiltinsTest, WrongKindsAreTheGettersErrors)
{
    ErrorCapture errors;
    CallOn(nullptr, "collision_circle", {"x", 0, 1, int(TARGET_ALL), 0, 0});
    ASSERT_GE(errors.Count(), 1u);
    EXPECT_EQ(errors.All()[0].message, "collision_circle argument 1 incorrect type (string) expecting a Number (VTGF)");
    CallOn(nullptr, "point_in_circle", {0, 0, 0, 0, Val()});
    EXPECT_EQ(errors.Last(), "point_in_circle argument 5 incorrect type (undefined) expecting a Number (VTGF)");
}

// The results as an author reads them through typeof: position_meeting is a
// bool in both query modes, hit, miss or no such object; every other query of
// the group gives a number, an id or noone included.
TEST_F(CollisionBuiltinsTest, ResultKindsOnEveryPath)
{
    const int parent = PARENT, missing = 77, all = TARGET_ALL;
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "collision tree" : "instance walk");
        GameOptions.flags = tree ? GAME_OPTION_COLLISION_TREE : 0;
        Place(CHILD, 10, 5);
        CInstance* me = Place(OTHER, 200, 200);
        ExpectResultKinds(me, {
            {"position_meeting", {12, 7, parent}, "bool"},
            {"position_meeting", {12, 7, all}, "bool"},
            {"position_meeting", {100, 100, parent}, "bool"},
            {"position_meeting", {12, 7, missing}, "bool"},
            {"position_meeting", {201, 201, -1}, "bool"},
        });
        Room_DeleteAllInstances(played);
        CollisionTree_Destroy();
    }
    GameOptions.flags = 0;
    CInstance* child = Place(CHILD, 10, 5);
    CInstance* me = Place(OTHER, 200, 200);
    ExpectResultKinds(me, {
        {"place_free", {0, 0}, "number"},
        {"place_empty", {0, 0}, "number"},
        {"place_meeting", {0, 0, parent}, "number"},
        {"place_meeting", {0, 0, int(TARGET_NOONE)}, "number"},
        {"position_empty", {12, 7}, "number"},
        {"position_empty", {100, 100}, "number"},
        {"collision_point", {12, 7, parent, 1, 1}, "number"},
        {"collision_point", {100, 100, parent, 1, 1}, "number"},
        {"collision_rectangle", {0, 0, 20, 20, parent, 0, 1}, "number"},
        {"collision_circle", {12, 7, 3, parent, 0, 1}, "number"},
        {"collision_circle", {100, 100, 3, missing, 0, 1}, "number"},
        {"collision_ellipse", {0, 0, 20, 20, child->id, 0, 1}, "number"},
        {"collision_line", {0, 0, 20, 20, parent, 0, 1}, "number"},
        {"distance_to_point", {0, 0}, "number"},
        {"distance_to_object", {parent}, "number"},
        {"distance_to_object", {missing}, "number"},
        {"point_in_rectangle", {1, 1, 0, 0, 2, 2}, "number"},
        {"point_in_triangle", {1, 1, 0, 0, 4, 0, 0, 4}, "number"},
        {"point_in_circle", {1, 1, 0, 0, 5}, "number"},
        {"rectangle_in_rectangle", {0, 0, 1, 1, 0, 0, 2, 2}, "number"},
        {"rectangle_in_triangle", {0, 0, 1, 1, 0, 0, 4, 0, 0, 4}, "number"},
        {"rectangle_in_circle", {0, 0, 1, 1, 0, 0, 5}, "number"},
    });
}

}  // namespace
