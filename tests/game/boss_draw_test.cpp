// The bosses' Draw events on the recording null device: the built-in calls
// they make and their values while materialising, fighting, hurt, frozen and
// dying, for the wizard, the worm's head and tail segments and the alien.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/run_state.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/null_device_game.h"

using namespace kwl;

namespace {

// The increment of born_fd per step of a boss's materialising.
constexpr double BirthStep = 0.00238095238095238;

const std::vector<std::string> DrawBuiltins = {
    "draw_enable_alphablend", "d3d_set_culling",          "texture_set_repeat",        "d3d_set_lighting",
    "draw_set_colour",        "draw_set_alpha",           "draw_set_alpha_test",       "draw_set_blend_mode",
    "d3d_draw_floor",         "d3d_draw_wall",            "d3d_draw_ellipsoid",        "d3d_model_draw",
    "d3d_transform_set_identity", "d3d_transform_add_translation", "d3d_transform_add_rotation_z",
    "d3d_transform_add_scaling", "background_get_texture"};

// One call in the recorder's log form.
std::string Line(const char* name, std::vector<double> args = {})
{
    std::string out = name;
    for (double a : args) {
        out += ' ';
        BuiltinRecorder::AppendNumber(out, a);
    }
    return out + "\n";
}

class BossDrawTest : public NullDeviceGameTest {
protected:
    void SetUp() override
    {
        NullDeviceGameTest::SetUp();
        if (HasFatalFailure()) return;
        ctrl = harness->Create(Obj::obj_ctrl, 640, 640);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        Ctx c(ctrl, ctrl, "test");
        CallBuiltin(c, KWL_BUILTIN("physics_world_create"), {0.1});
        for (VariableId e : {V::sfx1, V::sfx4, V::sfx6, V::sfx10})
            Set(c, e, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        for (VariableId zero : {V::anticlip, V::anticlip2, V::boss_wave, V::pulse_bounce_sz}) Set(c, zero, 0);
        {
            // A model of its own for each slot, so that a test sees which is drawn.
            Ctx p(ctrlp, ctrlp, "test");
            for (VariableId m :
                 {V::mdl_enemy_wizard_boss, V::mdl_enemy_wizard_boss_mouth, V::mdl_enemy_dragon_boss_head,
                  V::mdl_enemy_dragon_boss_jaw, V::mdl_enemy_dragon_boss_body, V::mdl_enemy_dragon_boss_weakbody,
                  V::mdl_enemy_alien_body, V::mdl_enemy_alien_head, V::mdl_enemy_alien_lefthand,
                  V::mdl_enemy_alien_righthand, V::mdl_enemy_alien_leftfoot, V::mdl_enemy_alien_rightfoot})
                Set(p, m, CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {}));
            for (VariableId t : {V::tex_enemy_alien, V::tex_enemy_dragon})
                Set(p, t, CallBuiltin(p, KWL_BUILTIN("background_get_texture"), {Bg::bg_cyan}));
        }
        SetGlobal(V::game_pause, 0);
        player = harness->Create(Obj::obj_player, 100, 100);
        SetOn(player->id, V::dead, 0);
    }
    void TearDown() override
    {
        Room_DeleteAllInstances(ActiveRoom);
        // Errors up to the end of the shutdown count.
        const std::unique_ptr<ErrorCapture> errors = std::move(quiet);
        NullDeviceGameTest::TearDown();
        for (const ErrorCapture::Report& r : errors->All()) ADD_FAILURE() << r.message;
    }

    CInstance* Spawn(int32_t object, double x, double y)
    {
        Ctx c(ctrl, ctrl, "test");
        const Val id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object});
        return InstanceIdMap_Get().Find(id.i32());
    }
    static double Model(VariableId slot) { return GetOf(Obj::obj_ctrlp, slot).real(); }
    static double Num(CInstance* i, VariableId id) { return GetOf(i->id, id).real(); }
    static double Bx(CInstance* i) { return GetOfB(i->id, KWL_BVAR("x")).real(); }
    static double By(CInstance* i) { return GetOfB(i->id, KWL_BVAR("y")).real(); }
    static void Draw(CInstance* i) { Instance_PerformEvent(i, i, EVENT_DRAW, 0); }
    // A boss as after its birth: full size, present, unhurt.
    static void Fighting(CInstance* i)
    {
        GameHarness::SetEach(i->id, {{V::born, 1}, {V::born_fd, 1}, {V::dead_fd, 1}, {V::hitflash, 0}, {V::frozen, 0}});
        SetOnB(i->id, KWL_BVAR("phy_rotation"), -30);
    }
    // The worm's head.
    static CInstance* WormHead()
    {
        CInstance* head = nullptr;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
            if (i->object_index == Obj::obj_enemy_boss_worm) head = i;
        return head;
    }
    // The worm's segment that is the tail end, or an ordinary one.
    static CInstance* Segment(bool tailEnd)
    {
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
            if (!i->destroyed && i->object_index == Obj::obj_enemy_boss_worm_tail &&
                Eq(GetOf(i->id, V::amend), Val(tailEnd ? 1 : 0)))
                return i;
        return nullptr;
    }

    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
    CInstance* player = nullptr;
};

}  // namespace

TEST_F(BossDrawTest, FrozenShellIsAnAdditiveCyanEllipsoidThatShrinksAsTheBossThaws)
{
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    ASSERT_TRUE(w);
    const double x = Bx(w), y = By(w);
    // The wizard: size 70, height 0.75, hurt_ht -30.
    const struct {
        double frozen;
        double alpha;
        double halfWidth, bottom, top;
    } cases[] = {{1, 1.5, 37.6, -58.5, 53.25}, {0.25, 0.75, 25.6, -46.5, 53.25}};
    for (const auto& t : cases) {
        SetOn(w->id, V::frozen, t.frozen);
        BuiltinRecorder rec(DrawBuiltins);
        ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_draw_frozen_bosswiz, w));
        const std::string expected =
            Line("draw_set_alpha", {t.alpha}) + Line("draw_set_blend_mode", {1}) + Line("texture_set_repeat", {1}) +
            Line("background_get_texture", {double(Bg::bg_cyan)}) +
            Line("d3d_draw_ellipsoid",
                 {x - t.halfWidth, y - t.halfWidth, t.bottom, x + t.halfWidth, y + t.halfWidth, t.top, 0, 1, 1, 4}) +
            Line("draw_set_blend_mode", {0});
        EXPECT_EQ(rec.Log(), expected) << "frozen " << t.frozen;
    }
    SetOn(w->id, V::frozen, 0);
    BuiltinRecorder rec(DrawBuiltins);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_draw_frozen_bosswiz, w));
    EXPECT_TRUE(rec.Calls().empty()) << rec.Log();
}

TEST_F(BossDrawTest, WizardFightingDrawsShadowMouthAndBodyUnderItsTransformAndTheHeart)
{
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    ASSERT_TRUE(w);
    Fighting(w);
    SetOn(w->id, V::footmove, 0.5);
    SetOn(w->id, V::shoot_now2, 10);
    SetOn(w->id, V::stomping, 0);
    SetOn(w->id, V::mdl_col, 255);
    SetOn(w->id, V::hp, Num(w, V::max_hp) / 2);
    SetOn(ctrl->id, V::pulse_bounce_sz, 0.5);
    const double x = Bx(w), y = By(w);
    const double mouth = Num(w, V::my_mdl_2), body = Num(w, V::my_mdl);
    EXPECT_EQ(mouth, Model(V::mdl_enemy_wizard_boss_mouth));
    EXPECT_EQ(body, Model(V::mdl_enemy_wizard_boss));
    BuiltinRecorder rec(DrawBuiltins);
    Draw(w);
    // Rotation 30 + 5 x 0.5; height (3.95 + 0.1 x 0.5); models at
    // (x + 1 - 0.3 + 0.1, y, -30 + 0.2).
    const std::string transform = Line("d3d_transform_set_identity") +
                                  Line("d3d_transform_add_translation", {-x, -y, 0}) +
                                  Line("d3d_transform_add_rotation_z", {32.5}) +
                                  Line("d3d_transform_add_scaling", {4, 4, 4}) +
                                  Line("d3d_transform_add_translation", {x, y, 0});
    const std::string expected =
        Line("draw_enable_alphablend", {1}) + Line("d3d_set_culling", {0}) + Line("texture_set_repeat", {1}) +
        Line("background_get_texture", {double(Bg::bg_shadow)}) +
        Line("d3d_draw_floor", {x - 70, y - 70, 1, x + 70, y + 70, 1, 0, 1, 1}) + Line("d3d_set_culling", {1}) +
        Line("d3d_set_lighting", {0}) + Line("draw_enable_alphablend", {0}) + Line("draw_set_colour", {255}) +
        transform + Line("texture_set_repeat", {1}) + Line("d3d_model_draw", {mouth, x + 0.8, y, -29.8, 0}) +
        transform + Line("texture_set_repeat", {1}) + Line("d3d_model_draw", {body, x + 0.8, y, -29.8, 0}) +
        Line("draw_enable_alphablend", {1}) + Line("draw_set_alpha", {1}) + Line("d3d_transform_set_identity") +
        // The heart at half health: the filling half the size about (x, y, 230).
        Line("draw_set_alpha_test", {1}) + Line("d3d_transform_add_translation", {-50, 50, 0}) +
        Line("draw_set_alpha", {0.75}) + Line("texture_set_repeat", {1}) +
        Line("background_get_texture", {double(Bg::bg_128_heart_outline)}) +
        Line("d3d_draw_wall", {x - 20, y - 22, 262, x + 22, y + 20, 194, 0, 1, 1}) + Line("draw_set_alpha", {1}) +
        Line("texture_set_repeat", {1}) + Line("background_get_texture", {double(Bg::bg_128_heart_fill_red)}) +
        Line("d3d_draw_wall", {x - 10, y - 10, 245.5, x + 10, y + 10, 213.6, 0, 1, 1}) +
        Line("draw_set_alpha", {1}) + Line("draw_set_alpha_test", {0}) +
        Line("d3d_transform_add_translation", {50, -50, 0}) + Line("d3d_transform_set_identity") +
        Line("draw_set_colour", {16777215}) + Line("d3d_set_lighting", {1});
    EXPECT_EQ(rec.Log(), expected);
}

TEST_F(BossDrawTest, WizardHurtFrozenAndDyingAddTheFlashTheShellAndFadeTheHeart)
{
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    ASSERT_TRUE(w);
    Fighting(w);
    GameHarness::SetEach(w->id, {{V::hitflash, 1}, {V::frozen, 1}, {V::dead, 1}, {V::dead_fd, 0.5}, {V::stomping, 1}});
    const double x = Bx(w), y = By(w);
    BuiltinRecorder rec(DrawBuiltins);
    Draw(w);
    // Half height; each model with its own jitter of y within 2.
    const std::vector<BuiltinRecorder::Call> scaling = rec.Of("d3d_transform_add_scaling");
    ASSERT_EQ(scaling.size(), 2u);
    EXPECT_NEAR(scaling[0].args[2], (3.95 + 0) * 0.5, 1e-12);
    const std::vector<BuiltinRecorder::Call> models = rec.Of("d3d_model_draw");
    ASSERT_EQ(models.size(), 3u) << rec.Log();
    for (int m = 0; m < 2; ++m) {
        EXPECT_GE(models[m].args[2], y - 2);
        EXPECT_LE(models[m].args[2], y + 2);
    }
    // The flash: the body once more in additive red, jittered, at hurt_ht.
    EXPECT_EQ(models[2].args[0], Num(w, V::my_mdl));
    EXPECT_LE(std::fabs(models[2].args[1] - x), 2);
    EXPECT_LE(std::fabs(models[2].args[2] - y), 2);
    EXPECT_EQ(models[2].args[3], -30);
    const std::vector<BuiltinRecorder::Call> blends = rec.Of("draw_set_blend_mode");
    ASSERT_EQ(blends.size(), 4u);
    EXPECT_EQ(rec.Of("d3d_draw_ellipsoid").size(), 1u);
    // The heart fades with dead_fd; the flash shrinks the filling to 19 x k.
    const std::vector<BuiltinRecorder::Call> alphas = rec.Of("draw_set_alpha");
    const std::vector<double> expectedAlphas = {1, 1.5, 1, 0.375, 0.5, 1};
    ASSERT_EQ(alphas.size(), expectedAlphas.size()) << rec.Log();
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_DOUBLE_EQ(alphas[i].args[0], expectedAlphas[i]) << i;
    const std::vector<BuiltinRecorder::Call> walls = rec.Of("d3d_draw_wall");
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_DOUBLE_EQ(walls[1].args[0], x - 19);
    EXPECT_DOUBLE_EQ(walls[1].args[2], 260);
    EXPECT_DOUBLE_EQ(walls[1].args[5], 198.2);
}

// While materialising a boss shows only where (born_fd x 1000) mod 20 is 0
// within the tolerance: before the first step and after the 42nd, not after
// the 43rd, nor after the 84th (just below 0.2); never the overlays or heart.
TEST_F(BossDrawTest, MaterialisingBossesFlickerInFlatWithoutOverlaysOrHeart)
{
    Spawn(Obj::obj_enemy_boss_worm, 700, 500);
    CInstance* wizard = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    CInstance* alien = Spawn(Obj::obj_enemy_boss_alien, 1300, 850);
    CInstance* head = WormHead();
    CInstance* tail = Segment(false);
    ASSERT_TRUE(wizard && alien && head && tail);
    const struct {
        const char* name;
        CInstance* boss;
        size_t models;
        double scale;  // across, at born_fd 1
    } bosses[] = {{"wizard", wizard, 2, 4}, {"worm head", head, 2, 4}, {"tail segment", tail, 1, 2.8}, {"alien", alien, 6, 2}};
    const struct {
        int steps;
        bool shown;
    } births[] = {{0, true}, {42, true}, {43, false}, {84, false}, {126, false}};
    for (const auto& b : bosses) {
        for (const auto& t : births) {
            double bornFd = 0;
            for (int s = 0; s < t.steps; ++s) bornFd += BirthStep;
            GameHarness::SetEach(b.boss->id, {{V::born, 0}, {V::born_fd, bornFd}, {V::dead_fd, 0}, {V::frozen, 1},
                                              {V::hitflash, 1}});
            BuiltinRecorder rec(DrawBuiltins);
            Draw(b.boss);
            SCOPED_TRACE(std::string(b.name) + " after " + std::to_string(t.steps) + " steps");
            EXPECT_EQ(rec.Of("d3d_model_draw").size(), t.shown ? b.models : 0u);
            EXPECT_TRUE(rec.Of("d3d_draw_ellipsoid").empty());
            EXPECT_TRUE(rec.Of("d3d_draw_wall").empty());
            const std::vector<BuiltinRecorder::Call> scaling = rec.Of("d3d_transform_add_scaling");
            ASSERT_EQ(scaling.size(), b.boss == wizard ? 2u : 1u);
            EXPECT_NEAR(scaling[0].args[0], b.scale * bornFd, 1e-12);
            EXPECT_EQ(scaling[0].args[2], 0) << "flat while dead_fd is 0";
        }
    }
}

TEST_F(BossDrawTest, WormHeadDrawsHeadAndOpenJawWithoutColourAndTheShellOnceBorn)
{
    Spawn(Obj::obj_enemy_boss_worm, 700, 500);
    CInstance* head = WormHead();
    ASSERT_TRUE(head);
    Fighting(head);
    GameHarness::SetEach(head->id, {{V::dead_fd, 0.5}, {V::footmove, 0.5}, {V::just_shot, 1}, {V::frozen, 1},
                                    {V::hitflash, 1}});
    const double x = Bx(head), y = By(head), z = Num(head, V::z);
    BuiltinRecorder rec(DrawBuiltins);
    Draw(head);
    const std::string expected =
        Line("d3d_set_culling", {1}) + Line("draw_enable_alphablend", {0}) + Line("d3d_set_lighting", {0}) +
        Line("d3d_transform_set_identity") + Line("d3d_transform_add_translation", {-x, -y, 0}) +
        Line("d3d_transform_add_rotation_z", {32}) + Line("d3d_transform_add_scaling", {4, 4, 2}) +
        Line("d3d_transform_add_translation", {x, y, 0}) + Line("texture_set_repeat", {1}) +
        Line("d3d_model_draw", {Model(V::mdl_enemy_dragon_boss_head), x, y, z + 4, 0}) +
        Line("d3d_model_draw", {Model(V::mdl_enemy_dragon_boss_jaw), x, y, z - 1.5, 0}) +
        Line("draw_enable_alphablend", {1});
    const std::string log = rec.Log();
    EXPECT_EQ(log.substr(0, expected.size()), expected) << log;
    // No hit flash and no colour of its own; the shell; the state at the end.
    EXPECT_TRUE(rec.Of("draw_set_colour").empty());
    EXPECT_TRUE(rec.Of("draw_set_blend_mode").size() == 2u && rec.Of("d3d_draw_ellipsoid").size() == 1u) << log;
    const std::string tail = Line("draw_set_alpha", {1}) + Line("d3d_transform_set_identity") +
                             Line("d3d_set_lighting", {1});
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(BossDrawTest, WormTailEndDrawsItsWeakSpotBlinkFlashAndHeartAnOrdinarySegmentOnlyItsBody)
{
    Spawn(Obj::obj_enemy_boss_worm, 700, 500);
    CInstance* end = Segment(true);
    CInstance* middle = Segment(false);
    ASSERT_TRUE(end && middle);
    for (CInstance* s : {end, middle}) {
        Fighting(s);
        GameHarness::SetEach(s->id, {{V::dead_fd, 0.5}, {V::tl_scl, 1.1}, {V::hitflash, 0.5}, {V::mdl_col, 255},
                                     {V::hp, 0}});
    }
    {
        const double x = Bx(end), y = By(end);
        BuiltinRecorder rec(DrawBuiltins);
        Draw(end);
        const std::vector<BuiltinRecorder::Call> scaling = rec.Of("d3d_transform_add_scaling");
        ASSERT_EQ(scaling.size(), 1u);
        EXPECT_NEAR(scaling[0].args[0], 2.8 * 1.1, 1e-12);
        EXPECT_NEAR(scaling[0].args[2], 2.8 * 1.1 * 0.5, 1e-12);
        const std::vector<BuiltinRecorder::Call> models = rec.Of("d3d_model_draw");
        ASSERT_EQ(models.size(), 2u) << rec.Log();
        EXPECT_EQ(models[0].args[0], Model(V::mdl_enemy_dragon_boss_weakbody));
        EXPECT_DOUBLE_EQ(models[0].args[1], x + 1);
        // The flash draws the ordinary body over the weak spot.
        EXPECT_EQ(models[1].args[0], Model(V::mdl_enemy_dragon_boss_body));
        EXPECT_EQ(rec.Of("draw_set_colour").front().args[0], 255);
        // hp 0: the filling collapses to the heart's middle at 130.
        const std::vector<BuiltinRecorder::Call> walls = rec.Of("d3d_draw_wall");
        ASSERT_EQ(walls.size(), 2u);
        const std::vector<double> outline = {x - 20, y - 22, 162, x + 22, y + 20, 94, 0, 1, 1};
        const std::vector<double> fill = {x, y, 130, x, y, 130, 0, 1, 1};
        EXPECT_EQ(walls[0].args, outline);
        EXPECT_EQ(walls[1].args, fill);
    }
    BuiltinRecorder rec(DrawBuiltins);
    Draw(middle);
    const std::vector<BuiltinRecorder::Call> models = rec.Of("d3d_model_draw");
    ASSERT_EQ(models.size(), 1u) << rec.Log();
    EXPECT_EQ(models[0].args[0], Model(V::mdl_enemy_dragon_boss_body));
    EXPECT_NEAR(rec.Of("d3d_transform_add_scaling")[0].args[0], 2.8, 1e-12) << "no blink";
    EXPECT_TRUE(rec.Of("d3d_draw_wall").empty());
    EXPECT_TRUE(rec.Of("draw_set_blend_mode").empty()) << "no flash";
}

TEST_F(BossDrawTest, AlienSwaysItsSixPartsWithTheWalkBreathesWithThePulseAndShowsItsHeart)
{
    CInstance* a = Spawn(Obj::obj_enemy_boss_alien, 1204, 850);
    ASSERT_TRUE(a);
    Fighting(a);
    SetOn(ctrl->id, V::pulse_bounce_sz, 1);
    SetOn(a->id, V::shoot_now, 0);
    const double x = Bx(a), y = By(a), z = Num(a, V::z);
    const VariableId parts[] = {V::mdl_enemy_alien_body,      V::mdl_enemy_alien_head,     V::mdl_enemy_alien_lefthand,
                                V::mdl_enemy_alien_righthand, V::mdl_enemy_alien_leftfoot, V::mdl_enemy_alien_rightfoot};
    const struct {
        double footmove;
        double at[6][3];  // offsets of the six parts from (x, y, z)
    } walks[] = {{1, {{0, 0.5, 0}, {1, 0, 2.5}, {-0.75, 0, -2}, {0.75, 0, -17}, {4, 0, 0}, {-4, 0, 0}}},
                 {-1, {{0, 0.5, 0}, {-1, 0, -2.5}, {0.75, 0, 2}, {-0.75, 0, -21}, {-4, 0, 0}, {4, 0, 0}}}};
    for (const auto& w : walks) {
        SetOn(a->id, V::footmove, w.footmove);
        BuiltinRecorder rec(DrawBuiltins);
        Draw(a);
        SCOPED_TRACE(w.footmove);
        const std::vector<BuiltinRecorder::Call> models = rec.Of("d3d_model_draw");
        ASSERT_EQ(models.size(), 6u);
        for (int p = 0; p < 6; ++p) {
            EXPECT_EQ(models[p].args[0], Model(parts[p])) << p;
            EXPECT_DOUBLE_EQ(models[p].args[1], x + w.at[p][0]) << p;
            EXPECT_DOUBLE_EQ(models[p].args[2], y + w.at[p][1]) << p;
            EXPECT_DOUBLE_EQ(models[p].args[3], z + w.at[p][2]) << p;
        }
        EXPECT_DOUBLE_EQ(rec.Of("d3d_transform_add_rotation_z")[0].args[0], 180 + 30 + 4 * w.footmove);
        const std::vector<double> scaling = rec.Of("d3d_transform_add_scaling")[0].args;
        ASSERT_EQ(scaling.size(), 3u);
        EXPECT_DOUBLE_EQ(scaling[0], 2);
        EXPECT_DOUBLE_EQ(scaling[1], 2);
        EXPECT_DOUBLE_EQ(scaling[2], 2.05) << "breathing at the top of the pulse";
        // The shadow, 90 square, then the heart at full health.
        const std::vector<double> shadow = {x - 45, y - 45, 1, x + 45, y + 45, 1, 0, 1, 1};
        EXPECT_EQ(rec.Of("d3d_draw_floor")[0].args, shadow);
        const std::vector<BuiltinRecorder::Call> walls = rec.Of("d3d_draw_wall");
        ASSERT_EQ(walls.size(), 2u);
        const std::vector<double> outline = {x - 20, y - 22, 312, x + 22, y + 20, 244, 0, 1, 1};
        EXPECT_EQ(walls[0].args, outline);
        EXPECT_DOUBLE_EQ(walls[1].args[2], 311);
        EXPECT_DOUBLE_EQ(walls[1].args[5], 247.2);
    }
    // The right hand draws back as a bolt charges.
    SetOn(a->id, V::footmove, 0);
    SetOn(a->id, V::shoot_now, 20);
    BuiltinRecorder rec(DrawBuiltins);
    Draw(a);
    EXPECT_DOUBLE_EQ(rec.Of("d3d_model_draw")[3].args[1], x + 8);
    const std::string end = Line("draw_set_colour", {16777215}) + Line("d3d_set_lighting", {1});
    const std::string log = rec.Log();
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
}
