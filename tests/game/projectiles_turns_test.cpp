// The projectiles' own counts and pushes and the turns of their drawings, on
// the real engine with the game's data: the step counters that drive the
// spins and flickers, the laser beam's push along itself, and the rotation
// and scaling arguments each Draw event passes to the transform built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/gpu_state.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/match_controllers.h"

using namespace kwl;

namespace {

using Call = BuiltinRecorder::Call;

// The draw state the events change (render states, texture repeat, alpha),
// given back when a test ends.
class DrawStateKept {
public:
    DrawStateKept() : repeat_(TexRepeat_GetAll()), alpha_(Draw_GetAlpha()) { GpuState_Push(); }
    ~DrawStateKept()
    {
        GpuState_Pop();
        TexRepeat_SetAll(repeat_);
        Draw_SetAlpha(alpha_);
    }
    DrawStateKept(const DrawStateKept&) = delete;
    DrawStateKept& operator=(const DrawStateKept&) = delete;

private:
    bool repeat_;
    float alpha_;
};

class ProjectilesTurnsTest : public MatchControllersTest {
protected:
    void SetUp() override
    {
        MatchControllersTest::SetUp();
        if (HasFatalFailure()) return;
        MakeEmitters({V::sfx1, V::sfx4, V::sfx7, V::sfx_music});
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::anticlip, 1);
        Set(c, V::anticlip2, 0);
        for (int32_t k = 0; k <= 41; ++k) Set(c, V::dream_pool, k, 2, 0);
        ShareModel({V::mdl_arrow, V::mdl_pie, V::mdl_snowball, V::mdl_fastball, V::mdl_frisbee, V::mdl_toast,
                    V::mdl_superarrow, V::mdl_boombox, V::mdl_bowlingball});
        ShareTexture(Bg::bg_blue, {V::arrow_tex, V::tex_pie, V::tex_snowball, V::tex_fastball, V::tex_frisbee,
                                   V::tex_toast, V::tex_elec, V::tex_boombox, V::tex_bowlingball});
        SetGlobal(V::game_pause, 0);
        SetGlobal(V::option_musictog, 1);
    }
    static std::vector<Call> Of(const BuiltinRecorder& rec, const char* name, CInstance* self)
    {
        std::vector<Call> out;
        for (const Call& call : rec.Of(name))
            if (call.self == self->id) out.push_back(call);
        return out;
    }
};

}  // namespace

// ---- Counters -------------------------------------------------------------------------------

// Each counter counts the unpaused steps since creation, one a step: the
// arrow's flicker, and the pie's, snowball's, fastball's, frisbee's and
// toast's spins and flickers are drawn from it.
TEST_F(ProjectilesTurnsTest, EachStepCounterCountsOneAnUnpausedStep)
{
    const struct {
        const char* what;
        int32_t object;
        const char* counter;
    } rows[] = {
        {"arrow", Obj::obj_arrow, "timey"},          {"pie", Obj::obj_pie, "my_timey"},
        {"snowball", Obj::obj_snowball, "my_timey"}, {"fastball", Obj::obj_fastball, "my_timey"},
        {"frisbee", Obj::obj_frisbee, "my_timey"},   {"toast", Obj::obj_toast, "my_timey"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CInstance* p = Spawn(r.object, 300, 300);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Num(p, r.counter), 0);
        Step(p);
        EXPECT_EQ(Num(p, r.counter), 1);
        Step(p, 2);
        EXPECT_EQ(Num(p, r.counter), 3);
        SetGlobal(V::game_pause, 1);
        Step(p);
        SetGlobal(V::game_pause, 0);
        EXPECT_EQ(Num(p, r.counter), 3) << "paused";
    }
}

// An arrow that touches nothing is at full strength for 240 steps; from its
// 241st its model is drawn only on the steps its counter is odd.
TEST_F(ProjectilesTurnsTest, AFadingArrowIsDrawnOnlyOnItsOddSteps)
{
    DrawStateKept kept;
    CInstance* a = Spawn(Obj::obj_arrow, 300, 300);
    BuiltinRecorder rec({"d3d_model_draw"});
    Step(a, 240);
    EXPECT_EQ(Num(a, "timey"), 240);
    EXPECT_NEAR(Num(a, "image_alpha"), 1, 1e-6);
    Instance_PerformEvent(a, a, EVENT_DRAW, 0);
    EXPECT_EQ(Of(rec, "d3d_model_draw", a).size(), 1u) << "even, but not yet fading";
    for (int n = 241; n <= 244; ++n) {
        SCOPED_TRACE(n);
        rec.Clear();
        Step(a);
        EXPECT_EQ(Num(a, "timey"), n);
        EXPECT_LT(Num(a, "image_alpha"), 1);
        Instance_PerformEvent(a, a, EVENT_DRAW, 0);
        EXPECT_EQ(Of(rec, "d3d_model_draw", a).size(), n % 2 == 1 ? 1u : 0u);
    }
}

// ---- The laser beam's push ------------------------------------------------------------------

// 70 along its own axis in every unpaused step, a struck beam's too (its
// velocity is cleared after the push); none while paused.
TEST_F(ProjectilesTurnsTest, TheBeamIsPushedSeventyAlongItselfEveryUnpausedStep)
{
    CInstance* b = Spawn(Obj::obj_bulletlaser, 300, 300);
    ASSERT_NE(b, nullptr);
    BuiltinRecorder rec({"physics_apply_local_impulse"});
    const std::vector<double> push = {0, 0, 70, 0};
    Step(b);
    std::vector<Call> pushes = Of(rec, "physics_apply_local_impulse", b);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].args, push);
    EXPECT_GT(Num(b, "phy_speed"), 0);

    rec.Clear();
    SetGlobal(V::game_pause, 1);
    Step(b);
    SetGlobal(V::game_pause, 0);
    EXPECT_TRUE(Of(rec, "physics_apply_local_impulse", b).empty()) << "paused";

    SetOn(b->id, V::hit, 1);
    Step(b);
    pushes = Of(rec, "physics_apply_local_impulse", b);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].args, push);
    EXPECT_EQ(Num(b, "phy_linear_velocity_x"), 0);
    EXPECT_EQ(Num(b, "phy_linear_velocity_y"), 0);
}

// ---- Drawn turns and spins ------------------------------------------------------------------

namespace {
struct TurnRow {
    const char* what;
    int32_t object;
    std::vector<std::pair<const char*, double>> set;  // before the Draw
    std::vector<double> spinY;                        // rotation_y arguments, in order
    bool turned;                                      // one rotation_z: heading * -phy_rotation + offset
    double heading, offset;
    double stretchZ;  // the z factor of one scaling (1, 1, k); NaN: no scaling
};
const double kNone = std::nan("");
// The counters at 7, the heading phy_rotation as set (30, as the body holds it).
const TurnRow kTurns[] = {
    {"arrow", Obj::obj_arrow, {{"timey", 7}}, {}, true, 1, 0, kNone},
    {"pie in the air", Obj::obj_pie, {{"my_timey", 7}, {"z", 10}}, {90}, true, 1, 180, kNone},
    {"pie on the ground", Obj::obj_pie, {{"my_timey", 7}, {"z", 0}}, {180}, true, 1, 180, kNone},
    {"snowball, 1 a step", Obj::obj_snowball, {{"my_timey", 7}}, {7}, true, 1, 0, kNone},
    {"fastball, 2 a step", Obj::obj_fastball, {{"my_timey", 7}}, {14}, true, 1, 0, kNone},
    {"frisbee, 38 a step", Obj::obj_frisbee, {{"my_timey", 7}}, {}, true, 1, 7 * 38, kNone},
    {"toast", Obj::obj_toast, {{"my_timey", 7}}, {90}, true, 1, 0, kNone},
    {"bowling ball", Obj::obj_bowlingball, {{"rot", 25}}, {25}, true, 1, 0, kNone},
    {"boombox", Obj::obj_boombox, {{"sz", 0.5}}, {}, true, 1, 0, 1 + 0.5 * 0.2},
    {"laser beam", Obj::obj_bulletlaser, {}, {}, true, 1, 0, kNone},
    // A spark's link is turned to its direction, not the spark's heading.
    {"spark's link",
     Obj::obj_lightning,
     {{"drawlinks", 1}, {"dist_1", 100}, {"dir_1", 40}, {"xa_1", 320}, {"ya_1", 300}, {"dist_2", 9999}, {"dist_3", 9999}},
     {},
     true,
     0,
     40,
     kNone},
    {"grenade", Obj::obj_grenade, {}, {}, false, 0, 0, kNone},
    {"goo ball", Obj::obj_gooball, {}, {}, false, 0, 0, kNone},
    {"bubble shield", Obj::obj_bubbleshield, {}, {}, false, 0, 0, kNone},
};
}  // namespace

TEST_F(ProjectilesTurnsTest, EachDrawTurnsAndSpinsItsModelByItsOwnAngles)
{
    DrawStateKept kept;
    BuiltinRecorder rec({"d3d_transform_add_rotation_x", "d3d_transform_add_rotation_y",
                         "d3d_transform_add_rotation_z", "d3d_transform_add_rotation_axis", "d3d_transform_add_scaling"});
    for (const TurnRow& r : kTurns) {
        SCOPED_TRACE(r.what);
        CInstance* p = Spawn(r.object, 300, 300);
        ASSERT_NE(p, nullptr);
        if (p->physicsObject) Put(p, "phy_rotation", 30);
        for (const auto& [name, value] : r.set) Put(p, name, value);
        const double heading = p->physicsObject ? Num(p, "phy_rotation") : 0;
        rec.Clear();
        Instance_PerformEvent(p, p, EVENT_DRAW, 0);
        EXPECT_TRUE(Of(rec, "d3d_transform_add_rotation_x", p).empty());
        EXPECT_TRUE(Of(rec, "d3d_transform_add_rotation_axis", p).empty());
        std::vector<double> spins;
        for (const Call& call : Of(rec, "d3d_transform_add_rotation_y", p)) spins.push_back(call.args.at(0));
        EXPECT_EQ(spins, r.spinY);
        const std::vector<Call> turns = Of(rec, "d3d_transform_add_rotation_z", p);
        if (r.turned) {
            ASSERT_EQ(turns.size(), 1u);
            EXPECT_DOUBLE_EQ(turns[0].args.at(0), -r.heading * heading + r.offset);
        } else {
            EXPECT_TRUE(turns.empty());
        }
        const std::vector<Call> scalings = Of(rec, "d3d_transform_add_scaling", p);
        if (std::isnan(r.stretchZ)) {
            EXPECT_TRUE(scalings.empty());
        } else {
            ASSERT_EQ(scalings.size(), 1u);
            EXPECT_EQ(scalings[0].args, (std::vector<double>{1, 1, r.stretchZ}));
        }
        RoomInstances_Delete(ActiveRoom, p);
    }
    // The super arrow is never turned: a cube scaled about its position by
    // 1 + its draw of random(1) x 4 x fd.
    CInstance* bolt = Spawn(Obj::obj_superarrow, 300, 300);
    rec.Clear();
    Instance_PerformEvent(bolt, bolt, EVENT_DRAW, 0);
    for (const char* turn : {"d3d_transform_add_rotation_x", "d3d_transform_add_rotation_y",
                             "d3d_transform_add_rotation_z", "d3d_transform_add_rotation_axis"})
        EXPECT_TRUE(Of(rec, turn, bolt).empty()) << turn;
    const std::vector<Call> scalings = Of(rec, "d3d_transform_add_scaling", bolt);
    ASSERT_EQ(scalings.size(), 1u);
    const double s = 1 + Num(bolt, "rando_var") * 4 * Num(bolt, "fd");
    EXPECT_EQ(scalings[0].args, (std::vector<double>{s, s, s}));
}
