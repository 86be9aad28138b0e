// A dashing player running into the tetherball or the swing seat, through a
// contact of the room's physics world: the toy is pushed from the contact
// point through its centre by its own factors per pixel (150 both ways for
// the ball; 150 across the bar and 5 along it for the seat), charged and
// heard, but only early in the dash and never by a downed player.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/world/object_lists.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/match_controllers.h"

using namespace kwl;

namespace {

// The first contact point that each push met, read in the push itself:
// there the contact being handled is the world's current one.
struct Push {
    int32_t self;
    std::vector<double> args;
    double contactX, contactY;
};
std::vector<Push>& Pushes()
{
    static std::vector<Push> pushes;
    return pushes;
}
// Answers physics_apply_impulse by noting it with its contact point; the
// toy is not moved, which nothing here reads.
void NotePush(RValue&, const BuiltinRecorder::Call& call, int, RValue*)
{
    CInstance* self = InstanceIdMap_Get().Find(call.self);
    Val x, y;
    const ArrayIndex first = ArrayIndex_Make(0, 0);
    Variable_GetById(reinterpret_cast<VTObjectBase*>(self), BuiltinVariable_Find("phy_collision_x"), first, x.raw());
    Variable_GetById(reinterpret_cast<VTObjectBase*>(self), BuiltinVariable_Find("phy_collision_y"), first, y.raw());
    Pushes().push_back({call.self, call.args, x.real(), y.real()});
}

class ToysSmackTest : public MatchControllersTest {
protected:
    void SetUp() override
    {
        MatchControllersTest::SetUp();
        if (HasFatalFailure()) return;
        ActiveRoom->speed = 60;
        Object_Lists_Rebuild();  // the collision pairs a game's start builds: bodies meet only their partners
        MakeEmitters({V::sfx1, V::sfx4, V::sfx7});
        for (int32_t row = 0; row <= 41; ++row) SetOn(Obj::obj_ctrl, V::dream_pool, 0, ArrayIndex_Make(row, 2));
        SetGlobal(V::game_pause, 0);
        Pushes().clear();
    }
    void TearDown() override
    {
        MatchControllersTest::TearDown();
        Object_Lists_Free();  // as the harness left them
    }
    // A player, up or downed, with the dash timer given: all the toy reads of it.
    CInstance* Player(double x, double y, double dead, double sprintTimer)
    {
        CInstance* p = harness->Create(Obj::obj_player, float(x), float(y));
        Put(p, "dead", dead);
        Put(p, "sprint_timer", sprintTimer);
        return p;
    }
};

struct Toy {
    const char* what;
    int32_t object;
    double kx, ky;  // the push per pixel from the contact point, across x and along y
    VariableId emitter;
    int32_t sound;
};
const Toy kToys[] = {
    {"tetherball", Obj::obj_tetherball, 150, 150, V::sfx7, Snd::snd_tetherhit},
    {"swing seat", Obj::obj_swingseat, 150, 5, V::sfx1, Snd::snd_fist_swing},
};

struct Dash {
    double dead, sprintTimer;
    bool doubleDash;  // superpower 1 halves the dash and its smacking part
    bool smacks;
};
// The smack needs the dash timer above 20 (10 with superpower 1): a dash
// sets 30 (15) and counts down by 1 a step.
const Dash kDashes[] = {
    {0, 21, false, true}, {0, 30, false, true}, {0, 20, false, false}, {0, 19, false, false},
    {1, 30, false, false}, {0, 11, true, true}, {0, 10, true, false}, {1, 15, true, false},
};

}  // namespace

TEST_F(ToysSmackTest, ADashingPlayerSmacksTheToyFromTheContactPointOnlyEarlyInTheDash)
{
    for (const Toy& toy : kToys) {
        for (const Dash& d : kDashes) {
            SCOPED_TRACE(testing::Message() << toy.what << ", dead " << d.dead << " timer "
                                            << d.sprintTimer << (d.doubleDash ? " double dash" : ""));
            SetOn(Obj::obj_ctrl, V::dream_pool, d.doubleDash ? 1 : 0, ArrayIndex_Make(1, 2));
            // The toy's body starts 30 east of where it is made; the player's
            // round body (12) overlaps the toy's (16) from the south-west, so
            // both components of the push count.
            CInstance* t = Spawn(toy.object, 1000, 1000);
            ASSERT_NE(t, nullptr);
            CInstance* p = Player(1030 - 19.5, 1000 + 19.5, d.dead, d.sprintTimer);
            {
                Ctx c(ctrl, ctrl, "test");  // an earlier row's sound would keep this one quiet
                CallBuiltin(c, KWL_BUILTIN("audio_stop_sound"), {toy.sound});
            }
            Pushes().clear();
            BuiltinRecorder rec({"audio_play_sound_on", "physics_apply_impulse"},
                                BuiltinRecorder::Answering{1, NotePush});
            ActiveRoom->physicsWorld->Step(60, false);
            std::vector<Push> mine;
            for (const Push& push : Pushes())
                if (push.self == t->id) mine.push_back(push);
            std::vector<BuiltinRecorder::Call> sounds;
            for (const BuiltinRecorder::Call& call : rec.Of("audio_play_sound_on"))
                if (call.self == t->id) sounds.push_back(call);
            EXPECT_GT(Num(p, "phy_speed"), 0) << "the two bodies meet in every row";
            if (!d.smacks) {
                EXPECT_TRUE(mine.empty());
                EXPECT_EQ(Num(t, "fast"), 0);
                EXPECT_TRUE(sounds.empty());
            } else {
                ASSERT_EQ(mine.size(), 1u) << "one contact, one smack";
                const Push& s = mine[0];
                ASSERT_EQ(s.args.size(), 4u);
                EXPECT_EQ(s.args[0], Num(t, "x"));
                EXPECT_EQ(s.args[1], Num(t, "y"));
                // From the contact point, on the player's side, through the centre.
                EXPECT_LT(s.contactX, s.args[0]);
                EXPECT_GT(s.contactY, s.args[1]);
                EXPECT_EQ(s.args[2], (s.args[0] - s.contactX) * toy.kx);
                EXPECT_EQ(s.args[3], (s.args[1] - s.contactY) * toy.ky);
                EXPECT_EQ(Num(t, "fast"), 1);
                ASSERT_EQ(sounds.size(), 1u);
                EXPECT_EQ(sounds[0].args[0], Num(ctrl, toy.emitter));
                EXPECT_EQ(sounds[0].args[1], toy.sound);
            }
            RoomInstances_Delete(ActiveRoom, p);
            RoomInstances_Delete(ActiveRoom, t);
        }
    }
    SetOn(Obj::obj_ctrl, V::dream_pool, 0, ArrayIndex_Make(1, 2));
}
