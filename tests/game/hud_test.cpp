// The HUD, the pause menu, the end-of-match screen and the static overlay on
// the real engine with the game's data, the graphics on the recording null
// device. Drawing built-ins are recorded (numbers and texts) and then run;
// key, button and stick reads are answered from the test's own input, and
// sounds, physics pausing and the save's file write are only recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/io_state.h"
#include "engine/world/game_step.h"
#include "tests/support/running_recorder.h"
#include "tests/support/null_device_game.h"

void kwl_Object_obj_hud_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_hud_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_hud_Draw_64(CInstance*, CInstance*);
void kwl_Object_obj_hud_Draw_75(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Draw_64(CInstance*, CInstance*);
void kwl_Object_obj_tutfairy_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_tutfairy_Alarm_0(CInstance*, CInstance*);
void kwl_Object_obj_tutfairy_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_ingamemenu_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_ingamemenu_Draw_64(CInstance*, CInstance*);
void kwl_Object_obj_ingamemenu_Other_5(CInstance*, CInstance*);
void kwl_Object_obj_endgamemenu_Alarm_0(CInstance*, CInstance*);
void kwl_Object_obj_endgamemenu_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_endgamemenu_Draw_64(CInstance*, CInstance*);
void kwl_Object_obj_statichud_Draw_75(CInstance*, CInstance*);
void kwl_Object_obj_tutorial_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_tutorial_Alarm_7(CInstance*, CInstance*);
void kwl_Object_obj_tutorial_Draw_64(CInstance*, CInstance*);
void kwl_Object_obj_upgrade_screen_Draw_64(CInstance*, CInstance*);
void kwl_Object_obj_virtjoy_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_rejoinmenu_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_rejoinmenu_Draw_64(CInstance*, CInstance*);

using namespace kwl;

namespace {

// ---- Recorders -------------------------------------------------------------------

struct Input {
    std::set<int32_t> keys;                      // pressed this step
    std::set<int32_t> keysHeld;                  // down
    std::set<std::pair<int32_t, int32_t>> pads;  // (pad, button) pressed this step
    std::map<std::pair<int32_t, int32_t>, double> axes;
    std::set<std::pair<int32_t, int32_t>> padsHeld;  // (pad, button) down
    double mouseX = 0, mouseY = 0;
    bool released = false;
};
Input& In()
{
    static Input in;
    return in;
}

const std::vector<std::string> kHooked = {
    // recorded, then run
    "draw_set_alpha", "draw_set_colour", "draw_set_blend_mode", "draw_set_font", "draw_set_halign",
    "draw_set_valign", "d3d_set_lighting", "texture_set_interpolation", "draw_text_transformed", "draw_sprite_ext",
    "draw_background_ext", "draw_background_tiled_ext", "draw_rectangle", "draw_sprite_stretched",
    "make_colour_hsv", "make_colour_rgb", "d3d_set_culling", "texture_set_repeat", "d3d_transform_set_identity",
    "d3d_transform_add_translation", "d3d_transform_add_rotation_z", "d3d_draw_block", "d3d_draw_ellipsoid",
    // answered here
    "keyboard_check_pressed", "gamepad_button_check_pressed", "gamepad_axis_value", "audio_play_sound_on",
    "physics_pause_enable", "buffer_save_async", "show_debug_message", "audio_master_gain", "audio_emitter_gain",
    "xboxone_fire_event", "gamepad_button_check", "keyboard_check", "audio_emitter_pitch",
    "physics_apply_local_impulse", "device_mouse_raw_x", "device_mouse_raw_y", "device_mouse_check_button_released",
};
constexpr size_t kFirstAnswered = 23;

// Keys, buttons, sticks and the mouse from the test's own input; the rest 0.
void AnswerFromInput(RValue& result, const Call& call, int, RValue*)
{
    const std::string& n = call.name;
    double answer = 0;
    if (n == "keyboard_check_pressed") answer = In().keys.count(int32_t(call.args.at(0))) ? 1 : 0;
    if (n == "keyboard_check") answer = In().keysHeld.count(int32_t(call.args.at(0))) ? 1 : 0;
    if (n == "gamepad_button_check_pressed")
        answer = In().pads.count({int32_t(call.args.at(0)), int32_t(call.args.at(1))}) ? 1 : 0;
    if (n == "gamepad_button_check")
        answer = In().padsHeld.count({int32_t(call.args.at(0)), int32_t(call.args.at(1))}) ? 1 : 0;
    if (n == "device_mouse_raw_x") answer = In().mouseX;
    if (n == "device_mouse_raw_y") answer = In().mouseY;
    if (n == "device_mouse_check_button_released") answer = In().released ? 1 : 0;
    if (n == "gamepad_axis_value") {
        auto it = In().axes.find({int32_t(call.args.at(0)), int32_t(call.args.at(1))});
        answer = it == In().axes.end() ? 0 : it->second;
    }
    result = Value_Real(answer);
}

// The texts drawn, in order.
std::vector<std::string> Texts()
{
    std::vector<std::string> out;
    for (const Call& c : CallsOf("draw_text_transformed")) out.push_back(c.texts.at(2));
    return out;
}
const Call* TextCall(const std::string& text)
{
    for (const Call& c : Calls())
        if (c.name == "draw_text_transformed" && c.texts.at(2) == text) return &c;
    return nullptr;
}
// The draw_sprite_ext calls of one sprite.
std::vector<Call> SpritesOf(int32_t sprite)
{
    std::vector<Call> out;
    for (const Call& c : CallsOf("draw_sprite_ext"))
        if (int32_t(c.args.at(0)) == sprite) out.push_back(c);
    return out;
}
int32_t Sounds(int32_t sound)
{
    int32_t n = 0;
    for (const Call& c : CallsOf("audio_play_sound_on"))
        if (int32_t(c.args.at(1)) == sound) ++n;
    return n;
}

// ---- Fixture ----------------------------------------------------------------------

void Put(CInstance* i, const char* name, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), index, v.raw()))
        << name;
}
double Num(CInstance* i, const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
{
    return GameHarness::Read(i, name, index).real();
}
ArrayIndex At(int32_t k) { return ArrayIndex_Make(0, k); }

class HudTest : public NullDeviceGameTest {
protected:
    void SetUp() override
    {
        NullDeviceGameTest::SetUp();
        if (HasFatalFailure()) return;
        IO_Init();
        IO_Clear();
        ActiveRoom->speed = 60;
        SetGlobal(V::game_pause, 0);
        SetGlobal(V::sw, 1920);
        SetGlobal(V::sh, 1080);
        SetGlobal(V::scaley, 1);
        SetGlobal(V::capturemode, 0);
        SetGlobal(V::show_ighud, 1);
        SetGlobal(V::difficulty_level, 2);
        SetGlobal(V::is_console, 0);
        SetGlobal(V::saving, 0);
        SetGlobal(V::loading, 0);
        ctrl = harness->Create(Obj::obj_ctrl);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        GameHarness::SetEach(Obj::obj_ctrlp, {{V::use_vig, 1}, {V::show_debug_hud, 0}, {V::gp_lost_on, -1},
                                              {V::gp_lost_fd, 0}, {V::col_ticketyellow, 3987967}});
        GameHarness::SetEach(Obj::obj_ctrl, {{V::sfx10, 7}, {V::sfx_music, 8}, {V::day_var, 1}, {V::huey, 95},
                                             {V::fd_h, 0}, {V::cam_fpsmode, 0}, {V::tutorial_over, 1},
                                             {V::tut_show_hud, 0}});
        for (VariableId v : {V::inbetween_fd, V::inbetween_fd2, V::inbetween_fd3, V::in_between_waves,
                             V::introduction_fd, V::just_joined_fd2, V::just_downed_fd2, V::wep_pool_amount,
                             V::dream_pool_amount, V::tix_fd2, V::challenge_justcompleted_fd2, V::portal_schedule_period})
            SetOn(Obj::obj_ctrl, v, 0);
        SetOn(Obj::obj_ctrl, V::game_farthestwave_string, "DAY 2");

        recorder = std::make_unique<BuiltinRecorder>(kHooked,
                                                     BuiltinRecorder::Answering{kFirstAnswered, AnswerFromInput});
        In() = Input{};
    }
    void TearDown() override
    {
        recorder.reset();
        NullDeviceGameTest::TearDown();
    }

    CInstance* Spawn(int32_t object)
    {
        Ctx c(ctrl, ctrl, "test");
        const int32_t id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, object}).i32();
        return InstanceIdMap_Get().Find(id);
    }
    static int32_t Count(int32_t object)
    {
        Ctx c(nullptr, nullptr, "test");
        return CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(object)}).i32();
    }
    void Draw(void (*event)(CInstance*, CInstance*), CInstance* self)
    {
        Calls().clear();
        event(self, self);
    }

    std::unique_ptr<BuiltinRecorder> recorder;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
};

}  // namespace

// ---- HUD: start flash -------------------------------------------------------------------

TEST_F(HudTest, StartFlashFadesFromAboveFullAndSettlesAtTheTolerance)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    EXPECT_EQ(Num(hud, "start_game_fd"), 1.2);
    SetGlobal(V::game_pause, 1);  // fades while paused too
    kwl_Object_obj_hud_Step_0(hud, hud);
    EXPECT_NEAR(Num(hud, "start_game_fd"), 1.14, 1e-12);
    for (int32_t k = 2; k <= 452; ++k) kwl_Object_obj_hud_Step_0(hud, hud);
    const double last = Num(hud, "start_game_fd");
    EXPECT_GT(last, 1e-10);
    kwl_Object_obj_hud_Step_0(hud, hud);
    const double settled = Num(hud, "start_game_fd");
    EXPECT_LE(settled, 1e-10);
    for (int32_t k = 0; k < 10; ++k) kwl_Object_obj_hud_Step_0(hud, hud);
    EXPECT_EQ(Num(hud, "start_game_fd"), settled);
}

TEST_F(HudTest, StartFlashDrawsWhiteThenAdditiveYellowOverTheWholeGui)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0.5);
    SetOn(Obj::obj_ctrlp, V::use_vig, 0);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    ASSERT_EQ(CallsOf("draw_rectangle").size(), 1u);
    EXPECT_EQ(CallsOf("draw_rectangle")[0].args, (std::vector<double>{0, 0, 1920, 1080, 0}));
    std::vector<Call> alphas = CallsOf("draw_set_alpha");
    EXPECT_EQ(alphas.at(alphas.size() - 2).args[0], 0.5);
    EXPECT_EQ(alphas.back().args[0], 1);

    Draw(kwl_Object_obj_hud_Draw_75, hud);
    ASSERT_EQ(CallsOf("draw_rectangle").size(), 1u);
    EXPECT_EQ(CallsOf("make_colour_hsv").at(0).args, (std::vector<double>{40, 50, 255}));
    EXPECT_EQ(CallsOf("draw_set_blend_mode").at(0).args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);
    EXPECT_EQ(CallsOf("draw_set_alpha").back().args[0], 1);

    // Settled at the tolerance: neither layer is drawn.
    Put(hud, "start_game_fd", 1e-10);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    EXPECT_TRUE(CallsOf("draw_rectangle").empty());
    Draw(kwl_Object_obj_hud_Draw_75, hud);
    EXPECT_TRUE(CallsOf("draw_rectangle").empty());
}

// ---- HUD: frame, tint, first-person display -----------------------------------------------

TEST_F(HudTest, ScreenTintFollowsTheTimeOfDayAndTheFriendZone)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    struct Case {
        double day, fdh, vignette, band;
    } cases[] = {{1, 0, 0, 0}, {1, 1, 0, 0.12}, {0, 1, 0.6, 0.2}};
    for (const Case& k : cases) {
        SetOn(Obj::obj_ctrl, V::day_var, k.day);
        SetOn(Obj::obj_ctrl, V::fd_h, k.fdh);
        Draw(kwl_Object_obj_hud_Draw_64, hud);
        const std::vector<Call> layers = CallsOf("draw_background_ext");
        ASSERT_EQ(layers.size(), 3u);
        EXPECT_EQ(layers[0].args[1], 0);
        EXPECT_EQ(layers[0].args[2], -420);  // -(sw - sh) / 2
        EXPECT_EQ(layers[0].args[3], 3.75);
        EXPECT_NEAR(layers[0].args[7], k.vignette, 1e-12);
        EXPECT_NEAR(layers[1].args[7], 0.42, 1e-12);
        EXPECT_NEAR(layers[2].args[4], 0.0004 * 1080, 1e-12);
        EXPECT_NEAR(layers[2].args[7], k.band, 1e-12);
        // full day: hue 35, saturation 145, value 250; night: 149, 245, 160
        const std::vector<double> hsv = CallsOf("make_colour_hsv").at(0).args;
        const std::vector<double> day{35, 145, 250}, night{149, 245, 160};
        EXPECT_EQ(hsv, k.day == 1 ? day : night);
    }
    // The event leaves white, normal blending and lighting on; the font of the banners.
    EXPECT_EQ(CallsOf("draw_set_colour").back().args[0], 16777215);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_font").back().args[0], Fnt::fnt_upheaval);
}

TEST_F(HudTest, FirstPersonModeShowsHeartCrosshairAndHurtFlash)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    SetOn(Obj::obj_ctrlp, V::use_vig, 0);
    CInstance* p = harness->Create(Obj::obj_player);
    SetOn(Obj::obj_ctrl, V::plyrid, Val(double(p->id)), At(1));
    Put(p, "hp", 50);
    Put(p, "max_hp", 100);
    Put(p, "hurt", 0);
    Put(p, "dead_fd", 0);
    Put(p, "hphealfd", 0);

    Draw(kwl_Object_obj_hud_Draw_64, hud);  // camera mode 0: nothing
    EXPECT_TRUE(SpritesOf(Spr::spr_crosshair).empty());

    SetOn(Obj::obj_ctrl, V::cam_fpsmode, 1);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    EXPECT_TRUE(CallsOf("draw_background_ext").empty());  // unhurt: no red flash
    EXPECT_EQ(SpritesOf(Spr::spr_heartoutline).at(0).args, (std::vector<double>{94, 0, 85, 1000, 1, 1, 0, 16777215, 0.75}));
    EXPECT_EQ(SpritesOf(Spr::spr_heartfilledred).at(0).args[4], 0.5);
    EXPECT_EQ(SpritesOf(Spr::spr_crosshair).at(0).args, (std::vector<double>{93, 0, 960, 540, 1, 1, 0, 16777215, 0.7}));

    Put(p, "hurt", 1);
    Put(p, "hp", 100);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    ASSERT_EQ(CallsOf("draw_background_ext").size(), 1u);
    EXPECT_EQ(CallsOf("draw_background_ext")[0].args[6], 255);
    EXPECT_EQ(CallsOf("draw_background_ext")[0].args[7], 2);
    EXPECT_NEAR(SpritesOf(Spr::spr_heartfilledred).at(0).args[4], 0.9, 1e-12);
}

TEST_F(HudTest, DebugOverlayPrintsTheDirectorsState)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    SetOn(Obj::obj_ctrlp, V::show_debug_hud, 1);
    SetGlobal(V::game_timer, 3599);
    SetGlobal(V::players_alive, 3);
    SetOn(Obj::obj_ctrl, V::player_alive_dist, 1234.5);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    const std::vector<std::string> t = Texts();
    ASSERT_GE(t.size(), 11u);
    EXPECT_EQ(t[2], "time - 59");
    EXPECT_EQ(t[3], "players alive - 3");
    EXPECT_EQ(t[4], "enemies - 0");
    EXPECT_EQ(t[9], "player_alive_dist - 1234.50");
    EXPECT_EQ(t[10], "DAY 2");
    EXPECT_EQ(TextCall("DAY 2")->args[1], 540);
}

// The session controller's GUI pass with cheats and its readouts on: the
// "cheats on" label over its shadow, the display name, then the slot table
// column by column, row 1 first; each text with the font, colour and alpha in
// force when it is drawn.
TEST_F(HudTest, ControllerReadoutsDrawTheCheatLabelAndEachSlotsCells)
{
    SetGlobal(V::sh, 1000);
    SetGlobal(V::scaley, 2);
    SetGlobal(V::is_xbone, 1);
    SetGlobal(V::display_name, "Quill");
    SetOn(Obj::obj_ctrlp, V::cheats_enable, 1);
    SetOn(Obj::obj_ctrlp, V::show_debug_hud, 1);
    const double pads[] = {1, 0, 2.5, 3}, assigned[] = {0, -1, 2, 1}, controllers[] = {0, 3, 1, 2};
    for (int32_t k = 1; k <= 4; ++k) {
        SetGlobal(V::gp, 0, k - 1, pads[k - 1]);
        SetGlobal(V::gp_w, 0, k - 1, assigned[k - 1]);
        CInstance* p = harness->Create(Obj::obj_player);
        Put(p, "controller_id", controllers[k - 1]);
        SetOn(Obj::obj_ctrl, V::plyrid, Val(double(p->id)), At(k));
    }
    Draw(kwl_Object_obj_ctrlp_Draw_64, ctrlp);

    struct Cell {
        std::string text;
        double x, y, scale;
        int32_t font;
        double colour, alpha;
    };
    const int32_t dialogue = Fnt::fnt_dialouge;
    const double black = 0, yellow = 65535, white = 16777215;
    const std::vector<Cell> expected = {
        {"cheats on", 17, 952, 1, dialogue, black, 0.4},
        {"cheats on", 15, 950, 1, dialogue, yellow, 1},
        {"Quill", 15, 875, 2, Fnt::fnt_unicode, yellow, 1},
        {"gp1", 15, 650, 1, dialogue, yellow, 1}, {"gp2", 15, 700, 1, dialogue, yellow, 1},
        {"gp3", 15, 750, 1, dialogue, yellow, 1}, {"gp4", 15, 800, 1, dialogue, yellow, 1},
        {"1", 70, 650, 1, dialogue, yellow, 1}, {"0", 70, 700, 1, dialogue, yellow, 1},
        {"2.50", 70, 750, 1, dialogue, yellow, 1}, {"3", 70, 800, 1, dialogue, yellow, 1},
        {"1", 125, 650, 1, dialogue, yellow, 1}, {"0", 125, 700, 1, dialogue, yellow, 1},
        {"3", 125, 750, 1, dialogue, yellow, 1}, {"2", 125, 800, 1, dialogue, yellow, 1},
        {"1", 180, 650, 1, dialogue, yellow, 1}, {"4", 180, 700, 1, dialogue, yellow, 1},
        {"2", 180, 750, 1, dialogue, yellow, 1}, {"3", 180, 800, 1, dialogue, yellow, 1},
    };
    std::vector<Cell> drawn;
    double font = -1, colour = -1, alpha = -1, halign = -1;
    for (const Call& c : Calls()) {
        if (c.name == "draw_set_font") font = c.args[0];
        if (c.name == "draw_set_colour") colour = c.args[0];
        if (c.name == "draw_set_alpha") alpha = c.args[0];
        if (c.name == "draw_set_halign") halign = c.args[0];
        if (c.name != "draw_text_transformed") continue;
        EXPECT_EQ(c.args[3], c.args[4]) << c.texts[2];
        EXPECT_EQ(c.args[5], 0) << c.texts[2];
        EXPECT_EQ(halign, 0) << c.texts[2];
        drawn.push_back({c.texts[2], c.args[0], c.args[1], c.args[3], int32_t(font), colour, alpha});
    }
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drawn[i].text, expected[i].text) << "cell " << i;
        EXPECT_EQ(drawn[i].x, expected[i].x) << "cell " << i << " " << expected[i].text;
        EXPECT_EQ(drawn[i].y, expected[i].y) << "cell " << i << " " << expected[i].text;
        EXPECT_EQ(drawn[i].scale, expected[i].scale) << "cell " << i << " " << expected[i].text;
        EXPECT_EQ(drawn[i].font, expected[i].font) << "cell " << i << " " << expected[i].text;
        EXPECT_EQ(drawn[i].colour, expected[i].colour) << "cell " << i << " " << expected[i].text;
        EXPECT_NEAR(drawn[i].alpha, expected[i].alpha, 1e-6) << "cell " << i << " " << expected[i].text;
    }
    // It hands on white, centred text at full alpha in the debug font, lighting on.
    EXPECT_EQ(colour, white);
    EXPECT_EQ(halign, 1);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(font, dialogue);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 1);

    // Without a player the table has no fourth column.
    std::vector<CInstance*> players;
    {
        Ctx c(nullptr, nullptr, "test");
        for (With w(c, Obj::obj_player); w; w.Next()) players.push_back(c.self);
    }
    for (CInstance* p : players) RoomInstances_Delete(ActiveRoom, p);
    Draw(kwl_Object_obj_ctrlp_Draw_64, ctrlp);
    EXPECT_EQ(CallsOf("draw_text_transformed").size(), expected.size() - 4);
}

TEST_F(HudTest, LoadoutStripGridsInSlotOrder)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    SetOn(Obj::obj_ctrl, V::wep_pool_amount, 8);
    for (int32_t n = 1; n <= 8; ++n) SetOn(Obj::obj_ctrl, V::loadout, Val(n + 10), ArrayIndex_Make(n, 0));
    SetOn(Obj::obj_ctrl, V::dream_pool_amount, 3);
    for (int32_t n = 1; n <= 3; ++n) SetOn(Obj::obj_ctrl, V::dreamloadout, Val(n), ArrayIndex_Make(n, 0));
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    const std::vector<Call> weps = SpritesOf(Spr::spr_weps);
    ASSERT_EQ(weps.size(), 8u);
    EXPECT_EQ(weps[6].args[2], 560);
    EXPECT_EQ(weps[7].args[1], 18);
    EXPECT_EQ(weps[7].args[2], 50);
    EXPECT_EQ(weps[7].args[3], 126);
    EXPECT_EQ(weps[7].args[4], 0.16);
    const std::vector<Call> cards = SpritesOf(Spr::spr_paper_back);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[2].args[2], 1920 - 220);
    EXPECT_EQ(SpritesOf(Spr::spr_dreams).at(2).args[1], 3);
    EXPECT_EQ(Num(hud, "ii"), 4);

    SetGlobal(V::show_ighud, 0);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    EXPECT_TRUE(SpritesOf(Spr::spr_weps).empty());
    EXPECT_TRUE(SpritesOf(Spr::spr_paper_back).empty());
}

// ---- HUD: match sections ---------------------------------------------------------------------

TEST_F(HudTest, BetweenWavesPanelShowsTrackAndCountdown)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    GameHarness::SetEach(Obj::obj_ctrl, {{V::inbetween_fd, 1}, {V::inbetween_fd2, 1}, {V::inbetween_fd3, 1},
                                         {V::portal_schedule_period, 6}, {V::portal_schedule_timer, 361}});
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    const std::vector<Call> circles = SpritesOf(Spr::spr_circind), skulls = SpritesOf(Spr::spr_simpleskull);
    EXPECT_EQ(circles.size(), 17u + 5u);  // every silhouette, then 1-5 lit white
    ASSERT_EQ(skulls.size(), 3u + 1u);    // the three boss skulls and the gold one
    EXPECT_EQ(skulls[1].args[7], 255 + 189 * 256 + 46 * 65536);
    EXPECT_NEAR(skulls[1].args[2], 960 - 32.1428571428571 - 675 + 6.0 / 21 * 1350, 1e-9);
    EXPECT_EQ(SpritesOf(Spr::spr_endskull).size(), 1u);
    EXPECT_EQ(Num(hud, "i"), 22);
    ASSERT_NE(TextCall("7"), nullptr);
    EXPECT_EQ(TextCall("7")->args[1], 540 + 180);
    EXPECT_NEAR(TextCall("DAY 2")->args[3], 1.7, 1e-12);

    // The tutorial still running without the HUD: only the caption's text state.
    SetOn(Obj::obj_ctrl, V::tutorial_over, 0);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    EXPECT_TRUE(Texts().empty());
    SetOn(Obj::obj_ctrl, V::tut_show_hud, 1);
    SetGlobal(V::capturemode, 1);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(HudTest, WaveBannersTakeOneOfThreeTexts)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    GameHarness::SetEach(Obj::obj_ctrl, {{V::in_between_waves, 1}, {V::portal_schedule_period, 2},
                                         {V::waveend_delay, 180}, {V::wed_fd_1, 1}, {V::wed_fd_2, 1},
                                         {V::game_start_delay, -1}, {V::portal_schedule_timer, 301},
                                         {V::wavestart_fd, 0.5}});
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    ASSERT_NE(TextCall("DAY 2 won!"), nullptr);
    EXPECT_EQ(TextCall("DAY 2 won!")->args[3], 1.5);

    SetOn(Obj::obj_ctrl, V::waveend_delay, 0);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    ASSERT_NE(TextCall("GET READY#6"), nullptr);
    EXPECT_NEAR(TextCall("GET READY#6")->args[3], 0.7, 1e-12);
    EXPECT_EQ(TextCall("DAY 2!"), nullptr);

    SetOn(Obj::obj_ctrl, V::portal_schedule_timer, 0);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    ASSERT_NE(TextCall("DAY 2!"), nullptr);
    EXPECT_EQ(TextCall("DAY 2!")->args[3], 0.5);

    SetOn(Obj::obj_ctrl, V::in_between_waves, 0);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    EXPECT_EQ(TextCall("DAY 2!"), nullptr);
}

TEST_F(HudTest, IntroductionAndNoticesDrawOverTheMatch)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    GameHarness::SetEach(Obj::obj_ctrl, {{V::introduction_fd, 0.8}, {V::introduction_fd2, 1}, {V::introduction_fd3, 1},
                                         {V::introduction_which, 13}, {V::is_boss_wave, 1}, {V::just_joined_fd2, 1},
                                         {V::just_joined_plyr, 3}, {V::just_downed_fd2, 1}, {V::just_downed_plyr, 2}});
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    EXPECT_EQ(SpritesOf(Spr::spr_enemintro).at(0).args, (std::vector<double>{55, 13, 960, 1080, 0.85, 0.85, 0, 16777215, 1}));
    ASSERT_NE(TextCall("BOSS FIGHT!"), nullptr);
    EXPECT_EQ(TextCall("BOSS FIGHT!")->args[1], 100);
    const std::vector<Call> badges = SpritesOf(Spr::spr_circbg);
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0].args[3], 0);
    EXPECT_EQ(badges[1].args[3], 1080);
    EXPECT_EQ(badges[1].args[5], -8);
    std::vector<std::string> t = Texts();
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[t.size() - 4], "PLAYER 3 JOINED!");
    EXPECT_EQ(CallsOf("draw_text_transformed")[t.size() - 3].args[1], 45);
    EXPECT_EQ(t.back(), "PLAYER 2 DOWNED!");
    EXPECT_EQ(CallsOf("draw_text_transformed").back().args[1], 1080 - 45);

    // The downed badge is drawn mirrored, its triangles wound the other way
    // round: culling off just before it, on as a match's world pass leaves it
    // or off, and left off after it (no built-in reads the state back to put
    // it back, and off changes no frame that follows, where on would cull
    // the menu's room after the lost pad's banner); the join badge, upright,
    // leaves culling alone.
    for (const bool culling : {true, false}) {
        SCOPED_TRACE(culling ? "culling on" : "culling off");
        {
            Ctx c(nullptr, nullptr, "test");
            CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {culling});
        }
        Draw(kwl_Object_obj_hud_Draw_64, hud);
        const std::vector<Call>& calls = Calls();
        std::vector<size_t> switches;
        size_t mirrored = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name == "d3d_set_culling") switches.push_back(i);
            if (calls[i].name == "draw_sprite_ext" && calls[i].args[0] == Spr::spr_circbg && calls[i].args[5] < 0)
                mirrored = i;
        }
        ASSERT_GT(mirrored, 0u);
        EXPECT_EQ(switches, (std::vector<size_t>{mirrored - 1}));
        EXPECT_EQ(calls[mirrored - 1].args, std::vector<double>{0});
    }

    // Capture mode hides the introduction and the downed notice, not the join notice.
    SetGlobal(V::capturemode, 1);
    Draw(kwl_Object_obj_hud_Draw_64, hud);
    t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1], "PLAYER 3 JOINED!");
}

TEST_F(HudTest, TicketCounterShowsOnNormalOnly)
{
    CInstance* hud = Spawn(Obj::obj_hud);
    Put(hud, "start_game_fd", 0);
    GameHarness::SetEach(Obj::obj_ctrl, {{V::tix_fd2, 1}, {V::tix_show_fd_combo, 1},
                                         {V::challenge_justcompleted_fd3, 1}, {V::challenge_justcompleted_fd4, 0},
                                         {V::tix_add_value, 5}, {V::tickets_display, 41.2}});
    Draw(kwl_Object_obj_hud_Draw_75, hud);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"+5", "42 x "}));
    EXPECT_NEAR(TextCall("42 x ")->args[1], 0.88 * 1080 + 70, 1e-9);
    EXPECT_EQ(SpritesOf(Spr::spr_ticket_lofi).size(), 1u);
    EXPECT_EQ(CallsOf("draw_set_colour").at(3).args[0], 3987967);
    EXPECT_EQ(CallsOf("draw_set_valign").back().args[0], 0);
    // The shade is drawn mirrored: culling off just before it, and left off.
    {
        const std::vector<Call>& calls = Calls();
        size_t shade = 0;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].name == "draw_sprite_ext" && calls[i].args[0] == Spr::sprite39) shade = i;
        ASSERT_GT(shade, 0u);
        ASSERT_EQ(CallsOf("d3d_set_culling").size(), 1u);
        EXPECT_EQ(calls[shade - 1].name, "d3d_set_culling");
        EXPECT_EQ(calls[shade - 1].args, std::vector<double>{0});
    }

    SetGlobal(V::difficulty_level, 1);
    Draw(kwl_Object_obj_hud_Draw_75, hud);
    EXPECT_TRUE(Calls().empty());
}

// ---- Pause menu ----------------------------------------------------------------------

class PauseMenuTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        SetGlobal(V::option_mastervolume, 1);
        SetGlobal(V::option_musictog, 1);
        SetGlobal(V::gp_type, 1);
        SetGlobal(V::option_skiptut, 0);
        SetOn(Obj::obj_ctrlp, V::mouseandkeys, 0);
        SetOn(Obj::obj_ctrlp, V::icon_spr_back, Spr::spr_crosshair);
        menu = Spawn(Obj::obj_ingamemenu);
    }
    // One step with these keys pressed.
    void Step(std::set<int32_t> keys = {}, std::set<std::pair<int32_t, int32_t>> pads = {})
    {
        In().keys = std::move(keys);
        In().pads = std::move(pads);
        Calls().clear();
        kwl_Object_obj_ingamemenu_Step_0(menu, menu);
        In() = Input{};
    }
    void PastTheLock()
    {
        for (int32_t k = 0; k < 10; ++k) Step();
    }
    CInstance* menu = nullptr;
};

// The menus ask for every sound on the match controller's emitter as it
// stands, whatever it holds.
TEST_F(HudTest, PauseMenuSoundsGoToTheMatchEmitterWhateverItHolds)
{
    SetOn(Obj::obj_ctrl, V::sfx10, Val());
    Calls().clear();
    Spawn(Obj::obj_ingamemenu);
    const std::vector<Call> sounds = CallsOf("audio_play_sound_on");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].args, (std::vector<double>{0, Snd::snd_staticwoosh, 0, 0}));
}

TEST_F(PauseMenuTest, OpensPausedUnderStaticAndIgnoresInputForTenSteps)
{
    EXPECT_EQ(GetGlobal(V::game_pause).real(), 1);
    EXPECT_EQ(Count(Obj::obj_statichud), 1);
    EXPECT_EQ(Num(menu, "go_in"), 1);
    EXPECT_EQ(Num(menu, "uxb_fd"), 1);
    for (int32_t k = 0; k < 10; ++k) Step({27});
    EXPECT_TRUE(menu->Usable());
    Step({27});  // escape: resume
    EXPECT_FALSE(menu->Usable());
    EXPECT_EQ(GetGlobal(V::game_pause).real(), 0);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::igm_delay).real(), 1);
    EXPECT_EQ(Count(Obj::obj_statichud), 2);
}

TEST_F(PauseMenuTest, ResumeKeepsThePauseWhileAChoiceScreenHoldsIt)
{
    PastTheLock();
    CInstance* choice = harness->Create(Obj::obj_upgrade_screen);
    Step({13});  // choose "resume"
    EXPECT_FALSE(menu->Usable());
    EXPECT_EQ(GetGlobal(V::game_pause).real(), 1);
    RoomInstances_Delete(ActiveRoom, choice);
    // So does the end screen (built under the menu when its key downs the
    // last players), and the superpower choice: Escape closes the menu only.
    for (int32_t screen : {Obj::obj_endgamemenu, Obj::obj_dream_screen}) {
        CInstance* under = harness->Create(screen);
        menu = Spawn(Obj::obj_ingamemenu);
        PastTheLock();
        Step({27});
        EXPECT_FALSE(menu->Usable()) << screen;
        EXPECT_EQ(GetGlobal(V::game_pause).real(), 1) << screen;
        RoomInstances_Delete(ActiveRoom, under);
    }
}

TEST_F(PauseMenuTest, RestartAsksThenConfirmsAndAMoveCancels)
{
    PastTheLock();
    Step({83});  // down to "restart"
    EXPECT_EQ(Num(menu, "sel_which_1"), 1);
    EXPECT_EQ(Sounds(Snd::snd_menublip1), 1);
    Step({13});
    EXPECT_EQ(Num(menu, "restart_confirm"), 1);
    Step({87});  // up cancels the question
    Step({83});
    EXPECT_EQ(Num(menu, "restart_confirm"), 0);
    Step({13});
    Step({13});
    EXPECT_EQ(GetOf(Obj::obj_ctrlp, V::room_protocol).real(), 1);
    EXPECT_EQ(Num(menu, "restart_going"), 1);
    EXPECT_EQ(CallsOf("buffer_save_async").size(), 1u);
    EXPECT_NEAR(Num(menu, "menu_transition_fd"), 0.25, 1e-12);
    Step({87});  // no more input once going
    EXPECT_EQ(Num(menu, "sel_which_1"), 1);
    EXPECT_NEAR(Num(menu, "menu_transition_fd"), 0.45, 1e-12);
}

// A move up or down takes back all three questions at once: after one
// "exit game" press and a move away, the row reads "exit game" again and the
// next press asks again instead of ending the game.
TEST_F(PauseMenuTest, AMoveEitherWayTakesBackEveryQuestion)
{
    PastTheLock();
    for (const char* v : {"fd_1", "fd_2"}) Put(menu, v, 1);
    const struct {
        const char* name;
        int32_t away, back;
    } moves[] = {{"up", 87, 83}, {"down", 83, 87}};  // down from the last row wraps to the first
    const char* const questions[] = {"restart_confirm", "mainmenu_confirm", "exitgame_confirm"};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        Put(menu, "sel_which_1", 5);
        Step({13});
        ASSERT_EQ(Num(menu, "exitgame_confirm"), 1);
        Put(menu, "restart_confirm", 1);
        Put(menu, "mainmenu_confirm", 1);
        Step({m.away});
        for (const char* q : questions) EXPECT_EQ(Num(menu, q), 0) << q;
        Step({m.back});
        ASSERT_EQ(Num(menu, "sel_which_1"), 5);
        Draw(kwl_Object_obj_ingamemenu_Draw_64, menu);
        const std::vector<std::string> rows = Texts();
        ASSERT_GE(rows.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.begin() + 7),
                  (std::vector<std::string>{"restart", "how to", "options", "main menu", "exit game"}));
        Step({13});
        EXPECT_EQ(Num(menu, "exitgame_confirm"), 1);
        EXPECT_NE(GetOf(Obj::obj_ctrlp, V::room_protocol).real(), 3);
        Put(menu, "exitgame_confirm", 0);
    }
}

TEST_F(PauseMenuTest, CursorWrapsAndOnlyOneActionPerStepOnTheMainPage)
{
    PastTheLock();
    Step({87});
    EXPECT_EQ(Num(menu, "sel_which_1"), 5);
    SetGlobal(V::is_console, 1);
    Step({83});
    EXPECT_EQ(Num(menu, "sel_which_1"), 0);
    Step({87});
    EXPECT_EQ(Num(menu, "sel_which_1"), 4);
    // The keyboard's up and pad 1's down in one step: only the first (keys, pad 0's pass) acts.
    Step({87}, {{1, 32782}});
    EXPECT_EQ(Num(menu, "sel_which_1"), 3);
}

TEST_F(PauseMenuTest, OptionsPageSwitchesAndSaves)
{
    PastTheLock();
    Put(menu, "sel_which_1", 3);
    Step({13});
    EXPECT_EQ(Num(menu, "go_in"), 3);
    // Master volume: right at 1 does nothing, choose at 1 wraps to 0.
    Step({68});
    EXPECT_EQ(GetGlobal(V::option_mastervolume).real(), 1);
    EXPECT_TRUE(CallsOf("buffer_save_async").empty());
    Step({13});
    EXPECT_EQ(GetGlobal(V::option_mastervolume).real(), 0);
    EXPECT_EQ(CallsOf("audio_master_gain").at(0).args[0], 0);
    // Two pads pushing down in one step move two entries; the keyboard once at most.
    Step({83}, {{0, 32782}, {1, 32782}});
    EXPECT_EQ(Num(menu, "sel_which_3"), 2);
    Step({}, {{2, 32783}});  // left switches the tutorial option like choose
    EXPECT_EQ(GetGlobal(V::option_skiptut).real(), 1);
    SetGlobal(V::saving, 0);
    Put(menu, "sel_which_3", 1);
    Step({32});
    EXPECT_EQ(GetGlobal(V::option_musictog).real(), 0);
    EXPECT_EQ(CallsOf("audio_emitter_gain").at(0).args, (std::vector<double>{8, 0}));
    Step({27});
    EXPECT_EQ(Num(menu, "go_in"), 1);
    EXPECT_EQ(Num(menu, "sel_which_3"), 1);
}

TEST_F(PauseMenuTest, ALostGamepadHoldsInputAndShowsTheMainPage)
{
    PastTheLock();
    Put(menu, "go_in", 3);
    SetOn(Obj::obj_ctrlp, V::gp_lost_on, 2);
    Step({27});
    EXPECT_TRUE(menu->Usable());
    EXPECT_EQ(Num(menu, "go_in"), 1);
    kwl_Object_obj_ingamemenu_Other_5(menu, menu);
    EXPECT_EQ(GetGlobal(V::game_pause).real(), 0);
}

TEST_F(PauseMenuTest, MainPageDrawsRowsConfirmationAndBrackets)
{
    Put(menu, "fd_1", 1);
    Put(menu, "fd_2", 1);
    Put(menu, "restart_confirm", 1);
    Put(menu, "sel_which_1", 0);
    Draw(kwl_Object_obj_ingamemenu_Draw_64, menu);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"paused", "resume", "restart really?!", "how to", "options",
                                                  "main menu", "exit game",
                                                  ">                                      <"}));
    EXPECT_NEAR(TextCall("options")->args[1], 1080 * 0.37 + 210, 1e-9);
    EXPECT_EQ(SpritesOf(Spr::spr_tvoverlay).at(0).args[4], 4);
    EXPECT_EQ(Num(menu, "i"), 22);

    // The veil over the match (the HUD's captions and cards drawn beneath
    // show through it): 0.8 of fd_1, and 0.92 while the end screen or a
    // choice screen lies under the menu too.
    auto veilAlpha = [] {
        double alpha = std::nan("");
        for (const Call& c : Calls()) {
            if (c.name == "draw_set_alpha") alpha = c.args.at(0);
            if (c.name == "draw_rectangle") return alpha;
        }
        return std::nan("");
    };
    Put(menu, "fd_1", 0.5);
    Draw(kwl_Object_obj_ingamemenu_Draw_64, menu);
    EXPECT_DOUBLE_EQ(veilAlpha(), 0.4);
    for (int32_t screen : {Obj::obj_endgamemenu, Obj::obj_upgrade_screen, Obj::obj_dream_screen}) {
        CInstance* under = harness->Create(screen);
        Draw(kwl_Object_obj_ingamemenu_Draw_64, menu);
        EXPECT_DOUBLE_EQ(veilAlpha(), 0.46) << screen;
        RoomInstances_Delete(ActiveRoom, under);
    }
    Put(menu, "fd_1", 1);

    Put(menu, "go_in", 3);
    SetGlobal(V::option_mastervolume, 0.1 + 0.1 + 0.1);
    SetGlobal(V::option_skiptut, 1);
    Draw(kwl_Object_obj_ingamemenu_Draw_64, menu);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"options", "master volume: <..|.......>", "music: yes",
                                                  "tutorial: no", "show extra hud: yes",
                                                  "controller type: A/B/Y/X", "p1 use mouse+kb: no",
                                                  ">                                               <"}));
}

// ---- End-of-match screen ----------------------------------------------------------------

class EndMenuTest : public HudTest {
protected:
    CInstance* Open(std::array<std::pair<int, int>, 4> revivesDowns)
    {
        const VariableId slots[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
        for (int32_t n = 0; n < 4; ++n) {
            CInstance* p = harness->Create(Obj::obj_player);
            Put(p, "stat_revives", revivesDowns[n].first);
            Put(p, "stat_downs", revivesDowns[n].second);
            SetGlobal(slots[n], double(p->id));
        }
        SetGlobal(V::enemies_killed, 25);
        SetOn(Obj::obj_ctrlp, V::ach_kills_total, 100);
        return Spawn(Obj::obj_endgamemenu);
    }
    void Step(CInstance* menu, std::set<int32_t> keys = {})
    {
        In().keys = std::move(keys);
        Calls().clear();
        kwl_Object_obj_endgamemenu_Step_0(menu, menu);
        In() = Input{};
    }
};

TEST_F(EndMenuTest, CreateScoresCrownsTiesAddsKillsAndSaves)
{
    CInstance* menu = Open({{{2, 1}, {0, 1}, {3, 2}, {1, 0}}});
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Num(menu, "plyr_mvp", At(n)), n == 1 || n == 3 || n == 4 ? 1 : 0) << n;
    EXPECT_EQ(Num(menu, "plyr_score", At(2)), -1);
    EXPECT_EQ(GetOf(Obj::obj_ctrlp, V::ach_kills_total).real(), 125);
    EXPECT_EQ(GetGlobal(V::saving).real(), 1);
    EXPECT_EQ(Count(Obj::obj_statichud), 1);

    SetOn(Obj::obj_ctrl, V::game_won, 0);
    Calls().clear();
    kwl_Object_obj_endgamemenu_Alarm_0(menu, menu);
    EXPECT_EQ(Sounds(Snd::snd_gameover), 1);
}

TEST_F(EndMenuTest, AnUnsetCountStopsWithTheRuntimesConversionErrorInsteadOfScoringZero)
{
    const VariableId slots[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
    for (int32_t n = 0; n < 4; ++n) {
        CInstance* p = harness->Create(Obj::obj_player);
        Put(p, "stat_revives", 1);
        if (n != 2) Put(p, "stat_downs", 0);  // slot 3's count was never set
        SetGlobal(slots[n], double(p->id));
    }
    SetGlobal(V::enemies_killed, 25);
    SetOn(Obj::obj_ctrlp, V::ach_kills_total, 100);
    SetGlobal(V::saving, 1);  // a save in flight: the screen's own save does nothing
    const size_t before = quiet->Count();
    Spawn(Obj::obj_endgamemenu);
    ASSERT_EQ(quiet->Count(), before + 1);
    EXPECT_EQ(quiet->Last(), "REAL argument is unset");
    EXPECT_TRUE(quiet->LastFatal());
}

TEST_F(EndMenuTest, TheBackdropFadePassesOneOnThe19thStepAndIsThenExactlyOne)
{
    CInstance* menu = Open({{{0, 1}, {0, 1}, {0, 1}, {0, 1}}});
    Step(menu);
    EXPECT_DOUBLE_EQ(Num(menu, "fd_1"), 0.02);
    for (int32_t k = 2; k <= 18; ++k) Step(menu);
    EXPECT_LT(Num(menu, "fd_1"), 1);
    Step(menu);
    EXPECT_NEAR(Num(menu, "fd_1"), 1.023, 0.001);
    Step(menu);
    EXPECT_EQ(Num(menu, "fd_1"), 1);
}

TEST_F(EndMenuTest, InputWaits110StepsThenTryAgainRestarts)
{
    CInstance* menu = Open({{{0, 1}, {0, 1}, {0, 1}, {0, 1}}});
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Num(menu, "plyr_mvp", At(n)), 1);
    SetGlobal(V::saving, 0);
    for (int32_t k = 0; k < 110; ++k) Step(menu, {13});
    EXPECT_EQ(Num(menu, "fd_3"), 0);
    EXPECT_EQ(Num(menu, "restart_going"), 0);
    Step(menu, {87});  // up on "TRY AGAIN": nothing
    EXPECT_EQ(Num(menu, "sel_which_1"), 0);
    EXPECT_TRUE(CallsOf("audio_play_sound_on").empty());
    Spawn(Obj::obj_ingamemenu);
    Step(menu, {13});  // the pause menu holds its input
    EXPECT_EQ(Num(menu, "restart_going"), 0);
    {
        Ctx c(ctrl, ctrl, "test");
        for (With w(c, Obj::obj_ingamemenu); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    Step(menu, {13});
    EXPECT_EQ(Num(menu, "restart_going"), 1);
    EXPECT_EQ(GetOf(Obj::obj_ctrlp, V::room_protocol).real(), 1);
    EXPECT_EQ(Sounds(Snd::snd_menublip2), 1);
    EXPECT_EQ(CallsOf("buffer_save_async").size(), 1u);
    for (int32_t k = 0; k < 10; ++k) Step(menu);
    EXPECT_NEAR(Num(menu, "menu_transition_fd"), 1.0402848, 1e-9);
}

TEST_F(EndMenuTest, DrawsResultsStatsAndChoicesOnAFullHdGui)
{
    CInstance* menu = Open({{{2, 1}, {0, 1}, {3, 2}, {1, 0}}});
    for (const char* v : {"fd_1", "fd_2", "fd_3"}) Put(menu, v, 1);
    SetOn(Obj::obj_ctrl, V::game_won, 0);
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_formatted, "3:07");
    SetOn(Obj::obj_ctrl, V::ticket_total_reward, 12);
    Draw(kwl_Object_obj_endgamemenu_Draw_64, menu);
    const std::vector<std::string> t = Texts();
    EXPECT_EQ(t, (std::vector<std::string>{"P1", "Downed: 1", "Revives: 2", "P2", "Downed: 1", "Revives: 0", "P3",
                                          "Downed: 2", "Revives: 3", "P4", "Downed: 0", "Revives: 1", "- STATS -",
                                          "Got To:", "Difficulty:", "Siege Kills:", "Time:", "Tickets:", " DAY 2",
                                          " Normal", " 25", " 3:07", " +12", "TRY AGAIN", "MAIN MENU",
                                          ">                 <"}));
    EXPECT_NEAR(TextCall("P2")->args[1], 485.2, 1e-9);
    EXPECT_NEAR(TextCall(" Normal")->args[1], 502.2, 1e-9);
    EXPECT_NEAR(TextCall("TRY AGAIN")->args[1], 965, 1e-9);
    EXPECT_EQ(SpritesOf(Spr::spr_mvpcrown).size(), 3u);
    EXPECT_NEAR(SpritesOf(Spr::spr_circind).at(0).args[2], 984.17, 0.01);
    EXPECT_NEAR(SpritesOf(Spr::spr_circind).at(0).args[3], 767.2, 1e-9);
    EXPECT_EQ(SpritesOf(Spr::spr_gameover_paper).at(0).args[1], 0);
    EXPECT_EQ(SpritesOf(Spr::spr_gameover_paper).at(0).args[3], 0);
}

// ---- Static overlay ----------------------------------------------------------------------

TEST_F(HudTest, StaticOverlayStretchesItsFrameAdditively)
{
    CInstance* fx = Spawn(Obj::obj_statichud);
    Val speed;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(fx), BuiltinVariable_Find("image_speed"), ARRAY_INDEX_NONE,
                     speed.raw());
    EXPECT_EQ(speed.real(), 0.5);
    Draw(kwl_Object_obj_statichud_Draw_75, fx);
    ASSERT_EQ(CallsOf("draw_sprite_stretched").size(), 1u);
    EXPECT_EQ(CallsOf("draw_sprite_stretched")[0].args, (std::vector<double>{Spr::spr_staticgif, 0, 0, 0, 1920, 1080}));
    EXPECT_EQ(CallsOf("draw_set_blend_mode").front().args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);
    EXPECT_EQ(CallsOf("d3d_set_lighting").back().args[0], 1);
}

// ---- Tutorial -----------------------------------------------------------------------------

class TutorialTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        SetGlobal(V::option_skiptut, 0);
        SetGlobal(V::gp_type, 1);
        SetOn(Obj::obj_ctrl, V::tutorial_over, 0);
        SetOn(Obj::obj_ctrl, V::xx_p, 100);
        SetOn(Obj::obj_ctrl, V::yy_p, 200);
        SetOn(Obj::obj_ctrl, V::sfx8, 9);
        SetOn(Obj::obj_ctrlp, V::mouseandkeys, 0);
        SetOn(Obj::obj_ctrlp, V::icon_spr_b_skip, Spr::spr_crosshair);
    }
    void Step(CInstance* t, std::set<std::pair<int32_t, int32_t>> pressed = {},
              std::set<std::pair<int32_t, int32_t>> held = {})
    {
        In().pads = std::move(pressed);
        In().padsHeld = std::move(held);
        Calls().clear();
        kwl_Object_obj_tutorial_Step_0(t, t);
        In() = Input{};
    }
    // Past the opening delay, ready for a press in `lesson`.
    void Ready(CInstance* t, int32_t lesson)
    {
        Put(t, "tut_delay", 0);
        Put(t, "proceed_delay", 0);
        Put(t, "boop_fd", -1);
        Put(t, "tut_pt", lesson);
    }
};

TEST_F(TutorialTest, SavedSkipOptionEndsTheTutorialInItsCreate)
{
    SetGlobal(V::option_skiptut, 1);
    CInstance* t = Spawn(Obj::obj_tutorial);
    EXPECT_EQ(Num(t, "tut_on"), 0);
    EXPECT_EQ(Num(t, "tut_skipped"), 1);
    EXPECT_EQ(Num(t, "tut_pt"), 1);
    EXPECT_EQ(GetGlobal(V::show_hp).real(), 1);
    for (auto [v, want] : std::vector<std::pair<VariableId, double>>{{V::tutorial_over, 1}, {V::game_started, 1},
                                                                      {V::in_between_waves, 1}, {V::waveend_delay, 1},
                                                                      {V::portal_schedule_timer, 301},
                                                                      {V::portal_schedule_period, 0},
                                                                      {V::has_upgraded, 0}, {V::tut_show_hud, 1},
                                                                      {V::tutorial_ai_on, 1}})
        EXPECT_EQ(GetOf(Obj::obj_ctrl, v).real(), want) << v;
    EXPECT_EQ(Count(Obj::obj_upgrade_screen), 0);
    EXPECT_EQ(Sounds(Snd::snd_menublip2), 1);
    EXPECT_EQ(GetGlobal(V::option_skiptut).real(), 1);
}

TEST_F(TutorialTest, WithoutTheOptionTheLessonsWaitAndTheFairyArrives)
{
    CInstance* t = Spawn(Obj::obj_tutorial);
    EXPECT_EQ(Num(t, "tut_skipped"), 0);
    EXPECT_EQ(Num(t, "tut_on"), 1);
    EXPECT_EQ(GetGlobal(V::show_hp).real(), 0);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::tutorial_over).real(), 0);
    for (int32_t k = 1; k <= 140; ++k) Step(t, {{0, 32769}});  // presses are not read yet
    EXPECT_EQ(Count(Obj::obj_tutfairy), 0);
    EXPECT_EQ(Num(t, "tut_pt"), 1);
    Step(t);
    EXPECT_EQ(Count(Obj::obj_tutfairy), 1);
    EXPECT_EQ(Num(t, "boop_fd"), 0.98);
}

TEST_F(TutorialTest, TheFairyFallsLandsWithABurstAndClimbsAwayTakingTheTutorialWithIt)
{
    SetOn(Obj::obj_ctrl, V::sfx1, 6);
    CInstance* t = Spawn(Obj::obj_tutorial);
    CInstance* f = Spawn(Obj::obj_tutfairy);
    EXPECT_EQ(Num(f, "z"), 1000);
    Ctx fc(f, f, "test");
    EXPECT_EQ(GetB(fc, KWL_BVAR("image_alpha")).real(), 1.5);
    const double firstSpark = GetB(fc, KWL_BVAR("alarm"), ArrayIndex_Make(0, 0)).real();
    EXPECT_GE(firstSpark, 9);
    EXPECT_LE(firstSpark, 12);
    // Paused: only the spin goes on, and the alarm re-arms without a spark.
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_tutfairy_Step_0(f, f);
    kwl_Object_obj_tutfairy_Alarm_0(f, f);
    EXPECT_EQ(Num(f, "z"), 1000);
    EXPECT_EQ(Num(f, "spin"), 8);
    EXPECT_EQ(Count(Obj::obj_superarrow_fx), 0);
    SetGlobal(V::game_pause, 0);
    for (int32_t k = 1; k <= 47; ++k) kwl_Object_obj_tutfairy_Step_0(f, f);
    EXPECT_EQ(Num(f, "z"), 60);
    EXPECT_EQ(Num(f, "dropped"), 0);
    kwl_Object_obj_tutfairy_Step_0(f, f);  // the 48th unpaused step lands
    EXPECT_EQ(Num(f, "dropped"), 1);
    EXPECT_EQ(Count(Obj::obj_implosion), 1);
    EXPECT_EQ(Count(Obj::obj_explosion), 1);
    EXPECT_EQ(Count(Obj::obj_smoke_expl), 16);
    EXPECT_EQ(Sounds(Snd::snd_PortalClose3), 1);
    EXPECT_EQ(Sounds(Snd::snd_tut_talk1) + Sounds(Snd::snd_tut_talk2) + Sounds(Snd::snd_tut_talk3), 1);
    // From a hover at 60: 50 climbs, then the tutorial and the fairy go.
    SetOn(Obj::obj_ctrl, V::tutorial_over, 1);
    for (int32_t k = 1; k <= 50; ++k) kwl_Object_obj_tutfairy_Step_0(f, f);
    EXPECT_EQ(Num(f, "z"), 1535);
    EXPECT_FALSE(f->destroyed);
    kwl_Object_obj_tutfairy_Step_0(f, f);
    EXPECT_TRUE(f->destroyed);
    EXPECT_TRUE(t->destroyed);
}

// The fairy drawn: a cube of half-size rando inside two coarse ellipsoids
// of half-size 2 rando, all about its point and height, turned spin / 2,
// spin / -3 and spin / 4 about the upright through it and added onto the
// scene; rando is drawn anew, from 13 up to 15 + 2 sz.
TEST_F(TutorialTest, TheFairyIsACubeInsideTwoEllipsoidsEachTurnedAboutItsUpright)
{
    CInstance* f = Spawn(Obj::obj_tutfairy);
    Ctx fc(f, f, "test");
    SetB(fc, KWL_BVAR("x"), 300.0);
    SetB(fc, KWL_BVAR("y"), 200.0);
    for (const auto& [name, value] : {std::pair{"z", 60.0}, {"sz", 0.5}, {"spin", 120.0}, {"tex", 7.0}, {"tex2", 9.0}})
        Put(f, name, value);
    std::set<double> sizes;
    for (int32_t frame = 0; frame < 20; ++frame) {
        Draw(kwl_Object_obj_tutfairy_Draw_0, f);
        const double r = Num(f, "rando");
        sizes.insert(r);
        EXPECT_GE(r, 13);
        EXPECT_LT(r, 15 + 2 * 0.5);
        const std::vector<Call> blocks = CallsOf("d3d_draw_block"), shells = CallsOf("d3d_draw_ellipsoid");
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].args, (std::vector<double>{300 - r, 200 - r, 60 - r, 300 + r, 200 + r, 60 + r, 7, 1, 1}));
        ASSERT_EQ(shells.size(), 2u);
        for (const Call& shell : shells)
            EXPECT_EQ(shell.args, (std::vector<double>{300 - 2 * r, 200 - 2 * r, 60 - 2 * r, 300 + 2 * r, 200 + 2 * r,
                                                       60 + 2 * r, 9, 1, 1, 4}));
    }
    EXPECT_GT(sizes.size(), 1u) << "the size flickers";
    // Each shape turned about the fairy's upright, in the identity between
    // them; unlit and culled, the shapes added onto the scene, and the state
    // put back after them (normal blending, no culling, lit, alpha 1).
    std::vector<std::string> order;
    std::vector<double> turns;
    const std::set<std::string> states = {"draw_set_blend_mode", "d3d_set_lighting", "d3d_set_culling",
                                          "draw_set_alpha", "texture_set_repeat"};
    for (const Call& c : Calls()) {
        if (c.name.rfind("d3d_transform_", 0) == 0 || c.name.rfind("d3d_draw_", 0) == 0) order.push_back(c.name);
        if (states.count(c.name)) order.push_back(c.name + " " + std::to_string(c.args[0]).substr(0, 3));
        if (c.name == "d3d_transform_add_rotation_z") turns.push_back(c.args[0]);
        if (c.name == "d3d_transform_add_translation") {
            EXPECT_EQ(std::fabs(c.args[0]), 300);
            EXPECT_EQ(c.args[1], c.args[0] < 0 ? -200 : 200);
            EXPECT_EQ(c.args[2], 0);
        }
    }
    const std::vector<std::string> turned = {"d3d_transform_add_translation", "d3d_transform_add_rotation_z",
                                             "d3d_transform_add_translation"};
    std::vector<std::string> expected = {"draw_set_blend_mode 0.0", "d3d_set_lighting 0.0", "draw_set_alpha 1.5",
                                         "d3d_set_culling 1.0"};
    expected.insert(expected.end(), turned.begin(), turned.end());
    expected.insert(expected.end(), {"draw_set_blend_mode 1.0", "texture_set_repeat 1.0", "d3d_draw_block"});
    for (int k = 0; k < 2; ++k) {
        expected.push_back("d3d_transform_set_identity");
        expected.insert(expected.end(), turned.begin(), turned.end());
        expected.insert(expected.end(), {"texture_set_repeat 1.0", "d3d_draw_ellipsoid"});
    }
    expected.insert(expected.end(), {"d3d_transform_set_identity", "draw_set_blend_mode 0.0", "d3d_set_culling 0.0",
                                     "d3d_set_lighting 1.0", "draw_set_alpha 1.0"});
    EXPECT_EQ(order, expected);
    EXPECT_EQ(turns, (std::vector<double>{60, -40, 30}));
}

TEST_F(TutorialTest, TheFairysPulseTurnsInSteps101And152ThenEvery102)
{
    CInstance* f = Spawn(Obj::obj_tutfairy);
    std::vector<int32_t> turns;
    double pulse = Num(f, "pulse");
    for (int32_t k = 1; k <= 400 && !f->destroyed; ++k) {
        const double sz = Num(f, "sz");
        kwl_Object_obj_tutfairy_Step_0(f, f);
        if (Num(f, "pulse") != pulse) {
            turns.push_back(k);
            EXPECT_EQ(Num(f, "sz"), sz) << "the turning step " << k << " leaves sz alone";
        }
        pulse = Num(f, "pulse");
    }
    EXPECT_EQ(turns, (std::vector<int32_t>{101, 152, 203, 254, 305, 356}));
}

TEST_F(TutorialTest, AFairyMadeAfterTheTutorialEndedNeverLandsAndGoesInItsFiftyThirdStep)
{
    SetOn(Obj::obj_ctrl, V::tutorial_over, 1);
    CInstance* f = Spawn(Obj::obj_tutfairy);
    double lowest = 1000;
    int32_t steps = 0;
    while (!f->destroyed && steps < 100) {
        kwl_Object_obj_tutfairy_Step_0(f, f);
        ++steps;
        if (!f->destroyed) lowest = std::min(lowest, Num(f, "z"));
    }
    EXPECT_EQ(steps, 53);
    EXPECT_EQ(lowest, 880);
    EXPECT_EQ(Count(Obj::obj_smoke_expl), 0) << "no landing burst";
}

TEST_F(TutorialTest, HoldingSkipsInThe101stStepAndOpensTheFirstChoice)
{
    CInstance* t = Spawn(Obj::obj_tutorial);
    Ready(t, 3);
    Put(t, "proceed_delay", 500);
    for (int32_t k = 1; k <= 100; ++k) Step(t, {}, {{2, 32769}});
    EXPECT_EQ(Num(t, "tut_on"), 1);
    Step(t, {}, {{2, 32769}});
    EXPECT_EQ(Num(t, "tut_on"), 0);
    EXPECT_EQ(Num(t, "tut_skipped"), 1);
    EXPECT_EQ(Count(Obj::obj_upgrade_screen), 1);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::tutorial_over).real(), 1);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::has_upgraded).real(), 0);
    // Sixty steps of holding, then letting go: empty after six.
    CInstance* u = Spawn(Obj::obj_tutorial);
    for (int32_t k = 0; k < 60; ++k) Step(u, {}, {{0, 32769}});
    for (int32_t k = 0; k < 6; ++k) Step(u);
    EXPECT_NEAR(Num(u, "held_end"), 0, 1e-9);
}

TEST_F(TutorialTest, PressesAdvanceWithinEachLessonsRules)
{
    CInstance* t = Spawn(Obj::obj_tutorial);
    Ready(t, 1);
    Step(t, {{1, 32769}});
    EXPECT_EQ(Num(t, "tut_pt"), 2);
    EXPECT_EQ(Sounds(Snd::snd_menublip2), 1);
    Put(t, "proceed_delay", 0);
    Step(t, {{1, 32769}});  // lesson 2 before its alarm: refused
    EXPECT_EQ(Num(t, "tut_pt"), 2);
    EXPECT_EQ(Num(t, "proceed_delay"), 60);

    Ready(t, 3);
    Step(t, {{0, 32769}});
    EXPECT_EQ(Num(t, "tut_pt"), 4);
    EXPECT_EQ(Count(Obj::obj_upgrade_screen), 1);
    Ready(t, 4);
    Step(t, {{0, 32769}});
    EXPECT_EQ(Num(t, "tut_pt"), 4);

    // Leaving lesson 6 starts the robots' countdown in the same step.
    Ready(t, 6);
    Step(t, {{0, 32769}});
    EXPECT_EQ(Num(t, "tut_pt"), 7);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::tut_show_hud).real(), 1);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::portal_schedule_timer).real(), 299);
    Step(t);
    EXPECT_EQ(Sounds(Snd::sound33_5), 1);
    EXPECT_EQ(CallsOf("audio_play_sound_on").at(0).args[0], 9);
    kwl_Object_obj_tutorial_Alarm_7(t, t);
    EXPECT_EQ(Num(t, "tut_pt"), 8);
    Ready(t, 8);
    Step(t, {{3, 32769}});
    EXPECT_EQ(Num(t, "tut_on"), 0);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::has_upgraded).real(), 1);
}

TEST_F(TutorialTest, ATapOfSpaceMovesALineOnLikeAPadsPress)
{
    constexpr int32_t Space = 32;
    const struct {
        const char* what;
        int32_t heldSteps;  // steps the key is down, the press reported in the first
        bool padHolds;      // a pad holds its button meanwhile
        double lesson;      // after the steps
    } rows[] = {
        {"held 100 ms", 6, false, 2},
        {"pressed and let go between two steps", 0, false, 2},
        {"while a pad holds its button", 6, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CInstance* t = Spawn(Obj::obj_tutorial);
        Ready(t, 1);
        const std::set<std::pair<int32_t, int32_t>> pad =
            row.padHolds ? std::set<std::pair<int32_t, int32_t>>{{2, 32769}} : std::set<std::pair<int32_t, int32_t>>{};
        for (int32_t k = 0; k < std::max(1, row.heldSteps); ++k) {
            if (k == 0) In().keys = {Space};
            if (k < row.heldSteps) In().keysHeld = {Space};
            Step(t, {}, pad);
            if (k == 0) {
                EXPECT_EQ(Num(t, "tut_pt"), row.lesson) << "the step of the press";
            }
        }
        EXPECT_EQ(Num(t, "tut_pt"), row.lesson) << "one line for one tap";
        EXPECT_EQ(Num(t, "tut_on"), 1);
    }
}

TEST_F(TutorialTest, PanelShowsTheLessonTextAndTheSkipPrompt)
{
    CInstance* t = Spawn(Obj::obj_tutorial);
    Put(t, "tut_fd", 1);
    Put(t, "tut_fd3", 1);
    Put(t, "tut_pt", 2);
    Draw(kwl_Object_obj_tutorial_Draw_64, t);
    std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "First, move around a bit. Use the LEFT STICK to#run around. Sometimes you'll need to DASH by"
                        "#pressing the 'A' BUTTON. Try that out!");
    EXPECT_EQ(texts[1], "IMAGINATION DUDE");
    EXPECT_EQ(texts[2], "Hold 'A' to Skip Tutorial");
    EXPECT_NEAR(TextCall(texts[0])->args[1], 0.838 * 1080, 1e-9);

    Put(t, "tut_on", 0);
    Draw(kwl_Object_obj_tutorial_Draw_64, t);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"OK, bye!", "IMAGINATION DUDE"}));
    EXPECT_EQ(GameHarness::Read(t, "tut_string").text(), std::string("OK, bye!"));
}

// Each lesson's text in both wordings: the symbol buttons' (button set 2) and
// the letter buttons' (any other set); a lesson number with no text keeps the
// text on the panel.
TEST_F(TutorialTest, PanelShowsEachLessonsTextInEachButtonWording)
{
    const struct {
        int32_t lesson;
        const char* symbols;
        const char* letters;   // nullptr: as the symbols' wording
    } lessons[] = {
        {1, "Yo, I'm your IMAGINATION, and I'm going to teach#you what you need to know to play this thing,#dumbies...",
         nullptr},
        {2,
         "First, move around a bit. Use the LEFT STICK to#run around. Sometimes you'll need to DASH by#pressing the "
         "'X' BUTTON. Try that out!",
         "First, move around a bit. Use the LEFT STICK to#run around. Sometimes you'll need to DASH by#pressing the "
         "'A' BUTTON. Try that out!"},
        {3, "Your toys are WEAPONS. Okay?#WEAPONS come from PRESENTS. Okay?#Let's choose your first WEAPON now.",
         nullptr},
        {4,
         "What starting WEAPON do you want? You'll get#to add another WEAPON choice each day, but#choose wisely. "
         "Hold 'X' to select.",
         "What starting WEAPON do you want? You'll get#to add another WEAPON choice each day, but#choose wisely. "
         "Hold 'A' to select."},
        {5,
         "Punch open the PRESENTS with the R2 BUTTON.#Bashing into them with DASH works too!#Pick up WEAPONS with "
         "the 'SQUARE' BUTTON.",
         "Punch open the PRESENTS with RIGHT TRIGGER.#Bashing into them with DASH works too!#Pick up WEAPONS with "
         "the 'X' BUTTON."},
        {6,
         "Pay attention to the hearts above your heads.#If you get hurt, get together in the FRIEND ZONE!#Staying "
         "in the FRIEND ZONE circle will heal you all.",
         nullptr},
        {7, "Aim with RIGHT STICK,#and fire your WEAPON with the R2 BUTTON.#Destroy these ROBOTS, dumbies!!",
         "Aim with RIGHT STICK,#and fire your WEAPON with RIGHT TRIGGER.#Destroy these ROBOTS, dumbies!!"},
        {8,
         "Nice work, dumbies! Remember to stay together #in the FRIEND ZONE and help eachother.#How many nights "
         "will you last the SIEGE?",
         nullptr},
    };
    CInstance* t = Spawn(Obj::obj_tutorial);
    Put(t, "tut_fd", 1);
    Put(t, "tut_fd3", 1);
    for (const auto& l : lessons)
        for (const int32_t buttons : {2, 1, 3}) {
            SCOPED_TRACE("lesson " + std::to_string(l.lesson) + ", button set " + std::to_string(buttons));
            SetGlobal(V::gp_type, buttons);
            Put(t, "tut_pt", l.lesson);
            Draw(kwl_Object_obj_tutorial_Draw_64, t);
            const std::string expected = buttons == 2 || !l.letters ? l.symbols : l.letters;
            ASSERT_FALSE(Texts().empty());
            EXPECT_EQ(Texts()[0], expected);
            EXPECT_EQ(GameHarness::Read(t, "tut_string").text(), expected);
        }
    Put(t, "tut_pt", 9);
    Draw(kwl_Object_obj_tutorial_Draw_64, t);
    EXPECT_EQ(Texts().at(0), lessons[7].letters ? lessons[7].letters : lessons[7].symbols);
}

// The guide's figure keeps its size and place in plain GUI pixels whatever the
// window: centred 155 pixels in from the left and bottom edges, a cube of
// half-size `rando` (80 to 90 at full pulse and slide) inside two octahedra
// twice that, added onto the picture, through a projection whose z = 0 plane
// is the GUI. It is wider than the strip is tall at these windows: shrinking
// it to fit the strip would be a change of the figure, not of a stand-in.
TEST_F(TutorialTest, GuideFigureKeepsItsPixelSizeAndPlaceAtEveryWindow)
{
    recorder.reset();  // one recorder at a time
    recorder = std::make_unique<BuiltinRecorder>(
        std::vector<std::string>{"d3d_set_projection_perspective", "d3d_transform_add_translation", "d3d_draw_block",
                                 "d3d_draw_ellipsoid", "draw_set_blend_mode"});
    CInstance* t = Spawn(Obj::obj_tutorial);
    for (const auto& [sw, sh] : {std::pair{1280.0, 720.0}, std::pair{1863.0, 1047.0}}) {
        SCOPED_TRACE(std::to_string(int(sw)) + "x" + std::to_string(int(sh)));
        SetGlobal(V::sw, sw);
        SetGlobal(V::sh, sh);
        SetGlobal(V::scaley, sh / 1080);
        for (const char* v : {"tut_on", "tut_fd", "tut_fd3", "sz"}) Put(t, v, 1);
        Draw(kwl_Object_obj_tutorial_Draw_64, t);
        const double r = Num(t, "rando"), cy = sh - 155;
        EXPECT_GE(r, 80);
        EXPECT_LT(r, 90);
        ASSERT_EQ(CallsOf("d3d_set_projection_perspective").size(), 1u);
        EXPECT_EQ(CallsOf("d3d_set_projection_perspective")[0].args, (std::vector<double>{sw, sh, -sw, -sh, 180}));
        const std::vector<Call> moves = CallsOf("d3d_transform_add_translation");
        ASSERT_EQ(moves.size(), 6u);
        for (size_t k = 0; k < 6; k += 2) {
            EXPECT_EQ(moves[k].args, (std::vector<double>{-155, -cy, 0}));
            EXPECT_EQ(moves[k + 1].args, (std::vector<double>{155, cy, 0}));
        }
        ASSERT_EQ(CallsOf("d3d_draw_block").size(), 1u);
        const std::vector<double> block = CallsOf("d3d_draw_block")[0].args;
        EXPECT_EQ(std::vector<double>(block.begin(), block.begin() + 6),
                  (std::vector<double>{155 - r, cy - r, -r, 155 + r, cy + r, r}));
        const std::vector<Call> octahedra = CallsOf("d3d_draw_ellipsoid");
        ASSERT_EQ(octahedra.size(), 2u);
        for (const Call& o : octahedra) {
            EXPECT_EQ(std::vector<double>(o.args.begin(), o.args.begin() + 6),
                      (std::vector<double>{155 - 2 * r, cy - 2 * r, -2 * r, 155 + 2 * r, cy + 2 * r, 2 * r}));
            EXPECT_EQ(o.args.at(9), 4);
        }
        const std::vector<Call> blends = CallsOf("draw_set_blend_mode");
        ASSERT_GE(blends.size(), 2u);
        EXPECT_EQ(blends[blends.size() - 2].args.at(0), 1);  // added, from the cube on
        EXPECT_EQ(blends.back().args.at(0), 0);
    }
}

// ---- Choice screens' drawing ---------------------------------------------------------------

TEST_F(HudTest, WeaponScreenDrawsPanelTitleCardsAndPrompts)
{
    CInstance* screen = harness->Create(Obj::obj_upgrade_screen);
    for (const char* v : {"fd_1", "fd_2"}) Put(screen, v, 1);
    for (const char* v : {"fd_3", "stacking", "stacking_y", "select_time", "rise_y", "sel_ux_fd", "pulse_a"})
        Put(screen, v, 0);
    Put(screen, "loadout_amt", 5);
    for (int32_t n = 1; n <= 5; ++n) {
        Put(screen, "loadout", n, ArrayIndex_Make(n, 0));
        Put(screen, "loadout", 1, ArrayIndex_Make(n, 1));
    }
    Put(screen, "which_choose_smoove", 2);
    Put(screen, "which_choose", 2);
    Put(screen, "choice_amt", 3);
    for (int32_t n = 1; n <= 3; ++n) {
        Put(screen, "upgrade", n + 3, ArrayIndex_Make(n, 0));
        Put(screen, "upgrade", n == 2 ? 1 : 0, ArrayIndex_Make(n, 1));
        Put(screen, "slotmachine", 0, At(n));
    }
    SetOn(Obj::obj_ctrlp, V::icon_spr_a, Spr::spr_crosshair);
    Draw(kwl_Object_obj_upgrade_screen_Draw_64, screen);
    const std::vector<std::string> t = Texts();
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[0], "YOUR WEAPONS");
    EXPECT_EQ(t[2], "CHOOSE A NEW WEAPON");
    EXPECT_EQ(t[t.size() - 2], "<  SELECT  >");
    EXPECT_EQ(t.back(), "HOLD");
    // Five loadout icons centred on the screen, then four layers per card.
    const std::vector<Call> weps = SpritesOf(Spr::spr_weps);
    ASSERT_EQ(weps.size(), 5u + 12u);
    for (int32_t n = 0; n < 5; ++n) EXPECT_NEAR(weps[n].args[2], 540 + 210 * n, 1e-9);
    EXPECT_NEAR(weps[0].args[3], 189, 1e-9);
    EXPECT_NEAR(weps[0].args[4], 0.32, 1e-12);
    EXPECT_NEAR(weps[5 + 4].args[2], 960, 1e-9);  // the middle card is centred
    EXPECT_EQ(SpritesOf(Spr::spr_weapons_stickersheet).size(), 1u);
}

// ---- Virtual joystick -------------------------------------------------------------------

TEST_F(HudTest, VirtualStickFollowsPlayerOnesPointerAndClearsOnRelease)
{
    CInstance* p1 = harness->Create(Obj::obj_player);
    CInstance* p2 = harness->Create(Obj::obj_player);
    Put(p1, "player_id", 1);
    Put(p2, "player_id", 2);
    for (CInstance* p : {p1, p2})
        for (const char* v : {"whichdev", "start_x", "start_y", "dif_x", "dif_y"}) Put(p, v, 0);
    In().mouseX = 30;
    In().mouseY = 500;
    CInstance* stick = Spawn(Obj::obj_virtjoy);
    EXPECT_EQ(Num(p1, "start_x"), 100);
    EXPECT_EQ(Num(p1, "start_y"), 500);
    EXPECT_EQ(Num(p2, "start_x"), 0);
    In().mouseX = 300;
    In().mouseY = 490;
    kwl_Object_obj_virtjoy_Step_0(stick, stick);
    EXPECT_EQ(Num(p1, "dif_x"), 60);
    EXPECT_EQ(Num(p1, "dif_y"), -10);
    In().released = true;
    kwl_Object_obj_virtjoy_Step_0(stick, stick);
    EXPECT_FALSE(stick->Usable());
    EXPECT_EQ(Num(p1, "whichdev"), -1);
    EXPECT_EQ(Num(p2, "whichdev"), 0);
    EXPECT_EQ(Num(p1, "start_x"), 0);
    EXPECT_EQ(Num(p1, "dif_x"), 0);
}

// ---- Rejoin menu ------------------------------------------------------------------------

// Closing the menu in a match leaves the game paused in the pause menu (made
// when there is none), under static again, and the controller's input delay
// at 1; outside a match only the static comes back.
TEST_F(HudTest, ClosingTheRejoinMenuInAMatchGoesOnInThePauseMenu)
{
    // The first close makes the pause menu (which opens under static of its
    // own); the second finds it open.
    for (const auto& [pauseMenu, made] : {std::pair{"no pause menu", 2}, {"the pause menu open", 1}}) {
        SCOPED_TRACE(pauseMenu);
        CInstance* menu = Spawn(Obj::obj_rejoinmenu);
        SetOn(Obj::obj_ctrl, V::igm_delay, 0);
        const int32_t statics = Count(Obj::obj_statichud);
        Ctx c(menu, menu, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        EXPECT_EQ(Count(Obj::obj_statichud), statics + made);
        EXPECT_EQ(Count(Obj::obj_ingamemenu), 1);
        EXPECT_EQ(GetOf(Obj::obj_ctrl, V::igm_delay).real(), 1);
        EXPECT_EQ(GetGlobal(V::game_pause).real(), 1) << "still paused";
    }
    // Outside a match (no controller) only the static comes back: no pause
    // menu, the controller's delay untouched.
    SetOn(Obj::obj_ctrl, V::igm_delay, 0);
    Ctx c(nullptr, nullptr, "test");
    // Each change of activation takes effect where a stage of the step ends.
    for (const int32_t object : {Obj::obj_ctrl, Obj::obj_ingamemenu})
        CallBuiltin(c, KWL_BUILTIN("instance_deactivate_object"), {object});
    UpdateActiveLists();
    CInstance* menu = Spawn(Obj::obj_rejoinmenu);
    const int32_t statics = Count(Obj::obj_statichud);
    Ctx m(menu, menu, "test");
    CallBuiltin(m, KWL_BUILTIN("instance_destroy"), {});
    EXPECT_EQ(Count(Obj::obj_statichud), statics + 1);
    EXPECT_EQ(Count(Obj::obj_ingamemenu), 0);
    for (const int32_t object : {Obj::obj_ctrl, Obj::obj_ingamemenu})
        CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {object});
    UpdateActiveLists();
    EXPECT_EQ(Count(Obj::obj_ingamemenu), 1);
    EXPECT_EQ(GetOf(Obj::obj_ctrl, V::igm_delay).real(), 0);
}

TEST_F(HudTest, RejoinMenuQuitsToTheMainMenuAfterAskingOnce)
{
    SetGlobal(V::playing_index, 0);
    CInstance* menu = Spawn(Obj::obj_rejoinmenu);
    EXPECT_EQ(GetGlobal(V::game_pause).real(), 1);
    auto step = [&](std::set<int32_t> keys) {
        In().keys = std::move(keys);
        Calls().clear();
        kwl_Object_obj_rejoinmenu_Step_0(menu, menu);
        In() = Input{};
    };
    for (int32_t k = 0; k < 10; ++k) step({13});
    EXPECT_EQ(Num(menu, "mainmenu_confirm"), 0);
    step({87});  // up from "rejoin" wraps to the quit item
    EXPECT_EQ(Num(menu, "sel_which_1"), 1);
    step({13});
    EXPECT_EQ(Num(menu, "mainmenu_confirm"), 1);
    for (const char* v : {"fd_1", "fd_2"}) Put(menu, v, 1);
    Draw(kwl_Object_obj_rejoinmenu_Draw_64, menu);
    EXPECT_NE(TextCall("quit to main menu really?"), nullptr);
    EXPECT_NEAR(TextCall("(game progress will not be saved!)")->args[1], 812, 1e-9);
    step({32});
    EXPECT_EQ(GetOf(Obj::obj_ctrlp, V::room_protocol).real(), 4);
    EXPECT_EQ(Num(menu, "mainmenu_going"), 1);
    Val alarm;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(ctrlp), BuiltinVariable_Find("alarm"), ArrayIndex_Make(0, 3),
                     alarm.raw());
    EXPECT_EQ(alarm.real(), 5);
    EXPECT_TRUE(CallsOf("buffer_save_async").empty());  // nothing is saved
}
