// The effect and zone objects on the real engine with the game's data, the
// graphics on the recording null device: lifetimes and pausing, what each
// draws (the drawing built-ins are recorded, then run), the goo puddle's and
// the fire wall's slowing, hurting and pushing of players, the trumpet
// ring's pulses, and the foot dust that ends in its own Create. random,
// irandom and choose give fixed answers and physics_apply_impulse is only
// recorded, so a test sees every call with its arguments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/world/neighbour_services.h"
#include "tests/support/running_recorder.h"
#include "tests/support/null_device_game.h"
#include "tests/support/player_controllers.h"

void kwl_Object_obj_goop_Alarm_0(CInstance*, CInstance*);
void kwl_Object_obj_goop_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_goop_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_firewall_Alarm_0(CInstance*, CInstance*);
void kwl_Object_obj_firewall_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_firewall_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_trumpetcircle_Alarm_0(CInstance*, CInstance*);
void kwl_Object_obj_trumpetcircle_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_trumpetcircle_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_explosion_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_explosion_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_explosion_special_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_explosion_special_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_goobubbles_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_goobubbles_Draw_73(CInstance*, CInstance*);
void kwl_Object_obj_doodoofumes_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_doodoofumes_Draw_73(CInstance*, CInstance*);
void kwl_Object_obj_flametrail_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_flame_expl_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_smoke_expl_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_sand_dust_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_sand_dust_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_chimneysmoke_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_groundcrack_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_superarrow_fx_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_superarrow_fx_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_superarrow_fx2_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_superarrow_fx2_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_portal_beam_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_portal_beam_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_portal_dust_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_portal_dust_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_feettrail_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_feettrail_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_fisttrail_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_fisttrail_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_swordtrail_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_swordtrail_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_alientrail_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_alientrail_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_playerblinktrail_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_iceshard_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_iceshard_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_woodshard_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_woodshard_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_pillowfeathers_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_pillowfeathers_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_gumspatter_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_gumspatter_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_piespatter_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_snowspatter_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_waterspatter_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_waterspatter_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_cymbal_circle_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_cymbal_circle_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_lightupshoe_circle_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_base_squarefx_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_waterripple_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_waterripple_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_balloonfx_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_balloonfx_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_gameendfx_Alarm_0(CInstance*, CInstance*);
void kwl_Object_obj_hpfx_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_hpfx_Draw_73(CInstance*, CInstance*);
void kwl_Object_obj_musicfx_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_musicfx_Draw_73(CInstance*, CInstance*);
void kwl_Object_obj_groundcrack_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_flashy_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_flashy_Draw_73(CInstance*, CInstance*);
void kwl_Object_obj_flashy2_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_flashy2_Draw_73(CInstance*, CInstance*);
void kwl_Object_obj_arrowflash_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_arrowflash_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_implosion_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_implosion_Draw_0(CInstance*, CInstance*);

using namespace kwl;

namespace {

using Handler = void (*)(CInstance*, CInstance*);

// ---- Recorders -------------------------------------------------------------------

// Drawing built-ins are recorded and then run on the null device; the
// others are answered here.
const std::vector<std::string> kHooked = {
    "d3d_draw_cylinder", "d3d_draw_ellipsoid", "draw_set_blend_mode", "draw_set_alpha",
    "d3d_set_lighting", "d3d_set_culling", "texture_set_repeat", "d3d_transform_set_identity",
    "d3d_transform_add_translation", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_z",
    "draw_set_colour", "d3d_draw_wall", "d3d_draw_floor", "d3d_draw_block", "d3d_model_draw", "d3d_transform_add_scaling", "draw_set_alpha_test", "random", "irandom", "choose", "physics_apply_impulse",
};
constexpr size_t kFirstAnswered = 18;  // random onwards: not passed on

// ---- Fixture ----------------------------------------------------------------------

double Num(CInstance* i, const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
{
    return Code(GameHarness::Read(i, name, index).raw());
}
void Put(CInstance* i, const char* name, Val v)
{
    ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name),
                                 ARRAY_INDEX_NONE, v.raw()))
        << name;
}
double BuiltinOf(CInstance* i, const char* name, int32_t index = -1)
{
    Val v;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name),
                     index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
    return v.real();
}
void PutBuiltin(CInstance* i, const char* name, double d, int32_t index = -1)
{
    Val v(d);
    Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name),
                     index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
}

class EffectsTest : public NullDeviceGameTest {
protected:
    void SetUp() override
    {
        NullDeviceGameTest::SetUp();
        if (HasFatalFailure()) return;
        IO_Init();
        IO_Clear();
        ActiveRoom->pixelsToMetres = 0.1f;
        ActiveRoom->speed = 60;
        Physics_RoomWorldCreate(ActiveRoom);
        SetGlobal(V::game_pause, 0);
        SetGlobal(V::difficulty_level, 2);
        SetGlobal(V::players_alive, 4);
        ctrl = harness->Create(Obj::obj_ctrl);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        SetControllersForPlayers(ctrl);
        Ctx c(ctrl, ctrl, "test");
        // The model loader is another subsystem's: its models are empty here.
        for (VariableId v : {V::mdl_floorsquare, V::mdl_blockbullet, V::mdl_dashcone, V::mdl_superarrow,
                             V::mdl_portaldust, V::mdl_enemy_alien_full, V::mdl_balloons, V::tex_waterspatter,
                             V::sword_trail_tex, V::bat_trail_tex, V::pillow_trail_tex})
            SetOn(Obj::obj_ctrlp, v, -1);
        SetOn(Obj::obj_ctrlp, V::tex_flame,
              CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(Bg::bg_orange)}));

        recorder = std::make_unique<BuiltinRecorder>(
            kHooked, BuiltinRecorder::Answering{kFirstAnswered, BuiltinRecorder::AnswerByFraction, true});
        Fraction() = 0.5;
    }
    void TearDown() override
    {
        recorder.reset();
        Physics_RoomWorldDestroy(ActiveRoom);
        NullDeviceGameTest::TearDown();
    }

    // instance_create: the Create event runs, as in the game.
    CInstance* Spawn(int32_t object, double x, double y)
    {
        Ctx c(ctrl, ctrl, "test");
        const int32_t id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(x), Val(y), Val(object)}).i32();
        return InstanceIdMap_Get().Find(id);
    }
    // A player after its own Create, up, unhurt, still; a bot when ai is 1.
    CInstance* Player(double x, double y, int32_t ai)
    {
        CInstance* p = Spawn(Obj::obj_player, x, y);
        Put(p, "ai_on", ai);
        Put(p, "controller_id", 0);
        Put(p, "hp", 100);
        Put(p, "max_hp", 100);
        Put(p, "hurt", 0);
        Put(p, "dead", 0);
        PutBuiltin(p, "phy_linear_velocity_x", 10);
        PutBuiltin(p, "phy_linear_velocity_y", -10);
        return p;
    }
    // Runs handler on the instance up to limit times; the number of the run
    // that destroyed it (0: still alive).
    static int32_t RunUntilGone(CInstance* i, Handler step, int32_t limit)
    {
        for (int32_t n = 1; n <= limit; ++n) {
            step(i, i);
            if (!i->Usable()) return n;
        }
        return 0;
    }

    static NullDevice* device() { return static_cast<NullDevice*>(GfxDevice); }
    static int32_t Count(int32_t object)
    {
        Ctx c(nullptr, nullptr, "test");
        return CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(object)}).i32();
    }

    std::unique_ptr<BuiltinRecorder> recorder;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
};

}  // namespace

// ---- Lifetimes ---------------------------------------------------------------------------

TEST_F(EffectsTest, EachEffectEndsInItsStatedUnpausedStep)
{
    using Sets = std::vector<std::pair<const char*, double>>;
    struct Row {
        const char* what;
        int32_t object;
        Handler step;
        Sets sets;  // what a creator sets at once
        const char* age;
        int32_t steps;
    };
    // random answers half its range: rates 1.5 (flash), 1.25 (revive flash),
    // 0.875 (bubble), 0.875 x 1.33 (stink puff).
    const Row rows[] = {
        // image_xscale is held in single precision: 8 - 0.02 x 400 leaves 7e-6.
        {"goo puddle", Obj::obj_goop, kwl_Object_obj_goop_Step_0, {}, "born_fd", 401},
        {"fire wall", Obj::obj_firewall, kwl_Object_obj_firewall_Step_0, {}, "born_fd", 334},
        {"trumpet ring", Obj::obj_trumpetcircle, kwl_Object_obj_trumpetcircle_Step_0, {}, "born_fd", 35},
        {"explosion rate 4", Obj::obj_explosion, kwl_Object_obj_explosion_Step_0, {}, "time", 15},
        {"explosion rate 3", Obj::obj_explosion, kwl_Object_obj_explosion_Step_0, {{"rate", 3}}, "time", 20},
        {"explosion rate 5", Obj::obj_explosion, kwl_Object_obj_explosion_Step_0, {{"rate", 5}}, "time", 12},
        {"special explosion", Obj::obj_explosion_special, kwl_Object_obj_explosion_special_Step_0, {}, "time", 15},
        {"cymbals' explosion", Obj::obj_explosion_special, kwl_Object_obj_explosion_special_Step_0, {{"rate", 20}}, "time", 3},
        {"mortar's explosion", Obj::obj_explosion_special, kwl_Object_obj_explosion_special_Step_0, {{"rate", 8}}, "time", 8},
        {"goo bubble", Obj::obj_goobubbles, kwl_Object_obj_goobubbles_Step_0, {}, "time", 69},
        {"stink puff", Obj::obj_doodoofumes, kwl_Object_obj_doodoofumes_Step_0, {}, "time", 52},
        {"slow bubble", Obj::obj_goobubbles, kwl_Object_obj_goobubbles_Step_0, {{"rate", 0.5}}, "time", 120},
        // image_alpha in single precision: 1.5 - 0.1 x 14 is still above 0.
        {"flame trail", Obj::obj_flametrail, kwl_Object_obj_flametrail_Step_0, {}, "sz", 15},
        {"flame burst", Obj::obj_flame_expl, kwl_Object_obj_flame_expl_Step_0, {}, "sz", 15},
        {"smoke", Obj::obj_smoke_expl, kwl_Object_obj_smoke_expl_Step_0, {}, "sz", 31},
        {"dust", Obj::obj_sand_dust, kwl_Object_obj_sand_dust_Step_0, {}, "sz", 51},
        {"chimney smoke", Obj::obj_chimneysmoke, kwl_Object_obj_chimneysmoke_Step_0, {}, "sz", 161},
        {"smoke given 4", Obj::obj_smoke_expl, kwl_Object_obj_smoke_expl_Step_0, {{"image_alpha", 4}}, "sz", 41},
        {"dust given 1", Obj::obj_sand_dust, kwl_Object_obj_sand_dust_Step_0, {{"image_alpha", 1}}, "sz", 67},
        {"healing sparkle", Obj::obj_hpfx, kwl_Object_obj_hpfx_Step_0, {{"z", 0}}, "time", 69},
        {"healing sparkle rate 1", Obj::obj_hpfx, kwl_Object_obj_hpfx_Step_0, {{"rate", 1}}, "time", 60},
        // Forty steps of 0.025 leave image_alpha just below 1 in single
        // precision, so a 41st lifts it to 1.025 and the fade takes 26 steps.
        {"balloon", Obj::obj_balloonfx, kwl_Object_obj_balloonfx_Step_0, {}, "z", 207},
        {"cymbal ring", Obj::obj_cymbal_circle, kwl_Object_obj_cymbal_circle_Step_0, {}, "born_fd", 6},
        {"shoe ring", Obj::obj_lightupshoe_circle, kwl_Object_obj_lightupshoe_circle_Step_0, {{"z", 0}}, "born_fd", 9},
        {"launch pad ring", Obj::obj_base_squarefx, kwl_Object_obj_base_squarefx_Step_0, {{"z", 0}}, "born_fd", 14},
        {"water ripple", Obj::obj_waterripple, kwl_Object_obj_waterripple_Step_0, {}, "born_fd", 57},
        {"gum splat", Obj::obj_gumspatter, kwl_Object_obj_gumspatter_Step_0, {}, "z", 215},
        {"pie splat", Obj::obj_piespatter, kwl_Object_obj_piespatter_Step_0, {}, "z", 143},
        {"snow splat", Obj::obj_snowspatter, kwl_Object_obj_snowspatter_Step_0, {}, "z", 101},
        {"water splat", Obj::obj_waterspatter, kwl_Object_obj_waterspatter_Step_0, {}, "z", 151},
        // 1 - 0.01 x 100 in single precision leaves 6.6e-7.
        {"ice shard", Obj::obj_iceshard, kwl_Object_obj_iceshard_Step_0, {{"sz", 6}}, "z", 101},
        {"wood shard", Obj::obj_woodshard, kwl_Object_obj_woodshard_Step_0, {}, "z", 20},
        {"feet trail", Obj::obj_feettrail, kwl_Object_obj_feettrail_Step_0, {{"z", 0}}, "z", 20},
        {"fist trail", Obj::obj_fisttrail, kwl_Object_obj_fisttrail_Step_0, {{"z", 0}}, "z", 20},
        {"sword trail", Obj::obj_swordtrail, kwl_Object_obj_swordtrail_Step_0, {{"z", 0}}, "z", 20},
        {"alien trail", Obj::obj_alientrail, kwl_Object_obj_alientrail_Step_0, {{"z", 0}}, "z", 51},
        {"blink trail", Obj::obj_playerblinktrail, kwl_Object_obj_playerblinktrail_Step_0, {{"z", 0}}, "z", 81},
        {"portal dust", Obj::obj_portal_dust, kwl_Object_obj_portal_dust_Step_0, {}, "sz", 52},
        {"fairy spark", Obj::obj_superarrow_fx, kwl_Object_obj_superarrow_fx_Step_0, {}, "z", 25},
        {"player spark", Obj::obj_superarrow_fx2, kwl_Object_obj_superarrow_fx2_Step_0, {}, "z", 25},
        {"wave-end spark", Obj::obj_superarrow_fx2, kwl_Object_obj_superarrow_fx2_Step_0, {{"fd_spd", 0.02}}, "z", 50},
        {"flash", Obj::obj_flashy, kwl_Object_obj_flashy_Step_0, {}, "time", 40},
        {"flash rate 1", Obj::obj_flashy, kwl_Object_obj_flashy_Step_0, {{"rate", 1}}, "time", 60},
        {"revive flash", Obj::obj_flashy2, kwl_Object_obj_flashy2_Step_0, {}, "time", 48},
        {"revive flash rate 0.75", Obj::obj_flashy2, kwl_Object_obj_flashy2_Step_0, {{"rate", 0.75}}, "time", 80},
        {"arrow flash", Obj::obj_arrowflash, kwl_Object_obj_arrowflash_Step_0, {}, "time", 4},
        {"implosion", Obj::obj_implosion, kwl_Object_obj_implosion_Step_0, {}, "time", 53},
        {"implosion 32", Obj::obj_implosion, kwl_Object_obj_implosion_Step_0, {{"size", 32}}, "time", 14},
        {"implosion 60 at 4", Obj::obj_implosion, kwl_Object_obj_implosion_Step_0, {{"size", 60}, {"rate", 4}}, "time", 11},
        {"implosion 20 at 3", Obj::obj_implosion, kwl_Object_obj_implosion_Step_0, {{"size", 20}, {"rate", 3}}, "time", 5},
        {"implosion 10 at 0.25", Obj::obj_implosion, kwl_Object_obj_implosion_Step_0, {{"size", 10}, {"rate", 0.25}}, "time", 9},
        {"implosion 36 at 0.5", Obj::obj_implosion, kwl_Object_obj_implosion_Step_0, {{"size", 36}, {"rate", 0.5}}, "time", 21},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CInstance* fx = Spawn(row.object, 300, 300);
        ASSERT_NE(fx, nullptr);
        for (const auto& [name, value] : row.sets) {
            if (std::string(name) == "image_alpha")
                PutBuiltin(fx, name, value);
            else
                Put(fx, name, value);
        }
        // Paused steps change nothing and do not count.
        const double age = Num(fx, row.age);
        SetGlobal(V::game_pause, 1);
        EXPECT_EQ(RunUntilGone(fx, row.step, 500), 0);
        EXPECT_EQ(Num(fx, row.age), age);
        SetGlobal(V::game_pause, 0);
        EXPECT_EQ(RunUntilGone(fx, row.step, 500), row.steps);
    }
}

TEST_F(EffectsTest, GroundCrackStaysTwoSecondsThenFadesEvenWhilePaused)
{
    CInstance* crack = Spawn(Obj::obj_groundcrack, 100, 200);
    SetGlobal(V::game_pause, 1);
    for (int n = 0; n < 119; ++n) kwl_Object_obj_groundcrack_Step_0(crack, crack);
    EXPECT_EQ(BuiltinOf(crack, "image_alpha"), 1);
    kwl_Object_obj_groundcrack_Step_0(crack, crack);
    EXPECT_FLOAT_EQ(BuiltinOf(crack, "image_alpha"), 0.95f);
    Calls().clear();
    kwl_Object_obj_groundcrack_Draw_0(crack, crack);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.475, 1e-6);
    const std::vector<double> floor = CallsOf("d3d_draw_floor").at(0).args;
    EXPECT_EQ((std::vector<double>(floor.begin(), floor.begin() + 6)), (std::vector<double>{62, 162, 4, 138, 238, 4}));
    EXPECT_EQ(CallsOf("d3d_set_culling").back().args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_alpha").back().args[0], 1);
    EXPECT_EQ(RunUntilGone(crack, kwl_Object_obj_groundcrack_Step_0, 100), 19);  // the 139th step
}

TEST_F(EffectsTest, SparklesAndNotesShrinkTowardsAThirdOfTheirHeightAndNotesIgnoreThePause)
{
    CInstance* sparkle = Spawn(Obj::obj_hpfx, 100, 100);
    Put(sparkle, "z", 0);
    Calls().clear();
    kwl_Object_obj_hpfx_Draw_73(sparkle, sparkle);
    Ctx c(ctrl, ctrl, "test");
    const double hpfx = Code(CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(Bg::bg_hpfx)}).raw());
    EXPECT_EQ(CallsOf("d3d_draw_wall").at(0).args, (std::vector<double>{92, 92, 16, 108, 108, -8, hpfx, 1, 1}));
    EXPECT_EQ(CallsOf("draw_set_alpha").at(0).args[0], 1);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 1);

    CInstance* note = Spawn(Obj::obj_musicfx, 100, 100);
    const double picture = Code(CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(Bg::bg_musicfx2)}).raw());
    EXPECT_EQ(Num(note, "my_tex"), picture);
    EXPECT_EQ(Num(note, "z"), 35);
    Put(note, "rate", 1);
    SetGlobal(V::game_pause, 1);
    for (int n = 0; n < 59; ++n) kwl_Object_obj_musicfx_Step_0(note, note);
    EXPECT_NEAR(Num(note, "z"), 271, 1e-9);
    Calls().clear();
    kwl_Object_obj_musicfx_Draw_73(note, note);
    EXPECT_EQ(CallsOf("d3d_draw_wall").at(0).args[6], picture);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 1 - 59 * 0.0166666666666667, 1e-12);
    EXPECT_EQ(RunUntilGone(note, kwl_Object_obj_musicfx_Step_0, 5), 1);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, FlashesStretchShrinkOrCollapseAsTheyFade)
{
    CInstance* flash = Spawn(Obj::obj_flashy, 100, 100);
    Put(flash, "rate", 30);  // half its life in one step
    kwl_Object_obj_flashy_Step_0(flash, flash);
    Calls().clear();
    kwl_Object_obj_flashy_Draw_73(flash, flash);
    std::vector<double> block = CallsOf("d3d_draw_block").at(0).args;
    EXPECT_NEAR(block[0], 99.5, 1e-9);
    EXPECT_NEAR(block[2], 40 + 120 - 15, 1e-9);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.5, 1e-9);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").front().args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);

    CInstance* revive = Spawn(Obj::obj_flashy2, 100, 100);
    EXPECT_EQ(Num(revive, "rot"), 180);
    EXPECT_EQ(Num(revive, "spd"), 1.5);
    kwl_Object_obj_flashy2_Step_0(revive, revive);  // random(2) - 1 answers 0: no turn
    EXPECT_NEAR(BuiltinOf(revive, "x"), 100 - 1.48, 1e-4);
    EXPECT_NEAR(Num(revive, "z"), 40 + 2.5, 1e-9);
    Calls().clear();
    kwl_Object_obj_flashy2_Draw_73(revive, revive);
    block = CallsOf("d3d_draw_block").at(0).args;
    const double s = 6 * (1 - Num(revive, "time"));
    EXPECT_NEAR(block[5] - block[2], 2 * s, 1e-9);

    CInstance* arrow = Spawn(Obj::obj_arrowflash, 100, 100);
    const double times[] = {1, 2.5, 4.75};
    for (double t : times) {
        kwl_Object_obj_arrowflash_Step_0(arrow, arrow);
        EXPECT_EQ(Num(arrow, "time"), t);
    }
    Calls().clear();
    kwl_Object_obj_arrowflash_Draw_0(arrow, arrow);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 1.25 - 4.75 / 8, 1e-9);
    const std::vector<Call> spheres = CallsOf("d3d_draw_ellipsoid");
    ASSERT_EQ(spheres.size(), 3u);
    EXPECT_NEAR(spheres[2].args[3], 100 + 2 * 3.25, 1e-9);
    EXPECT_EQ(CallsOf("texture_set_repeat").size(), 3u);

    CInstance* implosion = Spawn(Obj::obj_implosion, 100, 100);
    Calls().clear();
    kwl_Object_obj_implosion_Draw_0(implosion, implosion);
    EXPECT_EQ(CallsOf("draw_set_alpha").at(0).args[0], 1.25);
    EXPECT_EQ(CallsOf("d3d_draw_ellipsoid").at(2).args[3], 100 + 256);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, CreateValues)
{
    CInstance* goop = Spawn(Obj::obj_goop, 100, 100);
    EXPECT_EQ(BuiltinOf(goop, "image_xscale"), 8);
    EXPECT_EQ(BuiltinOf(goop, "alarm", 0), 45 + 12);  // irandom(25) answers 12
    EXPECT_EQ(Num(goop, "z2"), 3 + 6);                // choose(1, 2, 3, 4) answers 3
    EXPECT_EQ(Num(goop, "hurt_rt"), 40);
    CInstance* wall = Spawn(Obj::obj_firewall, 100, 100);
    EXPECT_EQ(Num(wall, "z2"), 52);
    EXPECT_EQ(Num(wall, "hurt_rt"), 7);
    EXPECT_EQ(Num(wall, "pulse"), 1);
    EXPECT_EQ(BuiltinOf(wall, "alarm", 0), 3);
    EXPECT_EQ(Num(wall, "tex"), Num(ctrlp, "tex_flame"));
    CInstance* ring = Spawn(Obj::obj_trumpetcircle, 100, 100);
    for (auto [name, value] : {std::pair{"z", 30.0}, {"spd", 10.0}, {"dmg", 7.0}, {"rad", 4.0}, {"z2", 6.0}})
        EXPECT_EQ(Num(ring, name), value) << name;
    EXPECT_EQ(BuiltinOf(ring, "alarm", 0), 4);
    CInstance* boom = Spawn(Obj::obj_explosion, 100, 100);
    EXPECT_EQ(Num(boom, "size"), 128);
    EXPECT_EQ(Num(boom, "rate"), 4);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, FootDustAndBloodSplatAreGoneWhenInstanceCreateReturns)
{
    Ctx c(ctrl, ctrl, "test");
    for (int32_t object : {Obj::obj_footdust, Obj::obj_bloodspatter}) {
        const Val id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(10), Val(10), Val(object)});
        EXPECT_GE(id.real(), 100000);
        EXPECT_FALSE(IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {id})));
        EXPECT_EQ(Count(object), 0);
    }
}

// ---- Drawing --------------------------------------------------------------------------

TEST_F(EffectsTest, ExplosionDrawsThreeAdditiveSpheresThatGrowWithAge)
{
    CInstance* boom = Spawn(Obj::obj_explosion, 200, 100);
    Put(boom, "z", 30);
    for (int n = 0; n < 14; ++n) kwl_Object_obj_explosion_Step_0(boom, boom);
    Calls().clear();
    const int32_t draws = device()->Count(NULLCALL_DRAW);
    kwl_Object_obj_explosion_Draw_0(boom, boom);
    const std::vector<Call> spheres = CallsOf("d3d_draw_ellipsoid");
    ASSERT_EQ(spheres.size(), 3u);
    const double time = Num(boom, "time");
    const double radii[3] = {128 * time, 128 * 1.5 * time, 128 * 2 * time};
    EXPECT_NEAR(radii[0], 119.5, 0.1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(spheres[k].args[0], 200 - radii[k]);
        EXPECT_DOUBLE_EQ(spheres[k].args[5], 30 + radii[k]);
        EXPECT_EQ(spheres[k].args[9], 8);
    }
    EXPECT_EQ(Names().front(), "draw_set_blend_mode");
    EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_alpha").front().args[0], 1.25);
    EXPECT_GT(device()->Count(NULLCALL_DRAW), draws);

    // The special one: a colour of five each step, finer spheres, fading.
    CInstance* special = Spawn(Obj::obj_explosion_special, 200, 100);
    for (int n = 0; n < 14; ++n) kwl_Object_obj_explosion_special_Step_0(special, special);
    Ctx c(ctrl, ctrl, "test");
    EXPECT_EQ(Num(special, "my_tex"), Code(CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(Bg::bg_blue)}).raw()));
    Calls().clear();
    kwl_Object_obj_explosion_special_Draw_0(special, special);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 1.25 - 14 * 4 * 0.0166666666666667, 1e-9);
    EXPECT_NEAR(CallsOf("d3d_draw_ellipsoid").at(0).args[3], 200 + 29.9, 0.05);
    EXPECT_EQ(CallsOf("d3d_draw_ellipsoid").at(2).args[9], 12);
    EXPECT_EQ(CallsOf("draw_set_alpha").back().args[0], 1);
}

TEST_F(EffectsTest, ZonesAndRingDrawTheirShapesAroundTheirExtents)
{
    // Goo: a closed 12-sided disc, height z2 * born_fd * scale * 0.2.
    CInstance* goop = Spawn(Obj::obj_goop, 300, 200);
    Calls().clear();
    kwl_Object_obj_goop_Draw_0(goop, goop);  // before the first Step: no extent
    ASSERT_EQ(CallsOf("d3d_draw_cylinder").size(), 1u);
    EXPECT_EQ(CallsOf("d3d_draw_cylinder")[0].args, (std::vector<double>{0, 0, 0, 0, 0, 0, Num(goop, "tex"), 1, 1, 1, 12}));
    for (int n = 0; n < 10; ++n) kwl_Object_obj_goop_Step_0(goop, goop);
    Calls().clear();
    kwl_Object_obj_goop_Draw_0(goop, goop);
    const std::vector<double> disc = CallsOf("d3d_draw_cylinder").at(0).args;
    const double scale = BuiltinOf(goop, "image_xscale");
    EXPECT_NEAR(scale, 7.8, 1e-5);
    EXPECT_NEAR(disc[0], 300 - 16 * scale, 1e-9);
    EXPECT_NEAR(disc[4], 200 + 16 * scale, 1e-9);
    EXPECT_NEAR(disc[2], 9 * Num(goop, "born_fd") * scale * 0.2, 1e-9);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 0);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 1);

    // Fire wall: turned about its origin, a core and an additive glow.
    CInstance* wall = Spawn(Obj::obj_firewall, 100, 100);
    PutBuiltin(wall, "image_angle", 45);
    PutBuiltin(wall, "image_xscale", 15);
    for (int n = 0; n < 80; ++n) kwl_Object_obj_firewall_Step_0(wall, wall);
    EXPECT_NEAR(Num(wall, "x2"), 100 + 960, 1e-6);
    Calls().clear();
    kwl_Object_obj_firewall_Draw_0(wall, wall);
    const std::vector<Call> flames = CallsOf("d3d_draw_ellipsoid");
    ASSERT_EQ(flames.size(), 2u);
    const double z2 = 52, sz = Num(wall, "sz"), ys = BuiltinOf(wall, "image_yscale"), fd = Num(wall, "born_fd");
    EXPECT_NEAR(flames[0].args[2], -z2 * sz, 1e-9);
    EXPECT_NEAR(flames[0].args[5], z2 * 0.6 * ys * fd * sz, 1e-9);  // random(0.8) answers 0.4
    EXPECT_NEAR(flames[1].args[0], Num(wall, "x1") - 2, 1e-9);      // random(2) + 1 answers 2
    EXPECT_NEAR(flames[1].args[5], (z2 * ys + 2) * fd * sz, 1e-9);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 45);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").at(1).args[0], 1);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(1).args[0], 0.625, 1e-9);
    EXPECT_EQ(CallsOf("draw_set_colour").back().args[0], 16777215);

    // Trumpet ring: an open 16-sided tube on its side, along its travel.
    CInstance* ring = Spawn(Obj::obj_trumpetcircle, 500, 500);
    Put(ring, "dir", 90);
    kwl_Object_obj_trumpetcircle_Step_0(ring, ring);
    EXPECT_NEAR(BuiltinOf(ring, "y"), 490, 1e-4);
    Calls().clear();
    kwl_Object_obj_trumpetcircle_Draw_0(ring, ring);
    const std::vector<double> tube = CallsOf("d3d_draw_cylinder").at(0).args;
    EXPECT_NEAR(tube[1], 490 - 4 * 12 * 0.03, 1e-6);
    EXPECT_NEAR(tube[5], 30 + 6 * (1 - 0.03) * 12 * 0.3, 1e-9);
    EXPECT_EQ(tube[9], 0);
    EXPECT_EQ(tube[10], 16);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_y").at(0).args[0], 90);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 90);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").front().args[0], 1);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, BubblesAndStinkPuffsRiseShrinkAndFade)
{
    CInstance* bubble = Spawn(Obj::obj_goobubbles, 50, 60);
    Calls().clear();
    kwl_Object_obj_goobubbles_Draw_73(bubble, bubble);  // no Step yet: radius 12, opaque
    EXPECT_EQ(CallsOf("d3d_draw_ellipsoid").at(0).args,
              (std::vector<double>{38, 48, 10, 62, 72, 34, Num(bubble, "my_tex"), 1, 1, 8}));
    EXPECT_EQ(CallsOf("draw_set_alpha").at(0).args[0], 1);
    Put(bubble, "rate", 30);  // half its life in one step
    kwl_Object_obj_goobubbles_Step_0(bubble, bubble);
    Calls().clear();
    kwl_Object_obj_goobubbles_Draw_73(bubble, bubble);
    const std::vector<double> sphere = CallsOf("d3d_draw_ellipsoid").at(0).args;
    EXPECT_NEAR(sphere[0], 50 - 6, 1e-9);
    EXPECT_NEAR(sphere[2], 10 + 30 + 12 - 6, 1e-9);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.5, 1e-9);
    EXPECT_EQ(CallsOf("draw_set_alpha").back().args[0], 1);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 1);

    CInstance* puff = Spawn(Obj::obj_doodoofumes, 50, 60);
    Calls().clear();
    kwl_Object_obj_doodoofumes_Draw_73(puff, puff);
    EXPECT_EQ(CallsOf("d3d_draw_wall").at(0).args[0], 40);
    EXPECT_EQ(CallsOf("d3d_draw_wall").at(0).args[2], 15 + 20);
    EXPECT_EQ(CallsOf("d3d_draw_wall").at(0).args[5], 15 - 20);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, PuffsTakeTheirMembersValuesDriftAndDrawTheDustAsABall)
{
    // random answers half its range, choose its middle argument.
    struct Row {
        int32_t object;
        double alpha, z, drop, sz, spd;
        int32_t background;
    };
    const Row rows[] = {
        {Obj::obj_flametrail, 1.5, 31, 0, 8, -1, Bg::bg_orange},
        {Obj::obj_flame_expl, 1.5, 31, 0, 8, 4.5, Bg::bg_orange},
        {Obj::obj_smoke_expl, 3, 31, 1, 8, 1.5, Bg::bg_gray66},
        {Obj::obj_sand_dust, 0.75, 0, 0.3, 5, 0.3, Bg::bg_tan},
        {Obj::obj_chimneysmoke, 0.8, 170, 0.5, 17, 0.135, Bg::bg_gray66},
    };
    Ctx c(ctrl, ctrl, "test");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object);
        CInstance* puff = Spawn(row.object, 100, 100);
        EXPECT_FLOAT_EQ(BuiltinOf(puff, "image_alpha"), row.alpha);
        EXPECT_EQ(Num(puff, "z"), row.z);
        EXPECT_NEAR(Num(puff, "drop"), row.drop, 1e-12);
        EXPECT_EQ(Num(puff, "sz"), row.sz);
        EXPECT_EQ(Num(puff, "tex"),
                  Code(CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(row.background)}).raw()));
        if (row.spd < 0) continue;
        EXPECT_NEAR(Num(puff, "spd"), row.spd, 1e-12);
        EXPECT_NEAR(Num(puff, "xgo"), -row.spd, 1e-4);  // dir 180
        EXPECT_NEAR(Num(puff, "ygo"), 0, 1e-4);
    }
    CInstance* dust = Spawn(Obj::obj_sand_dust, 100, 100);
    kwl_Object_obj_sand_dust_Step_0(dust, dust);
    EXPECT_NEAR(BuiltinOf(dust, "x"), 99.7, 1e-4);
    Calls().clear();
    kwl_Object_obj_sand_dust_Draw_0(dust, dust);
    const std::vector<double> ball = CallsOf("d3d_draw_ellipsoid").at(0).args;
    EXPECT_NEAR(ball[0], 99.7 - 5.1, 1e-4);
    EXPECT_NEAR(ball[5], 0.6 + 5.1, 1e-9);
    EXPECT_FLOAT_EQ(CallsOf("draw_set_alpha").at(0).args[0], 0.735f);
    EXPECT_TRUE(CallsOf("draw_set_blend_mode").empty());
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, CelebrationDropsBalloonsNearThePlayersThatRiseThenSinkTurnAndFade)
{
    SetOn(Obj::obj_ctrl, V::xaliveAVG, 1000);
    SetOn(Obj::obj_ctrl, V::yaliveAVG, 2000);
    SetOn(Obj::obj_ctrlp, V::mdl_balloons, 7);
    CInstance* party = Spawn(Obj::obj_gameendfx, 0, 0);
    EXPECT_EQ(BuiltinOf(party, "alarm", 0), 5);
    Fraction() = 0.25;
    kwl_Object_obj_gameendfx_Alarm_0(party, party);
    EXPECT_EQ(BuiltinOf(party, "alarm", 0), 21);  // irandom(5) answers 1
    ASSERT_EQ(Count(Obj::obj_balloonfx), 1);
    CInstance* balloon = nullptr;
    for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
        if (i->object_index == Obj::obj_balloonfx) balloon = i;
    EXPECT_EQ(BuiltinOf(balloon, "x"), 1000 - 350 + 175);
    EXPECT_EQ(BuiltinOf(balloon, "y"), 2000 - 350 + 175);
    EXPECT_EQ(Num(balloon, "rot_spd"), -0.5);  // choose(-2, -1, 1, 2) answers -1
    EXPECT_EQ(Num(balloon, "mdl"), 7);
    // Paused: no balloon, the rhythm goes on.
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_gameendfx_Alarm_0(party, party);
    EXPECT_EQ(Count(Obj::obj_balloonfx), 1);
    EXPECT_EQ(BuiltinOf(party, "alarm", 0), 21);
    SetGlobal(V::game_pause, 0);

    kwl_Object_obj_balloonfx_Step_0(balloon, balloon);
    EXPECT_EQ(Num(balloon, "z"), 305);
    EXPECT_EQ(Num(balloon, "drop"), 0);
    EXPECT_EQ(Num(balloon, "dir"), -0.5);
    for (int n = 2; n <= 179; ++n) kwl_Object_obj_balloonfx_Step_0(balloon, balloon);
    EXPECT_NEAR(Num(balloon, "z"), -4.8, 0.1);
    EXPECT_EQ(Num(balloon, "born"), 0);
    EXPECT_FLOAT_EQ(BuiltinOf(balloon, "image_alpha"), 1.025f);
    kwl_Object_obj_balloonfx_Step_0(balloon, balloon);
    EXPECT_EQ(Num(balloon, "born"), 1);
    Calls().clear();
    kwl_Object_obj_balloonfx_Draw_0(balloon, balloon);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 179 * 0.5);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 0);
    EXPECT_EQ(CallsOf("draw_set_alpha").back().args[0], 1);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, RingsWidenWhileTheirWallsSinkAndTheRippleFades)
{
    CInstance* ring = Spawn(Obj::obj_cymbal_circle, 400, 300);
    const double radius[] = {38.4, 76.8, 115.2, 153.6, 192};
    const double top[] = {47.28, 42.96, 38.64, 34.32, 30};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        kwl_Object_obj_cymbal_circle_Step_0(ring, ring);
        Calls().clear();
        kwl_Object_obj_cymbal_circle_Draw_0(ring, ring);
        const std::vector<double> wall = CallsOf("d3d_draw_cylinder").at(0).args;
        EXPECT_NEAR(wall[3] - 400, radius[n], 1e-9);
        EXPECT_NEAR(wall[5], top[n], 1e-9);
        EXPECT_EQ(wall[2], 30);
        EXPECT_EQ(wall[9], 0);
        EXPECT_EQ(wall[10], 16);
    }
    EXPECT_EQ(CallsOf("draw_set_blend_mode").front().args[0], 1);
    EXPECT_EQ(CallsOf("d3d_transform_set_identity").size(), 2u);

    CInstance* ripple = Spawn(Obj::obj_waterripple, 400, 300);
    for (int n = 0; n < 56; ++n) kwl_Object_obj_waterripple_Step_0(ripple, ripple);
    EXPECT_NEAR(Num(ripple, "x2") - Num(ripple, "x1"), 96.768, 1e-6);
    Calls().clear();
    kwl_Object_obj_waterripple_Draw_0(ripple, ripple);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.4 * (1 - Num(ripple, "born_fd")), 1e-12);
    EXPECT_LT(CallsOf("draw_set_alpha").at(0).args[0], 0);  // the built-in clamps it to 0
    EXPECT_EQ(CallsOf("d3d_draw_floor").at(0).args[2], 1);
    EXPECT_EQ(CallsOf("draw_set_alpha").back().args[0], 1);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, SplatsFlyOnAnArcLandAndShrink)
{
    CInstance* gum = Spawn(Obj::obj_gumspatter, 100, 100);
    EXPECT_EQ(Num(gum, "z"), 32);      // 16 + random(32)
    EXPECT_EQ(Num(gum, "drop"), 1);    // 2 x random(1)
    EXPECT_EQ(Num(gum, "sz"), 3);      // 2 + random(2)
    EXPECT_EQ(Num(gum, "xgo"), 9);     // 6 + random(6) along 0
    Put(gum, "z", 16);
    Put(gum, "drop", 0);
    Put(gum, "xgo", 1);
    for (int n = 1; n <= 19; ++n) {
        kwl_Object_obj_gumspatter_Step_0(gum, gum);
        if (n == 17) {
            EXPECT_NEAR(Num(gum, "z"), 2.4, 1e-9);
        }
        if (n == 18) {
            EXPECT_NEAR(Num(gum, "z"), 0.7, 1e-9);
        }
    }
    EXPECT_NEAR(Num(gum, "z"), -1.1, 1e-9);
    kwl_Object_obj_gumspatter_Step_0(gum, gum);
    EXPECT_EQ(Num(gum, "z"), 0);
    EXPECT_NEAR(BuiltinOf(gum, "x"), 119, 1e-4);
    Calls().clear();
    kwl_Object_obj_gumspatter_Draw_0(gum, gum);
    EXPECT_EQ(CallsOf("d3d_transform_add_scaling").at(0).args, (std::vector<double>{3, 3, 1}));
    EXPECT_EQ(CallsOf("d3d_model_draw").size(), 1u);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 0);
    // Shrinks from its 143rd step to just below 0 and stays there.
    Put(gum, "sz", 2);
    for (int n = 21; n <= 176; ++n) kwl_Object_obj_gumspatter_Step_0(gum, gum);
    EXPECT_NEAR(Num(gum, "sz"), -0.04, 1e-9);
    kwl_Object_obj_gumspatter_Step_0(gum, gum);
    EXPECT_NEAR(Num(gum, "sz"), -0.04, 1e-9);

    // A water droplet from a footfall lands once, 12 units on.
    CInstance* water = Spawn(Obj::obj_waterspatter, 100, 100);
    EXPECT_EQ(Num(water, "sz"), 1);  // 0.5 + randovar
    Put(water, "z", 6);
    Put(water, "drop", 0);
    Put(water, "xgo", 1);
    Put(water, "ygo", 0);
    for (int n = 1; n <= 12; ++n) kwl_Object_obj_waterspatter_Step_0(water, water);
    EXPECT_EQ(Num(water, "dropped"), 0);
    kwl_Object_obj_waterspatter_Step_0(water, water);
    EXPECT_EQ(Num(water, "dropped"), 1);
    EXPECT_EQ(Num(water, "z"), 0);
    EXPECT_NEAR(BuiltinOf(water, "x"), 112, 1e-4);
    EXPECT_TRUE(water->Usable());
    Calls().clear();
    kwl_Object_obj_waterspatter_Draw_0(water, water);
    EXPECT_EQ(CallsOf("d3d_transform_add_scaling").at(0).args, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(CallsOf("d3d_set_culling").back().args[0], 1);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, ShardsFlyLandAndShrinkWhileFeathersSpinAndFadeEvenPaused)
{
    CInstance* wood = Spawn(Obj::obj_woodshard, 100, 100);
    EXPECT_EQ(Num(wood, "sz"), 5.5);   // 4.5 + random(2)
    EXPECT_EQ(Num(wood, "drop"), 0);   // (random(1) - 0.5) x 2
    EXPECT_EQ(Num(wood, "gox"), 0);    // (random(2) - 1) x 3
    Put(wood, "drop", 0.5);
    for (int n = 0; n < 19; ++n) kwl_Object_obj_woodshard_Step_0(wood, wood);
    EXPECT_NEAR(Num(wood, "z"), 23.82, 1e-9);
    EXPECT_NEAR(BuiltinOf(wood, "image_xscale"), 0.05, 1e-6);
    EXPECT_NEAR(BuiltinOf(wood, "image_yscale"), 0.035, 1e-6);
    Calls().clear();
    kwl_Object_obj_woodshard_Draw_0(wood, wood);
    EXPECT_NEAR(CallsOf("d3d_transform_add_scaling").at(0).args[0], 5.5 * 0.05, 1e-6);
    EXPECT_TRUE(CallsOf("draw_set_blend_mode").empty());
    EXPECT_TRUE(CallsOf("draw_set_alpha").empty());

    CInstance* ice = Spawn(Obj::obj_iceshard, 100, 100);
    Put(ice, "z", 1);
    Put(ice, "drop", -2);
    Put(ice, "gox", 2);
    kwl_Object_obj_iceshard_Step_0(ice, ice);  // below the ground
    kwl_Object_obj_iceshard_Step_0(ice, ice);  // lands
    EXPECT_EQ(Num(ice, "z"), 0);
    EXPECT_EQ(Num(ice, "gox"), 0);
    kwl_Object_obj_iceshard_Step_0(ice, ice);
    EXPECT_NEAR(BuiltinOf(ice, "x"), 102, 1e-4);
    Calls().clear();
    kwl_Object_obj_iceshard_Draw_0(ice, ice);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").front().args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);

    CInstance* feather = Spawn(Obj::obj_pillowfeathers, 100, 100);
    EXPECT_EQ(Num(feather, "rot"), 180);
    SetGlobal(V::game_pause, 1);
    for (int n = 0; n < 33; ++n) kwl_Object_obj_pillowfeathers_Step_0(feather, feather);
    EXPECT_NEAR(BuiltinOf(feather, "image_alpha"), 0.01, 1e-5);
    EXPECT_NEAR(BuiltinOf(feather, "image_xscale"), 0.67, 1e-5);
    EXPECT_EQ(Num(feather, "rot"), 180 + 33 * 12);
    Calls().clear();
    kwl_Object_obj_pillowfeathers_Draw_0(feather, feather);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.01, 1e-5);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 180 + 33 * 12);
    EXPECT_EQ(RunUntilGone(feather, kwl_Object_obj_pillowfeathers_Step_0, 5), 1);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, TrailsTurnAboutTheirPointAndDrawAdditivelyAsTheyFade)
{
    auto make = [&](int32_t object) {
        CInstance* t = Spawn(object, 100, 200);
        Put(t, "rot", 30);
        Put(t, "z", 10);
        Put(t, "my_col", 255);
        Put(t, "my_tex", -1);
        Put(t, "mdl", -1);
        Put(t, "scl", 2);
        for (int n = 0; n < 10; ++n) {  // half faded: 0.5
            Handler step = object == Obj::obj_feettrail ? kwl_Object_obj_feettrail_Step_0
                         : object == Obj::obj_fisttrail ? kwl_Object_obj_fisttrail_Step_0
                                                        : kwl_Object_obj_swordtrail_Step_0;
            step(t, t);
        }
        Calls().clear();
        return t;
    };
    CInstance* feet = make(Obj::obj_feettrail);
    kwl_Object_obj_feettrail_Draw_0(feet, feet);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 30);
    EXPECT_NEAR(CallsOf("d3d_transform_add_scaling").at(0).args[2], 0.5, 1e-6);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.5, 1e-6);
    EXPECT_EQ(CallsOf("draw_set_colour").at(0).args[0], 255);
    EXPECT_EQ(CallsOf("draw_set_colour").back().args[0], 16777215);
    EXPECT_EQ(CallsOf("draw_set_alpha_test").size(), 2u);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").front().args[0], 1);

    CInstance* fist = make(Obj::obj_fisttrail);
    kwl_Object_obj_fisttrail_Draw_0(fist, fist);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.35, 1e-6);
    EXPECT_TRUE(CallsOf("draw_set_alpha_test").empty());
    EXPECT_EQ(CallsOf("d3d_transform_add_scaling").at(0).args, (std::vector<double>{2, 2, 2}));

    CInstance* sword = make(Obj::obj_swordtrail);
    kwl_Object_obj_swordtrail_Draw_0(sword, sword);
    const std::vector<double> blade = CallsOf("d3d_draw_floor").at(0).args;
    EXPECT_EQ((std::vector<double>(blade.begin(), blade.begin() + 6)),
              (std::vector<double>{114, 195.5, 9.5, 191, 204.5, 9.5}));
    EXPECT_TRUE(CallsOf("draw_set_colour").empty());

    CInstance* alien = Spawn(Obj::obj_alientrail, 100, 200);
    Put(alien, "rot", 30);
    Put(alien, "z", 0);
    Calls().clear();
    kwl_Object_obj_alientrail_Draw_0(alien, alien);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 210);
    EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], 0.95, 1e-9);  // 1 - 0.1 + random(0.1)
    EXPECT_EQ(CallsOf("d3d_transform_add_scaling").at(0).args, (std::vector<double>{2, 2, 2}));
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, PortalBeamFliesStraightFirstThenSteersAndEndsEvenPaused)
{
    CInstance* player = harness->Create(Obj::obj_player, 100, 300);  // below the beam
    CInstance* beam = Spawn(Obj::obj_portal_beam, 100, 100);
    EXPECT_NEAR(Num(beam, "dir"), 270, 1e-4);
    EXPECT_EQ(Num(beam, "target_player"), beam->id);
    Calls().clear();
    kwl_Object_obj_portal_beam_Draw_0(beam, beam);  // sz 0: a cube of no size
    EXPECT_EQ(CallsOf("d3d_draw_block").at(0).args[0], 100);
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_portal_beam_Step_0(beam, beam);
    EXPECT_NEAR(BuiltinOf(beam, "y"), 110.1, 1e-4);
    EXPECT_NEAR(BuiltinOf(beam, "x"), 100, 1e-4);
    EXPECT_NEAR(Num(beam, "sz"), 0.05, 1e-12);
    EXPECT_EQ(RunUntilGone(beam, kwl_Object_obj_portal_beam_Step_0, 100), 75);  // its 76th step
    EXPECT_TRUE(player->Usable());

    CInstance* dust = Spawn(Obj::obj_portal_dust, 100, 100);
    for (int n = 0; n < 10; ++n) kwl_Object_obj_portal_dust_Step_0(dust, dust);  // paused: nothing
    EXPECT_EQ(Num(dust, "born"), 0);
    SetGlobal(V::game_pause, 0);
    for (int n = 0; n < 10; ++n) kwl_Object_obj_portal_dust_Step_0(dust, dust);
    EXPECT_NEAR(BuiltinOf(dust, "x"), 80, 1e-3);  // dir 180, 2 a step
    Calls().clear();
    kwl_Object_obj_portal_dust_Draw_0(dust, dust);
    EXPECT_NEAR(CallsOf("d3d_transform_add_scaling").at(0).args[0], 1 - 10 * 0.55 * 0.035, 1e-9);
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

TEST_F(EffectsTest, SparksFlickerAndPulseFairySparksEvenWhilePaused)
{
    CInstance* fairy = Spawn(Obj::obj_superarrow_fx, 100, 100);
    SetGlobal(V::game_pause, 1);
    Calls().clear();
    kwl_Object_obj_superarrow_fx_Draw_0(fairy, fairy);  // random(1) answers 0.5: shown
    EXPECT_EQ(CallsOf("d3d_transform_add_scaling").at(0).args, (std::vector<double>{3, 3, 3}));
    EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);
    Put(fairy, "fd", 0.2);  // shown only when the draw beats 0.4
    Fraction() = 0.3;
    Calls().clear();
    kwl_Object_obj_superarrow_fx_Draw_0(fairy, fairy);
    EXPECT_TRUE(CallsOf("d3d_model_draw").empty());
    EXPECT_TRUE(CallsOf("d3d_set_lighting").empty());

    SetGlobal(V::game_pause, 0);
    Fraction() = 0.5;
    CInstance* spark = Spawn(Obj::obj_superarrow_fx2, 100, 100);
    Put(spark, "spd", 5);
    kwl_Object_obj_superarrow_fx2_Step_0(spark, spark);
    EXPECT_NEAR(BuiltinOf(spark, "x"), 100 - 4.975, 1e-4);  // dir 180
    EXPECT_EQ(Num(spark, "do_draw"), 1);
    EXPECT_NEAR(Num(spark, "draw_scl"), 0.995 + 0.5 * 4 * 0.96, 1e-12);
    Calls().clear();
    kwl_Object_obj_superarrow_fx2_Draw_0(spark, spark);
    EXPECT_NEAR(CallsOf("d3d_transform_add_scaling").at(0).args[0], 0.995 + 0.5 * 4 * 0.96, 1e-12);
    Fraction() = 0.01;  // below (1 - 0.92) / 2: hidden
    kwl_Object_obj_superarrow_fx2_Step_0(spark, spark);
    EXPECT_EQ(Num(spark, "do_draw"), 0);
    Calls().clear();
    kwl_Object_obj_superarrow_fx2_Draw_0(spark, spark);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(quiet->All().empty()) << quiet->All().front().message;
}

// ---- Zones ------------------------------------------------------------------------------

TEST_F(EffectsTest, GooSlowsEveryoneAndHurtsOnTheFortiethSharedContact)
{
    CInstance* goop = Spawn(Obj::obj_goop, 300, 300);
    CInstance* human = Player(300, 300, 0);
    CInstance* away = Player(900, 900, 0);
    for (int n = 1; n <= 39; ++n) kwl_Object_obj_goop_Step_0(goop, goop);
    EXPECT_EQ(Num(goop, "hurt_now"), 39);
    EXPECT_EQ(Num(human, "hp"), 100);
    EXPECT_NEAR(BuiltinOf(human, "phy_linear_velocity_x"), 10 * std::pow(0.92, 39), 1e-3);
    EXPECT_EQ(BuiltinOf(away, "phy_linear_velocity_x"), 10);
    kwl_Object_obj_goop_Step_0(goop, goop);
    EXPECT_EQ(Num(goop, "hurt_now"), 0);
    EXPECT_EQ(Num(human, "hp"), 85);
    EXPECT_EQ(Num(human, "hurt"), 1);
    EXPECT_TRUE(CallsOf("physics_apply_impulse").empty());  // humans are never pushed

    // FEARLESS: no slowing, still counted.
    SetOn(Obj::obj_ctrl, V::dream_pool, Val(1), ArrayIndex_Make(8, 2));
    PutBuiltin(human, "phy_linear_velocity_x", 10);
    kwl_Object_obj_goop_Step_0(goop, goop);
    EXPECT_EQ(BuiltinOf(human, "phy_linear_velocity_x"), 10);
    EXPECT_EQ(Num(goop, "hurt_now"), 1);
}

TEST_F(EffectsTest, GooPushesBotsOutAndSometimesSendsThemDashingAway)
{
    CInstance* goop = Spawn(Obj::obj_goop, 300, 300);
    CInstance* bot = Player(310, 300, 1);
    Calls().clear();
    kwl_Object_obj_goop_Step_0(goop, goop);
    ASSERT_EQ(CallsOf("physics_apply_impulse").size(), 1u);
    EXPECT_EQ(CallsOf("physics_apply_impulse")[0].args, (std::vector<double>{310, 300, 80, 0}));
    EXPECT_TRUE(CallsOf("random").size() == 1);
    Fraction() = 0.95;  // random(1) above 0.9: turn away from the centre and dash
    Put(bot, "sprint_timer", 0);
    kwl_Object_obj_goop_Step_0(goop, goop);
    EXPECT_NEAR(Num(bot, "move_rot"), 180 - 180, 1e-9);
    EXPECT_NEAR(BuiltinOf(bot, "phy_rotation"), 0, 1e-4);
    EXPECT_GT(Num(bot, "sprint_timer"), 0);
    // A bot in its hurt state is not pushed.
    Put(bot, "hurt", 0.5);
    Calls().clear();
    kwl_Object_obj_goop_Step_0(goop, goop);
    EXPECT_TRUE(CallsOf("physics_apply_impulse").empty());
}

TEST_F(EffectsTest, FireWallBurnsOnTheSeventhContactOnlyAPlayerThatIsUp)
{
    CInstance* wall = Spawn(Obj::obj_firewall, 100, 100);
    PutBuiltin(wall, "image_xscale", 15);
    CInstance* human = Player(500, 100, 0);
    for (int n = 1; n <= 6; ++n) kwl_Object_obj_firewall_Alarm_0(wall, wall);
    EXPECT_EQ(Num(wall, "hurt_now"), 6);
    EXPECT_NEAR(BuiltinOf(human, "phy_linear_velocity_x"), 10 * std::pow(0.88, 6), 1e-3);
    kwl_Object_obj_firewall_Alarm_0(wall, wall);
    EXPECT_EQ(Num(wall, "hurt_now"), 0);
    EXPECT_EQ(Num(human, "hp"), 91);
    EXPECT_EQ(Num(human, "onfire"), 1);
    EXPECT_EQ(Num(human, "hurt"), 1);
    EXPECT_EQ(BuiltinOf(human, "alarm", 0), 8);
    // Still hurt: the next seventh contact is lost.
    for (int n = 1; n <= 7; ++n) kwl_Object_obj_firewall_Alarm_0(wall, wall);
    EXPECT_EQ(Num(human, "hp"), 91);
    EXPECT_EQ(Num(wall, "hurt_now"), 0);
    // Each firing throws a flame puff and re-arms in 2 or 3 steps.
    EXPECT_GE(Count(Obj::obj_flame), 14);
    EXPECT_EQ(BuiltinOf(wall, "alarm", 0), 3);
}

// The wall's area is its sprite's rectangle scaled and turned with it: 64 x
// 15 long from its origin along image_angle, 8 to each side. Turned as the
// dragon leaves it, it slows a player on it half way and at its far end, and
// not one 60 off either side, where the box round the turned strip reached
// (the player's mask is precise, so it meets the wall's turned rectangle).
TEST_F(EffectsTest, FireWallSlowsOnlyThePlayersOnItsTurnedStrip)
{
    struct Row {
        const char* what;
        double along, across;  // from the origin, pixels
        bool slowed;
    };
    const Row rows[] = {
        {"on it, half way", 480, 0, true},
        {"at its far end", 960, 0, true},
        {"60 off one side", 480, 60, false},
        {"60 off the other side", 480, -60, false},
    };
    for (const double angle : {45.0, -150.0}) {
        SCOPED_TRACE("turned " + std::to_string(angle));
        CInstance* wall = Spawn(Obj::obj_firewall, 1000, 1000);
        PutBuiltin(wall, "image_angle", angle);
        PutBuiltin(wall, "image_xscale", 15);
        const double r = angle * 3.14159265358979323846 / 180;
        std::vector<CInstance*> players;
        for (const Row& row : rows)
            players.push_back(Player(1000 + row.along * std::cos(r) + row.across * std::sin(r),
                                     1000 - row.along * std::sin(r) + row.across * std::cos(r), 0));
        kwl_Object_obj_firewall_Alarm_0(wall, wall);
        for (size_t k = 0; k < players.size(); ++k) {
            SCOPED_TRACE(rows[k].what);
            EXPECT_NEAR(BuiltinOf(players[k], "phy_linear_velocity_x"), rows[k].slowed ? 8.8 : 10, 1e-3)
                << players[k]->x << ", " << players[k]->y;
        }
        for (CInstance* p : players) RoomInstances_Delete(ActiveRoom, p);
        RoomInstances_Delete(ActiveRoom, wall);
    }
}

// A burning player's step sheds a flame puff at its feet on a draw of
// random(1) above 0.85, a chance of 0.15; 0.85 itself sheds none.
TEST_F(EffectsTest, ABurningPlayerShedsAFlamePuffOnFifteenPercentOfItsSteps)
{
    CInstance* p = Player(320, 240, 0);
    const struct {
        double draw;
        bool puff;
    } cases[] = {{0.5, false}, {0.85, false}, {0.85 + 1e-9, true}, {0.86, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.draw);
        Fraction() = k.draw;
        Calls().clear();
        const int32_t before = Count(Obj::obj_flame);
        ASSERT_TRUE(harness->RunScript(Scr::scr_onfire, p));
        const auto draws = CallsOf("random");
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0].args, std::vector<double>{1});
        EXPECT_EQ(Count(Obj::obj_flame), before + (k.puff ? 1 : 0));
        if (!k.puff) continue;
        Ctx c(nullptr, nullptr, "test");
        CInstance* last = nullptr;
        for (With w(c, Obj::obj_flame); w; w.Next()) last = c.self;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->x, 320);
        EXPECT_EQ(last->y, 240);
        RoomInstances_Delete(ActiveRoom, last);
    }
}

TEST_F(EffectsTest, FireWallPushesABurnedBotAndAWeakPlayerGoesDown)
{
    CInstance* wall = Spawn(Obj::obj_firewall, 100, 100);
    PutBuiltin(wall, "image_xscale", 15);
    CInstance* bot = Player(400, 100, 1);
    Put(bot, "hp", 5);
    Put(wall, "hurt_now", 6);
    Calls().clear();
    kwl_Object_obj_firewall_Alarm_0(wall, wall);
    EXPECT_EQ(Num(bot, "hp"), 0);
    EXPECT_EQ(Num(bot, "dead"), 1);
    ASSERT_EQ(CallsOf("physics_apply_impulse").size(), 1u);
    EXPECT_EQ(CallsOf("physics_apply_impulse")[0].args, (std::vector<double>{400, 100, 3000, 0}));

    // Paused: no puff, no contact, but the alarm re-arms.
    SetGlobal(V::game_pause, 1);
    Put(wall, "hurt_now", 3);
    PutBuiltin(wall, "alarm", -1, 0);
    kwl_Object_obj_firewall_Alarm_0(wall, wall);
    EXPECT_EQ(Num(wall, "hurt_now"), 3);
    EXPECT_EQ(BuiltinOf(wall, "alarm", 0), 3);
}

// ---- Trumpet ring --------------------------------------------------------------------

TEST_F(EffectsTest, TrumpetPulsesReachFartherAndHitSofterAsTheRingWidens)
{
    CInstance* ring = Spawn(Obj::obj_trumpetcircle, 500, 500);
    Put(ring, "spd", 0);
    for (int n = 0; n < 5; ++n) kwl_Object_obj_trumpetcircle_Step_0(ring, ring);  // born_fd 0.15
    const double fd = Num(ring, "born_fd");
    const double radius = 4 * 12 * fd;  // 7.2
    CInstance* near = harness->Create(Obj::obj_crate, 505, 500);
    CInstance* far = harness->Create(Obj::obj_crate, 510, 500);
    for (CInstance* crate : {near, far}) {
        Put(crate, "born", 1);
        Put(crate, "hp", 100);
    }
    // Paused or not, the pulse goes off.
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_trumpetcircle_Alarm_0(ring, ring);
    EXPECT_NEAR(Num(near, "hp"), 100 - 7 * 0.7 * (1.5 - fd), 1e-9);
    EXPECT_EQ(Num(far, "hp"), 100);
    EXPECT_LT(5, radius);
    EXPECT_EQ(BuiltinOf(ring, "alarm", 0), 5);
}
