// The physics toys, the experience orb, the bots' waypoints and the fade
// zones on the real engine, its physics world and the data.win the build
// makes. The match and session controllers and the players are set up by
// their variables; the bodies move in the room's Box2D world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object_lists.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"
#include "tests/support/key_codes.h"

using namespace kwl;

namespace {

void Event(const char* name, CInstance* self, CInstance* other = nullptr)
{
    for (int32_t i = 0; i < KwlFunctionCount; ++i)
        if (std::string(KwlFunctionTable[i].name) == name) {
            ASSERT_NE(KwlFunctionTable[i].function, nullptr) << name;
            CompiledEntry_Event(&KwlFunctionTable[i])(self, other ? other : self);
            return;
        }
    FAIL() << name << " is not in the table";
}

VariableId IdOf(const char* name)
{
    const VariableId id = GameHarness::VariableIdOf(name);
    return id >= 0 ? id : BuiltinVariable_Find(name);
}
// A variable (user or built-in) as a number; NaN when it holds none.
double Num(CInstance* i, const char* name, int32_t index = -1)
{
    Val v;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(i), IdOf(name),
                     index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
    return v.isReal() ? v.real() : std::nan("");
}
void Put(CInstance* i, const char* name, double d, int32_t index = -1)
{
    Val v(d);
    Variable_SetById(reinterpret_cast<VTObjectBase*>(i), IdOf(name),
                     index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
}

// The placements of an object in a room, as the built archive holds them.
std::vector<const PlacedInstanceRecord*> Placed(const char* roomName, int32_t object)
{
    std::vector<const PlacedInstanceRecord*> found;
    CRoomData* room = Room_Get(Room_FindByName(roomName));
    if (!room || !room->placedInstances) return found;
    for (int32_t i = 0; i < room->placedInstances->count; ++i)
        if (room->placedInstances->records[i]->objectIndex == object) found.push_back(room->placedInstances->records[i]);
    return found;
}

// The room point (u, v) from (x, y) in the frame of an instance there turned
// by angle degrees (counter-clockwise on the screen, whose y points down).
std::pair<double, double> Turned(double x, double y, double angle, double u, double v)
{
    const double r = angle * 3.14159265358979323846 / 180;
    return {x + u * std::cos(r) + v * std::sin(r), y - u * std::sin(r) + v * std::cos(r)};
}

class ToysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<GameHarness>(KW_GAME_DATA);
        ASSERT_EQ(harness->Error(), "");
        IO_Init();
        IO_Clear();
        IO_Update();
        ActiveRoom->pixelsToMetres = 0.1f;
        ActiveRoom->speed = 60;
        Physics_RoomWorldCreate(ActiveRoom);
        SetGlobal(V::game_pause, 0);
        SetGlobal(V::player1isme, -4);
        ctrl = harness->Create(Obj::obj_ctrl, 2000, 2000);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        Ctx c(ctrl, ctrl, "test");
        for (VariableId emitter : {V::sfx1, V::sfx4, V::sfx7})
            Set(c, emitter, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        for (VariableId gate : {V::anticlip2, V::anticlip7}) Set(c, gate, 0);
        for (int32_t row = 0; row <= 41; ++row) Set(c, V::dream_pool, row, 2, 0);
        Set(c, V::numbofrealplayers, 4);
        Set(c, V::xaliveAVG, 500);
        Set(c, V::yaliveAVG, 500);
        // A pickup made by a broken ball finds an empty weapon pool.
        Set(c, V::wep_pool_amount, 1);
        Set(c, V::wep_amt, 0);
    }
    void TearDown() override
    {
        IO_OnKeyUp(KeyE, 0);
        Room_DeleteAllInstances(ActiveRoom);
        Physics_RoomWorldDestroy(ActiveRoom);
        harness.reset();
        for (const ErrorCapture::Report& r : errors.All()) ADD_FAILURE() << r.message;
    }

    // instance_create: the Create event runs, as in the game.
    CInstance* Spawn(int32_t object, double x, double y)
    {
        Ctx c(ctrl, ctrl, "test");
        const int32_t id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object}).i32();
        return InstanceIdMap_Get().Find(id);
    }
    // A player as the match leaves it: up, not dashing, no pad.
    CInstance* Player(double x, double y)
    {
        CInstance* p = harness->Create(Obj::obj_player, float(x), float(y));
        Put(p, "dead", 0);
        Put(p, "sprint_timer", 0);
        Put(p, "footmove", 0);
        Put(p, "controller_id", -1);
        Put(p, "sk8ing", 0);
        return p;
    }
    // An enemy with a round body of its own, alive with 100 hp.
    CInstance* Enemy(int32_t object, double x, double y)
    {
        CInstance* e = harness->Create(object, float(x), float(y));
        Ctx c(e, e, "test");
        const Val fix = CallBuiltin(c, KWL_BUILTIN("physics_fixture_create"), {});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_circle_shape"), {fix, 12});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_density"), {fix, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_bind"), {fix, double(e->id)});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {fix});
        Put(e, "dead", 0);
        Put(e, "hp", 100);
        Put(e, "hitflash", 0);
        return e;
    }
    int32_t Count(int32_t object)
    {
        Ctx c(ctrl, ctrl, "test");
        return CallBuiltin(c, KWL_BUILTIN("instance_number"), {object}).i32();
    }
    void WorldStep() { ActiveRoom->physicsWorld->Step(60, false); }
    // The key E goes down for one step.
    static void PressE()
    {
        IO_OnKeyDown(KeyE, 0, false);
        IO_Update();
    }
    static void ReleaseE()
    {
        IO_OnKeyUp(KeyE, 0);
        IO_Update();
    }

    std::unique_ptr<GameHarness> harness;
    ErrorCapture errors;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
};

}  // namespace

// ---- Experience orb, crate drawing -------------------------------------------------------

TEST_F(ToysTest, ExperienceOrbStartsOpaqueAndDrawsACubeInsideItsBall)
{
    CInstance* orb = Spawn(Obj::obj_xp, 100, 100);
    EXPECT_EQ(Num(orb, "z"), 25);
    EXPECT_EQ(Num(orb, "fd"), 1);
    EXPECT_EQ(Num(orb, "image_alpha"), 1.5);
    EXPECT_EQ(Num(orb, "gototower"), 0);
    for (int n = 0; n < 20; ++n) {
        Event("kwl_Object_obj_xp_Draw_0", orb);
        EXPECT_GE(Num(orb, "rando"), 0);
        EXPECT_LT(Num(orb, "rando"), 3);
    }
    {
        Ctx p(ctrlp, ctrlp, "test");
        const Val model = CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {});
        Set(p, V::mdl_present, model);
        Set(p, V::mdl_present_balloon, model);
    }
    CInstance* present = harness->Create(Obj::obj_crate, 300, 300);
    Put(present, "z", 0);
    Put(present, "tex", 0);
    Put(present, "born", 1);
    Put(present, "balloon_fd", 7);
    Event("kwl_Object_obj_crate_Draw_0", present);
}

// ---- Waypoints ------------------------------------------------------------------------------

TEST_F(ToysTest, WaypointPushesItsBotThenGoesOnceTheWayIsFree)
{
    CInstance* bot = Player(500, 500);
    CInstance* goal = harness->Create(Obj::obj_xp, 800, 500);
    CInstance* waypoint = Spawn(Obj::obj_waypoint, 480, 500);
    EXPECT_EQ(Num(waypoint, "alarm", 0), 160);
    EXPECT_EQ(Num(waypoint, "timer"), 0);
    Put(waypoint, "target", bot->id);
    Put(bot, "waypoint_id", waypoint->id);
    Put(bot, "ai_moveaway_x", 20);
    Put(bot, "ai_moveaway_y", 0);
    Put(bot, "ai_mode", 0);
    Put(bot, "ai_goto_target", goal->id);
    // Nine pushes away from the obstacle; the free line cannot end it before the tenth step.
    double speed = 0;
    for (int n = 1; n <= 9; ++n) {
        Event("kwl_Object_obj_waypoint_Step_0", waypoint);
        ASSERT_FALSE(waypoint->destroyed) << n;
        EXPECT_GT(Num(bot, "phy_linear_velocity_x"), speed) << n;
        speed = Num(bot, "phy_linear_velocity_x");
    }
    EXPECT_GT(Num(waypoint, "x"), 480);  // walking toward the goal meanwhile
    Event("kwl_Object_obj_waypoint_Step_0", waypoint);
    EXPECT_EQ(Num(bot, "phy_linear_velocity_x"), speed);
    EXPECT_TRUE(waypoint->destroyed);
    EXPECT_EQ(Num(bot, "waypoint_id"), -1);
}

TEST_F(ToysTest, WaypointFollowsAFarBotAndEndsByItsAlarm)
{
    CInstance* bot = Player(3000, 500);
    CInstance* waypoint = Spawn(Obj::obj_waypoint, 480, 500);
    Put(waypoint, "target", bot->id);
    Put(bot, "waypoint_id", waypoint->id);
    Put(bot, "ai_mode", 0);
    Put(bot, "ai_goto_target", -4);
    Put(waypoint, "timer", 20);
    Event("kwl_Object_obj_waypoint_Step_0", waypoint);
    EXPECT_EQ(Num(waypoint, "x"), 3000);
    EXPECT_EQ(Num(waypoint, "y"), 500);
    // Near, with no goal: it neither walks nor goes.
    Event("kwl_Object_obj_waypoint_Step_0", waypoint);
    EXPECT_FALSE(waypoint->destroyed);
    EXPECT_EQ(Num(waypoint, "x"), 3000);
    Event("kwl_Object_obj_waypoint_Alarm_0", waypoint);
    EXPECT_TRUE(waypoint->destroyed);
    EXPECT_EQ(Num(bot, "waypoint_id"), -1);
}

// The distance that pulls the waypoint onto its bot is taken from the
// waypoint's box, 32 x 32 about its centre: 16 closer than its centre on
// every side.
TEST_F(ToysTest, WaypointMeasuresItsBotFromItsCentredBox)
{
    const struct {
        const char* name;
        double dx, dy;
        bool jumps;
    } cases[] = {
        {"1005 to the left: 989 from the box", -1005, 0, false},
        {"1005 above: 989 from the box", 0, -1005, false},
        {"1017 to the right: past 1000 from the box", 1017, 0, true},
        {"1017 below: past 1000 from the box", 0, 1017, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CInstance* bot = Player(1500 + k.dx, 1500 + k.dy);
        CInstance* waypoint = Spawn(Obj::obj_waypoint, 1500, 1500);
        Put(waypoint, "target", bot->id);
        Put(waypoint, "timer", 20);
        Put(bot, "waypoint_id", waypoint->id);
        Put(bot, "ai_mode", 0);
        Put(bot, "ai_goto_target", -4);  // no goal: a near waypoint stays put
        Event("kwl_Object_obj_waypoint_Step_0", waypoint);
        EXPECT_EQ(Num(waypoint, "x"), k.jumps ? 1500 + k.dx : 1500);
        EXPECT_EQ(Num(waypoint, "y"), k.jumps ? 1500 + k.dy : 1500);
        Event("kwl_Object_obj_waypoint_Alarm_0", waypoint);
    }
}

// ---- Fade zones ------------------------------------------------------------------------------

TEST_F(ToysTest, FadeZoneFadesOnlyItsOwnPropsWhileAPlayerIsInside)
{
    CInstance* zone = Spawn(Obj::obj_fdzone, 1000, 1000);
    EXPECT_EQ(Num(zone, "fd_id"), 0);
    Put(zone, "fd_id", 3);
    CInstance* mine = harness->Create(Obj::obj_wall_generic, 3000, 3000);
    Put(mine, "fd_id", 3);
    CInstance* house = harness->Create(Obj::obj_house1, 3500, 3000);
    Put(house, "fd_id", 3);
    CInstance* theirs = harness->Create(Obj::obj_wall_generic, 3200, 3000);
    Put(theirs, "fd_id", 4);
    Put(theirs, "fdout", 0);
    CInstance* first = Player(100, 100);
    CInstance* second = Player(200, 100);
    SetGlobal(V::player1isme, first->id);
    SetGlobal(V::player2isme, second->id);
    SetGlobal(V::player3isme, -4);
    SetGlobal(V::player4isme, -4);

    Event("kwl_Object_obj_fdzone_Step_0", zone);
    EXPECT_EQ(Num(mine, "fdout"), 0);
    // The second slot's player walks in: the zone's props fade, no other.
    Put(second, "x", 1000);
    Put(second, "y", 1000);
    Event("kwl_Object_obj_fdzone_Step_0", zone);
    EXPECT_EQ(Num(zone, "fd2"), 1);
    EXPECT_EQ(Num(mine, "fdout"), 1);
    EXPECT_EQ(Num(house, "fdout"), 1);
    EXPECT_EQ(Num(theirs, "fdout"), 0);
    // Only the slots the match counts are tested.
    SetOn(ctrl->id, V::numbofrealplayers, 1);
    Put(zone, "fd2", 0);
    Event("kwl_Object_obj_fdzone_Step_0", zone);
    EXPECT_EQ(Num(mine, "fdout"), 0);
    SetOn(ctrl->id, V::numbofrealplayers, 4);
    Put(second, "x", 200);
    Event("kwl_Object_obj_fdzone_Step_0", zone);
    EXPECT_EQ(Num(zone, "fd2"), 0);
    EXPECT_EQ(Num(house, "fdout"), 0);
}

// A zone's area is its 32 x 32 square about its position, scaled and turned
// as placed: a player counts inside it at its centre and near a corner, and
// not 60 beyond a long or a short edge, where the box round the turned camp
// zone reached (the player's mask is precise, so it meets the turned square).
// Each placed zone of every room, as the archive holds it; player 1 alone.
TEST_F(ToysTest, FadeZoneCountsAPlayerOnItsTurnedRectangleOnly)
{
    struct Row {
        const char* what;
        double u, v;  // from the zone's centre, in halves of its width and height
        double du, dv;  // and pixels beyond that
        bool inside;
    };
    const Row rows[] = {
        {"at its centre", 0, 0, 0, 0, true},
        {"inside, near a corner", 1, 1, -20, -20, true},
        {"60 beyond a long edge", 0, 1, 0, 60, false},
        {"60 beyond a short edge", 1, 0, 60, 0, false},
    };
    for (VariableId slot : {V::player2isme, V::player3isme, V::player4isme}) SetGlobal(slot, -4);
    int32_t zones = 0, turned = 0;
    for (const char* room : {"room0", "rm_forest", "rm_recess", "rm_void"})
        for (const PlacedInstanceRecord* at : Placed(room, Obj::obj_fdzone)) {
            SCOPED_TRACE(std::string(room) + " zone " + std::to_string(at->id));
            ++zones;
            turned += std::fmod(std::fabs(at->rotation), 90.0f) != 0;
            CInstance* zone = Spawn(Obj::obj_fdzone, at->x, at->y);
            Put(zone, "image_xscale", at->xScale);
            Put(zone, "image_yscale", at->yScale);
            Put(zone, "image_angle", at->rotation);
            const double halfW = 16 * at->xScale, halfH = 16 * at->yScale;
            for (const Row& row : rows) {
                SCOPED_TRACE(row.what);
                const auto [px, py] = Turned(at->x, at->y, at->rotation, row.u * halfW + row.du, row.v * halfH + row.dv);
                CInstance* p = Player(px, py);
                SetGlobal(V::player1isme, p->id);
                Event("kwl_Object_obj_fdzone_Step_0", zone);
                EXPECT_EQ(Num(zone, "fd1"), row.inside ? 1 : 0) << px << ", " << py;
                RoomInstances_Delete(ActiveRoom, p);
            }
            RoomInstances_Delete(ActiveRoom, zone);
        }
    EXPECT_EQ(zones, 6);
    EXPECT_EQ(turned, 1) << "the camp's zone, turned 30";
}

// ---- Balls ---------------------------------------------------------------------------------

TEST_F(ToysTest, BallIsTakenByTheNearestPlayerCarriedAndKickedByADash)
{
    CInstance* ball = Spawn(Obj::obj_soccerball, 500, 500);
    EXPECT_EQ(Num(ball, "pid"), -1);
    EXPECT_EQ(Num(ball, "onplayer"), 0);
    EXPECT_EQ(Num(ball, "z"), 9);
    CInstance* near = Player(530, 500);
    CInstance* far = Player(460, 500);
    // E works only for the slot-1 player: the nearer player is not it.
    SetGlobal(V::player1isme, far->id);
    PressE();
    Event("kwl_Object_obj_soccerball_Step_0", ball);
    ReleaseE();
    EXPECT_EQ(Num(ball, "onplayer"), 0);
    EXPECT_NEAR(Num(ball, "fd"), 0.1, 1e-9);
    SetGlobal(V::player1isme, near->id);
    PressE();
    Event("kwl_Object_obj_soccerball_Step_0", ball);
    ReleaseE();
    EXPECT_EQ(Num(ball, "onplayer"), 1);
    EXPECT_EQ(Num(ball, "pid"), near->id);
    // Carried 26 pixels in front of the carrier's facing (phy_rotation 0: +x).
    EXPECT_NEAR(Num(ball, "phy_position_x"), 556, 0.01);
    EXPECT_NEAR(Num(ball, "phy_position_y"), 500, 0.01);
    // The next step keeps carrying; a dash of 20 kicks it along its heading.
    Event("kwl_Object_obj_soccerball_Step_0", ball);
    EXPECT_EQ(Num(ball, "onplayer"), 1);
    Put(near, "sprint_timer", 20);
    Put(ball, "phy_rotation", -90);  // heading 90: up the screen
    Event("kwl_Object_obj_soccerball_Step_0", ball);
    EXPECT_EQ(Num(ball, "onplayer"), 0);
    EXPECT_NEAR(Num(ball, "fast"), 0.9875, 1e-9);
    EXPECT_EQ(Num(ball, "pid"), near->id);
    EXPECT_LT(Num(ball, "phy_speed_y"), 0);
    EXPECT_NEAR(Num(ball, "phy_speed_x"), 0, 1e-3);
    EXPECT_NEAR(Num(ball, "phy_rotation"), -90, 1e-3);
}

TEST_F(ToysTest, BallWhoseCarrierIsGoneIsPutDownWhereItIs)
{
    CInstance* ball = Spawn(Obj::obj_soccerball, 500, 500);
    CInstance* carrier = Player(530, 500);
    Put(ball, "onplayer", 1);
    Put(ball, "pid", carrier->id);
    Event("kwl_Object_obj_soccerball_Step_0", ball);
    EXPECT_NEAR(Num(ball, "x"), 556, 0.01);
    {
        Ctx c(carrier, carrier, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    Event("kwl_Object_obj_soccerball_Step_0", ball);
    EXPECT_EQ(Num(ball, "onplayer"), 0);
    EXPECT_EQ(Num(ball, "pid"), -1);
    EXPECT_NEAR(Num(ball, "x"), 556, 0.01);
}

TEST_F(ToysTest, KickedBallsFlyLandAndTheBasketballBounces)
{
    CInstance* soccer = Spawn(Obj::obj_soccerball, 500, 500);
    Put(soccer, "z", 9.5);
    Put(soccer, "drop", 1);
    for (int n = 0; n < 20; ++n) Event("kwl_Object_obj_soccerball_Step_0", soccer);
    EXPECT_NEAR(Num(soccer, "z"), 51.5, 1e-6);
    for (int n = 0; n < 23; ++n) Event("kwl_Object_obj_soccerball_Step_0", soccer);
    EXPECT_EQ(Num(soccer, "z"), 9);
    EXPECT_EQ(Num(soccer, "drop"), 0);

    CInstance* basket = Spawn(Obj::obj_basketball, 800, 500);
    Put(basket, "z", 12.5);
    Put(basket, "drop", 2.5);
    int bounces = 0;
    double peak = 0;
    for (int n = 0; n < 130; ++n) {
        const double before = Num(basket, "drop");
        Event("kwl_Object_obj_basketball_Step_0", basket);
        if (before < -1 && Num(basket, "drop") > 0) ++bounces;
        peak = std::max(peak, Num(basket, "z"));
    }
    EXPECT_EQ(bounces, 2);
    EXPECT_NEAR(peak, 173.8, 0.1);
    EXPECT_EQ(Num(basket, "z"), 12);
    // Paused: nothing changes.
    SetGlobal(V::game_pause, 1);
    Put(basket, "z", 50);
    Event("kwl_Object_obj_basketball_Step_0", basket);
    EXPECT_EQ(Num(basket, "z"), 50);
}

TEST_F(ToysTest, DashKickAndEnemyStrikes)
{
    CInstance* ball = Spawn(Obj::obj_soccerball, 500, 500);
    CInstance* kicker = Player(480, 500);
    // At exactly the threshold, and from a downed player, no kick.
    const struct {
        double timer, dead;
        bool kicks;
    } cases[] = {{20, 0, false}, {25, 1, false}, {21, 0, true}};
    for (const auto& t : cases) {
        Put(kicker, "sprint_timer", t.timer);
        Put(kicker, "dead", t.dead);
        Event("kwl_Object_obj_soccerball_Collision_0", ball, kicker);
        EXPECT_EQ(Num(ball, "fast"), t.kicks ? 1 : 0) << t.timer;
    }
    EXPECT_EQ(Num(ball, "z"), 9.5);
    EXPECT_GT(Num(ball, "phy_speed_x"), 0);  // away from the kicker

    CInstance* enemy = Enemy(Obj::obj_enemy, 600, 500);
    CInstance* second = Enemy(Obj::obj_enemy, 700, 500);
    Put(ball, "fast", 0.25);
    Event("kwl_Object_obj_soccerball_Collision_12", ball, enemy);
    EXPECT_EQ(Num(enemy, "hp"), 100);
    Put(ball, "fast", 0.5);
    Put(ball, "phy_rotation", 0);
    const int32_t bursts = Count(Obj::obj_explosion_special);
    Event("kwl_Object_obj_soccerball_Collision_12", ball, enemy);
    EXPECT_EQ(Num(enemy, "hp"), 70);
    EXPECT_EQ(Num(enemy, "hitflash"), 1);
    EXPECT_EQ(Count(Obj::obj_explosion_special), bursts + 1);
    EXPECT_GT(Num(enemy, "phy_speed_x"), 0);
    EXPECT_EQ(Num(ctrl, "anticlip2"), 1);
    EXPECT_EQ(Num(ctrl, "alarm", 2), 2);
    // The strike leaves the charge for the next enemy; a boss takes it.
    Event("kwl_Object_obj_soccerball_Collision_12", ball, second);
    EXPECT_EQ(Num(second, "hp"), 70);
    EXPECT_EQ(Num(ball, "fast"), 0.5);
    CInstance* boss = Enemy(Obj::obj_enemy_boss, 800, 500);
    Event("kwl_Object_obj_soccerball_Collision_13", ball, boss);
    EXPECT_EQ(Num(boss, "hp"), 70);
    EXPECT_EQ(Num(ball, "fast"), 0);
    Event("kwl_Object_obj_soccerball_Collision_13", ball, boss);
    EXPECT_EQ(Num(boss, "hp"), 70);
}

// The kills that earn an achievement, each made by a contact of the room's
// physics world (the engine picks the toy's handler for the enemy's object):
// a soccer ball killing a foot minion earns 9, a tetherball killing a
// dodgeball 11, a campfire's flame touching a ghost 10.
TEST_F(ToysTest, KillsByTheToysAndTheCampfireEarnTheirAchievements)
{
    {
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::sfx10, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        Set(c, V::anticlip, 0);
        SetGlobal(V::steam_api, 0);
    }
    Object_Lists_Rebuild();  // the collision pairs a game's start builds: bodies meet only their partners
    const struct {
        const char* what;
        int32_t toy, enemy;
        double hp;
        int32_t earned;  // the achievement completed; 0 none
    } rows[] = {
        {"a soccer ball kills a foot minion", Obj::obj_soccerball, Obj::obj_enemy_footminion, 30, 9},
        {"a soccer ball leaves a foot minion alive", Obj::obj_soccerball, Obj::obj_enemy_footminion, 31, 0},
        {"a soccer ball kills another enemy", Obj::obj_soccerball, Obj::obj_enemy_robo, 30, 0},
        {"a basketball kills a foot minion", Obj::obj_basketball, Obj::obj_enemy_footminion, 30, 0},
        {"a tetherball kills a dodgeball", Obj::obj_tetherballpole, Obj::obj_enemy_dodgeball, 15, 11},
        {"a tetherball leaves a dodgeball alive", Obj::obj_tetherballpole, Obj::obj_enemy_dodgeball, 16, 0},
        {"a campfire's flame touches a ghost", Obj::obj_campfire, Obj::obj_enemy_ghost, 100, 10},
        {"a player's flame touches a ghost", Obj::obj_flame_bullet, Obj::obj_enemy_ghost, 100, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        {
            Ctx c(ctrlp, ctrlp, "test");
            for (int32_t n = 1; n <= 14; ++n) Set(c, V::ach_pool, n, 2, 0);
        }
        std::vector<CInstance*> made;
        CInstance* toy = nullptr;
        if (row.toy == Obj::obj_tetherballpole) {
            made.push_back(Spawn(Obj::obj_tetherballpole, 1000, 1000));  // its Create makes the ball
            for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
                if (i->object_index == Obj::obj_tetherball) toy = i;
        } else if (row.toy == Obj::obj_campfire || row.toy == Obj::obj_flame_bullet) {
            toy = Spawn(Obj::obj_flame_bullet, 1000, 1000);
            Put(toy, "is_campfireflame", row.toy == Obj::obj_campfire);
        } else {
            toy = Spawn(row.toy, 1000, 1000);
        }
        ASSERT_NE(toy, nullptr);
        made.push_back(toy);
        Put(toy, "fast", 1);  // just kicked or smacked
        Put(toy, "phy_rotation", 0);
        CInstance* enemy = Enemy(row.enemy, toy->x + 10, toy->y);
        made.push_back(enemy);
        Put(enemy, "hp", row.hp);
        Put(enemy, "frozen", 0);
        WorldStep();
        if (row.toy != Obj::obj_campfire && row.toy != Obj::obj_flame_bullet) {
            EXPECT_EQ(Num(enemy, "dead"), row.hp <= (row.toy == Obj::obj_tetherballpole ? 15 : 30)) << "struck once";
        }
        for (int32_t n = 1; n <= 14; ++n)
            EXPECT_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(n, 2)).real(), n == row.earned ? 1 : 0)
                << "achievement " << n;
        for (CInstance* i : made) RoomInstances_Delete(ActiveRoom, i);
    }
}

// A player or an enemy running into a trash can shoves it from the point the
// world reports them touching: 100 per pixel from the can's centre, here the
// middle of its east side, 16 from the centre.
TEST_F(ToysTest, TrashCanIsShovedFromTheRealContactPoint)
{
    Object_Lists_Rebuild();  // the collision pairs a game's start builds
    for (const bool byPlayer : {true, false}) {
        SCOPED_TRACE(byPlayer ? "a player" : "an enemy");
        CInstance* can = Spawn(Obj::obj_trashcan, 1000, 1000);
        // Its 32 x 32 box and a 12 round body one pixel into its east side.
        CInstance* toucher = byPlayer ? Player(1027, 1000) : Enemy(Obj::obj_enemy_robo, 1027, 1000);
        if (byPlayer) Put(toucher, "ai_on", 0);
        BuiltinRecorder rec({"physics_apply_impulse"});
        WorldStep();
        std::vector<BuiltinRecorder::Call> pushes;
        for (const BuiltinRecorder::Call& call : rec.Of("physics_apply_impulse"))
            if (call.self == can->id) pushes.push_back(call);
        ASSERT_EQ(pushes.size(), 1u);
        const std::vector<double>& a = pushes[0].args;
        EXPECT_EQ(a[0], Num(can, "x"));
        EXPECT_EQ(a[1], Num(can, "y"));
        EXPECT_NEAR(a[2], -1600, 60) << "west, away from the touch";
        EXPECT_NEAR(a[3], 0, 60);
        RoomInstances_Delete(ActiveRoom, toucher);
        RoomInstances_Delete(ActiveRoom, can);
    }
}

TEST_F(ToysTest, BrokenBallLeavesShardsAndAPickup)
{
    const struct {
        int32_t object;
        const char* destroy;
        int32_t shards;
    } cases[] = {{Obj::obj_soccerball, "kwl_Object_obj_soccerball_Destroy_0", 16},
                 {Obj::obj_basketball, "kwl_Object_obj_basketball_Destroy_0", 9}};
    for (const auto& t : cases) {
        const int32_t shards = Count(Obj::obj_woodshard);
        const int32_t pickups = Count(Obj::obj_pickup);
        CInstance* ball = Spawn(t.object, 500, 500);
        Event(t.destroy, ball);
        EXPECT_EQ(Count(Obj::obj_woodshard), shards + t.shards);
        EXPECT_EQ(Count(Obj::obj_pickup), pickups + 1);
    }
    // One break sound in two steps: the second break found the gate closed.
    EXPECT_EQ(Num(ctrl, "anticlip7"), 1);
    EXPECT_EQ(Num(ctrl, "alarm", 7), 2);
}

// ---- Skateboard -----------------------------------------------------------------------------

TEST_F(ToysTest, SkateboardFacesUpAndIsMountedByTheNearestPlayer)
{
    CInstance* board = Spawn(Obj::obj_skateboard, 500, 500);
    EXPECT_GT(Num(board, "phy_rotation"), -90);
    EXPECT_LE(Num(board, "phy_rotation"), -70);
    CInstance* rider = Player(540, 500);
    CInstance* other = Player(554, 500);
    SetGlobal(V::player1isme, other->id);
    PressE();
    Event("kwl_Object_obj_skateboard_Step_0", board);
    ReleaseE();
    EXPECT_FALSE(board->destroyed);
    EXPECT_EQ(Num(other, "sk8ing"), 0);
    SetGlobal(V::player1isme, rider->id);
    PressE();
    Event("kwl_Object_obj_skateboard_Step_0", board);
    ReleaseE();
    EXPECT_TRUE(board->destroyed);
    EXPECT_EQ(Num(rider, "sk8ing"), 1);
}

// ---- Tetherball and swing set -------------------------------------------------------------

TEST_F(ToysTest, TetherballHangsFromItsPoleAndSwingsBack)
{
    CInstance* pole = harness->Create(Obj::obj_tetherballpole, 1000, 1000);
    Event("kwl_Object_obj_tetherballpole_Create_0", pole);
    ASSERT_EQ(Count(Obj::obj_tetherball), 1);
    CInstance* ball = nullptr;
    for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
        if (i->object_index == Obj::obj_tetherball) ball = i;
    EXPECT_EQ(Num(ball, "p_pole"), pole->id);
    EXPECT_EQ(Num(ball, "x_start"), 1000);
    EXPECT_NEAR(Num(ball, "phy_position_x"), 1030, 1e-3);
    // At its centre the rope stands straight up to the pole's top.
    Event("kwl_Object_obj_tetherball_Step_0", ball);
    EXPECT_EQ(Num(ball, "z"), 44);
    EXPECT_NEAR(Num(ball, "rope_length"), 86, 1e-9);
    EXPECT_NEAR(Num(ball, "rope_slope"), 90, 1e-9);
    // Once the body has moved, the spring pulls it back and the drive turns it.
    WorldStep();
    ASSERT_NEAR(Num(ball, "x"), 1030, 0.5);
    Event("kwl_Object_obj_tetherball_Step_0", ball);
    EXPECT_LT(Num(ball, "phy_speed_x"), 0);
    EXPECT_NEAR(Num(ball, "z"), 44 + 0.4 * 30, 0.5);
    for (int n = 0; n < 30; ++n) {
        WorldStep();
        Event("kwl_Object_obj_tetherball_Step_0", ball);
    }
    EXPECT_LT(Num(ball, "y"), 1000);  // anticlockwise on the screen: up from east
    // A dashing player charges it; the charge hurts enemies for 15.
    CInstance* player = Player(1200, 1200);
    Put(player, "sprint_timer", 25);
    Event("kwl_Object_obj_tetherball_Collision_0", ball, player);
    EXPECT_EQ(Num(ball, "fast"), 1);
    CInstance* dodgeball = Enemy(Obj::obj_enemy_dodgeball, 1300, 1300);
    Event("kwl_Object_obj_tetherball_Collision_19", ball, dodgeball);
    EXPECT_EQ(Num(dodgeball, "hp"), 85);
    Put(ball, "fast", 0.1);
    Event("kwl_Object_obj_tetherball_Collision_12", ball, dodgeball);
    EXPECT_EQ(Num(dodgeball, "hp"), 85);
}

TEST_F(ToysTest, SwingSeatHangsUnderTheBarAndLosesMotionAlongIt)
{
    CInstance* frame = harness->Create(Obj::obj_swingset, 400, 560);
    CInstance* seat = Spawn(Obj::obj_swingseat, 400, 560);
    Put(seat, "p_swingset", frame->id);
    EXPECT_EQ(Num(seat, "z"), 30);
    EXPECT_EQ(Num(seat, "rope_dir2"), 1);
    Event("kwl_Object_obj_swingseat_Step_0", seat);
    EXPECT_EQ(Num(seat, "z"), 30);
    EXPECT_NEAR(Num(seat, "rope_length"), 95, 1e-9);
    EXPECT_NEAR(Num(seat, "rope_slope"), 90, 1e-9);
    EXPECT_EQ(Num(seat, "rope_dir2"), -1);  // at the frame's x
    WorldStep();
    Put(seat, "phy_linear_velocity_y", 10);
    Event("kwl_Object_obj_swingseat_Step_0", seat);
    EXPECT_NEAR(Num(seat, "phy_linear_velocity_y"), 9, 1e-3);
    EXPECT_LT(Num(seat, "phy_linear_velocity_x"), 0);  // sprung back west
    EXPECT_EQ(Num(seat, "rope_dir2"), 1);              // the frame is west of the seat
    EXPECT_NEAR(Num(seat, "z"), 30 + std::pow(30 * 0.07, 2), 0.2);
}

// ---- Merry-go-round and pony -----------------------------------------------------

TEST_F(ToysTest, MerryGoRoundTurnsAboutItsAxleAndSqueaksOncePerAllowance)
{
    CInstance* platform = Spawn(Obj::obj_merrygoround, 600, 600);
    EXPECT_EQ(Count(Obj::obj_merrygoround_axel), 1);
    EXPECT_EQ(Count(Obj::obj_merrygoround_forenem), 1);
    EXPECT_EQ(Num(platform, "alarm", 0), 20);
    EXPECT_EQ(Num(platform, "alarm", 1), 30);
    {
        Ctx c(platform, platform, "test");
        CallBuiltin(c, KWL_BUILTIN("physics_apply_impulse"), {600, 660, 5000, 0});
    }
    for (int n = 0; n < 10; ++n) WorldStep();
    EXPECT_NEAR(Num(platform, "x"), 600, 0.5);
    EXPECT_NEAR(Num(platform, "y"), 600, 0.5);
    EXPECT_GT(std::fabs(Num(platform, "phy_angular_velocity")), 120);
    Event("kwl_Object_obj_merrygoround_Alarm_1", platform);
    EXPECT_EQ(Num(platform, "allow_squeak"), 0);
    EXPECT_EQ(Num(ctrl, "anticlip7"), 1);
    EXPECT_EQ(Num(ctrl, "alarm", 7), 4);
    EXPECT_EQ(Num(platform, "alarm", 1), 35);
    SetGlobal(V::game_pause, 1);
    Event("kwl_Object_obj_merrygoround_Alarm_0", platform);
    EXPECT_EQ(Num(platform, "allow_squeak"), 0);
    SetGlobal(V::game_pause, 0);
    Event("kwl_Object_obj_merrygoround_Alarm_0", platform);
    EXPECT_EQ(Num(platform, "allow_squeak"), 1);
    EXPECT_EQ(Num(platform, "alarm", 0), 120);
}

TEST_F(ToysTest, PonySpringsBackAndBouncesPlayers)
{
    CInstance* pony = Spawn(Obj::obj_pony, 800, 800);
    EXPECT_EQ(Num(pony, "x_start"), 800);
    Event("kwl_Object_obj_pony_Step_0", pony);
    EXPECT_EQ(Num(pony, "phy_speed"), 0);
    Put(pony, "phy_position_x", 810);
    WorldStep();
    Event("kwl_Object_obj_pony_Step_0", pony);
    EXPECT_LT(Num(pony, "phy_speed_x"), 0);
    CInstance* player = Player(900, 800);
    Event("kwl_Object_obj_pony_Collision_0", pony, player);
    EXPECT_GT(Num(player, "phy_speed_x"), 0);
}

// ---- Launch pad and river -----------------------------------------------------------------

TEST_F(ToysTest, LaunchPadArmsPlayersOnItTheWayItFaces)
{
    const struct {
        double angle, dir;
    } cases[] = {{0, 90}, {90, 180}, {270, 360}};
    double padX = 300;
    for (const auto& t : cases) {
        padX += 500;
        CInstance* pad = harness->Create(Obj::obj_mancannon, float(padX), 300);
        Put(pad, "image_angle", t.angle);
        Put(pad, "image_xscale", 1.25);
        Put(pad, "image_yscale", 1.25);
        Event("kwl_Object_obj_mancannon_Create_0", pad);
        EXPECT_EQ(Num(pad, "x1"), padX - 20);
        EXPECT_EQ(Num(pad, "y2"), 320);
        CInstance* on = Player(padX + 5, 295);
        CInstance* off = Player(padX + 100, 300);
        Put(off, "mc_power", 0);
        const int32_t dust = Count(Obj::obj_sand_dust);
        const int32_t rings = Count(Obj::obj_base_squarefx);
        Event("kwl_Object_obj_mancannon_Step_0", pad);
        EXPECT_EQ(Num(on, "mc_dir"), t.dir) << t.angle;
        EXPECT_EQ(Num(on, "mc_power"), 2000);
        EXPECT_EQ(Num(off, "mc_power"), 0);
        EXPECT_EQ(Count(Obj::obj_sand_dust), dust + 4);
        EXPECT_EQ(Count(Obj::obj_base_squarefx), rings + 1);
    }
}

TEST_F(ToysTest, RiverDragsWadingPlayersUnlessFearless)
{
    CInstance* river = harness->Create(Obj::obj_river, 1000, 1000);
    Put(river, "image_xscale", 6);
    Put(river, "image_yscale", 6);
    CInstance* wading = Player(1050, 1050);
    CInstance* dry = Player(900, 900);
    for (CInstance* p : {wading, dry}) Put(p, "phy_linear_velocity_x", 100);
    Event("kwl_Object_obj_river_Step_0", river);
    EXPECT_NEAR(Num(wading, "phy_linear_velocity_x"), 92, 1e-3);
    EXPECT_NEAR(Num(dry, "phy_linear_velocity_x"), 100, 1e-3);
    // FEARLESS not chosen, its flag held as an int32 0: still dragged.
    SetOn(ctrl->id, V::dream_pool, Val(Value_Int32(0)), ArrayIndex_Make(8, 2));
    Event("kwl_Object_obj_river_Step_0", river);
    EXPECT_NEAR(Num(wading, "phy_linear_velocity_x"), 92 * 0.92, 1e-3);
    SetOn(ctrl->id, V::dream_pool, 1, ArrayIndex_Make(8, 2));
    Event("kwl_Object_obj_river_Step_0", river);
    EXPECT_NEAR(Num(wading, "phy_linear_velocity_x"), 92 * 0.92, 1e-3);
}

// A river's area is its square anchored at its top-left corner, stretched
// by its scales and turned about that corner: each of the camp's six strips,
// as the archive places it, drags a player on it and one whose mask lies over
// its far corner, and not one 96 off either long edge or 48 behind its
// anchor, where the box round a turned strip reached (the strips collide by
// their own mask, precise, so that it turns with them). The footsteps' splash
// asks the same area for a player's centre.
TEST_F(ToysTest, RiverDragsOnlyOnItsTurnedStripAsPlaced)
{
    struct Row {
        const char* what;
        double u, v;    // from the anchor, in strip lengths along and widths across
        double du, dv;  // and pixels beyond that
        bool drags;
        bool askPoint;  // the centre is tested as the footsteps test it
    };
    const Row rows[] = {
        {"on the strip", 0.5, 0.5, 0, 0, true, true},
        {"its mask over the far corner", 1, 1, 0, 0, true, false},
        {"96 off its first long edge", 0.5, 0, 0, -96, false, true},
        {"96 off its other long edge", 0.5, 1, 0, 96, false, true},
        {"48 behind the anchor corner", 0, 0.5, -48, 0, false, true},
    };
    const std::vector<const PlacedInstanceRecord*> strips = Placed("rm_forest", Obj::obj_river);
    ASSERT_EQ(strips.size(), 6u);
    Ctx c(ctrl, ctrl, "test");
    for (const PlacedInstanceRecord* at : strips) {
        SCOPED_TRACE("strip " + std::to_string(at->id) + " turned " + std::to_string(at->rotation));
        CInstance* river = harness->Create(Obj::obj_river, float(at->x), float(at->y));
        Put(river, "image_xscale", at->xScale);
        Put(river, "image_yscale", at->yScale);
        Put(river, "image_angle", at->rotation);
        const double length = 32 * at->xScale, width = 32 * at->yScale;
        std::vector<CInstance*> players;
        for (const Row& row : rows) {
            const auto [px, py] =
                Turned(at->x, at->y, at->rotation, row.u * length + row.du, row.v * width + row.dv);
            players.push_back(Player(px, py));
            Put(players.back(), "phy_linear_velocity_x", 100);
        }
        Event("kwl_Object_obj_river_Step_0", river);
        for (size_t k = 0; k < players.size(); ++k) {
            SCOPED_TRACE(rows[k].what);
            CInstance* p = players[k];
            EXPECT_NEAR(Num(p, "phy_linear_velocity_x"), rows[k].drags ? 92 : 100, 1e-3) << p->x << ", " << p->y;
            if (rows[k].askPoint) {
                const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_point"), {p->x, p->y, Obj::obj_river, 1, 0});
                EXPECT_EQ(hit.i32() == river->id, rows[k].drags);
            }
        }
        for (CInstance* p : players) RoomInstances_Delete(ActiveRoom, p);
        RoomInstances_Delete(ActiveRoom, river);
    }
}
