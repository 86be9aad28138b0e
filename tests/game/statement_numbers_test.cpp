// The statement numbers that reach an error report from the player's step,
// the session controller's step, the weapon script, the bots' scripts and
// the main menu's step and draw: each row runs one of them and reads the
// number its call-stack record holds at one point, either when a runtime
// error is raised there or when a built-in is called from that statement (or
// from a script that statement calls).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/input/io_state.h"
#include "tests/game/ai_fixture.h"
#include "tests/game/mm_draw_fixture.h"
#include "tests/support/menu_pads.h"
#include "tests/support/replaced_builtin.h"

void kwl_Object_obj_player_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_mm_Step_0(CInstance*, CInstance*);

using namespace kwl;

namespace {

// Where each watched built-in call or error report came from: the innermost
// compiled function and the statement that `frame` had posted then.
struct Sighting {
    std::string what;   // the built-in's name, or "error: " and the report
    std::string inner;  // innermost compiled function
    int32_t line;       // statement of `frame`; -1 when it is not on the stack
};

class StatementProbe {
public:
    static constexpr size_t MaxHooked = 10;

    StatementProbe(const char* frame, std::vector<std::string> builtins) : builtins_(std::move(builtins))
    {
        Frame() = frame;
        Names() = builtins_;
        Seen().clear();
        const BuiltinFunction hooks[MaxHooked] = {&Hook<0>, &Hook<1>, &Hook<2>, &Hook<3>, &Hook<4>,
                                                  &Hook<5>, &Hook<6>, &Hook<7>, &Hook<8>, &Hook<9>};
        for (size_t i = 0; i < builtins_.size() && i < MaxHooked; ++i) {
            Originals()[i] = ReplaceBuiltin(builtins_[i].c_str(), hooks[i]);
        }
        previousHook_ = Error_SetReportHook(&Report);
    }
    ~StatementProbe()
    {
        Error_SetReportHook(previousHook_);
        for (size_t i = 0; i < builtins_.size() && i < MaxHooked; ++i)
            Code_Function_Replace(builtins_[i].c_str(), Originals()[i]);
    }
    StatementProbe(const StatementProbe&) = delete;
    StatementProbe& operator=(const StatementProbe&) = delete;

    // The first sighting of `what` (a built-in's name, or a text the error
    // report contains) made inside `inner`; its line, -1 when none came.
    // With `last`, the last such sighting.
    static int32_t LineOf(const std::string& what, const char* inner, std::string* all, bool last = false)
    {
        int32_t line = -1;
        for (const Sighting& s : Seen()) {
            *all += s.what + " in " + s.inner + " at " + std::to_string(s.line) + "\n";
            const bool matches =
                s.what == what || (s.what.rfind("error: ", 0) == 0 && s.what.find(what) != std::string::npos);
            if (matches && s.inner == inner && (line < 0 || last)) line = s.line;
        }
        return line;
    }

private:
    static const char*& Frame()
    {
        static const char* frame = nullptr;
        return frame;
    }
    static std::vector<std::string>& Names()
    {
        static std::vector<std::string> names;
        return names;
    }
    static BuiltinFunction* Originals()
    {
        static BuiltinFunction originals[MaxHooked] = {};
        return originals;
    }
    static std::vector<Sighting>& Seen()
    {
        static std::vector<Sighting> seen;
        return seen;
    }

    static void Note(const std::string& what)
    {
        Sighting s{what, "", -1};
        for (const CallStackRecord* r = *CallStackHead; r; r = r->previous) {
            const char* name = r->functionName ? r->functionName : "";
            if (s.inner.empty() && std::strncmp(name, "kwl_", 4) == 0) s.inner = name;
            if (std::strcmp(name, Frame()) == 0) {
                s.line = r->statement;
                break;
            }
        }
        Seen().push_back(std::move(s));
    }
    template <size_t I>
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        Note(Names()[I]);
        Originals()[I](result, self, other, argc, args);
    }
    static void Report(const char* text, bool) { Note(std::string("error: ") + text); }

    std::vector<std::string> builtins_;
    ErrorReportHook previousHook_ = nullptr;
};

class StatementNumbersTest;

struct Row {
    const char* name;
    const char* frame;  // the function whose statement is read
    const char* what;   // a built-in's name, or a text of the error report
    const char* inner;  // where the call or the error must come from
    int32_t line;
    std::function<void(StatementNumbersTest&)> run;
};

class StatementNumbersTest : public BotFixture, public ::testing::WithParamInterface<Row> {
public:
    StatementNumbersTest() : BotFixture({}) {}

    using BotFixture::bot;
    using BotFixture::ctrl;
    using BotFixture::harness;
    using BotFixture::Put;
    using BotFixture::PutVal;

    // An instance of `object` that belongs to the bot, at its position.
    CInstance* Held(int32_t object)
    {
        CInstance* made = harness->Create(object, bot->x, bot->y);
        Put(made, "player_id", bot->id);
        return made;
    }
    // The bot throws a punch with the fist that `whichFist` flips to (-1
    // gives the right fist, 1 the left); a crate lies just ahead of it.
    void Punch(double whichFist)
    {
        Put(bot, "which_fist", whichFist);
        Put(bot, "shoot_rot", 90);  // firing towards +y
        Held(Obj::obj_fist_r);
        Held(Obj::obj_fist_l);
        CInstance* crate = harness->Create(Obj::obj_crate, bot->x, bot->y + 30);
        Put(crate, "born", 1);
        Shoot();
    }
    // A human player swings a resting hammer.
    void SwingHammer()
    {
        Put(bot, "ai_on", 0);
        Put(bot, "weapon", 11);
        CInstance* hammer = Held(Obj::obj_hammer);
        Put(hammer, "hammer_swing", 0);
        Put(hammer, "hammer_swing_rot", 0);
        Shoot();
    }
    void Shoot() { harness->RunScript(Scr::scr_shoot, bot); }
    // The bot in `slot` with the group, whose average stands `away` to its left.
    void ToCorner(double slot, double away)
    {
        Put(bot, "player_id", slot);
        Put(ctrl, "xaliveAVG", bot->x - away);
        Put(ctrl, "yaliveAVG", bot->y);
        Bot();
    }
    // An unarmed bot on its way to a pickup far off, with or without a waypoint.
    void ToPickup(bool waypoint)
    {
        CInstance* pickup = harness->Create(Obj::obj_pickup, bot->x + 600, bot->y);
        Put(bot, "ai_mode", 3);
        Put(bot, "ai_goto_target", pickup->id);
        Put(bot, "waypoint_id", waypoint ? ctrl->id : -1);
        Bot();
    }
    void Bot() { harness->RunScript(Scr::scr_player_ai, bot); }
    // The older bot step on its way to a crate within 80, with or without a
    // waypoint, at the move speed given.
    void OldBotNearCrate(bool waypoint, Val speed = Val(56))
    {
        CInstance* crate = harness->Create(Obj::obj_crate, bot->x + 40, bot->y);
        Put(bot, "ai_mode", 2.4);
        Put(bot, "ai_goto_target", crate->id);
        Put(bot, "waypoint_id", waypoint ? ctrl->id : -1);
        PutVal(bot, "movespd", std::move(speed));
        harness->RunScript(Scr::scr_player_ai_OLD, bot);
    }
    void PlayerStep()
    {
        SetGlobal(V::game_pause, 0);
        kwl_Object_obj_player_Step_0(bot, bot);
    }
};

const char* const PlayerStep = "kwl_Object_obj_player_Step_0";
const char* const PlayerAi = "kwl_Script_scr_player_ai";
const char* const OldAi = "kwl_Script_scr_player_ai_OLD";
const char* const CtrlpStep = "kwl_Object_obj_ctrlp_Step_0";
const char* const Loader = "kwl_Script_scr_game_loadmdls_step";
const char* const Shoot = "kwl_Script_scr_shoot";

const Row Rows[] = {
    // The player's step: the step counter (9), and the bot's control script,
    // called at 200's test from statement 202, whose errors name both.
    {"PlayerStepCounter", PlayerStep, "+=", PlayerStep, 9,
     [](StatementNumbersTest& t) {
         t.PutVal(t.bot, "my_timer", Val(Value_Unset()));
         t.PlayerStep();
     }},
    {"PlayerStepCallsTheBot", PlayerStep, "physics_apply_impulse", PlayerAi, 202,
     [](StatementNumbersTest& t) { t.PlayerStep(); }},
    {"PlayerStepErrorInTheBot", PlayerStep, "-=", PlayerAi, 202,
     [](StatementNumbersTest& t) {
         t.PutVal(t.bot, "ai_strafe", Val("1"));
         t.PlayerStep();
     }},
    {"BotErrorAtItsOwnLine", PlayerAi, "-=", PlayerAi, 25,
     [](StatementNumbersTest& t) {
         t.PutVal(t.bot, "ai_strafe", Val("1"));
         t.PlayerStep();
     }},
    // The bot's push to its slot's corner beside the group: far (each slot's
    // test and push numbered from 36) and near (from 49); its walk to a
    // pickup, straight (284) or by a waypoint (281).
    {"BotFarCornerSlot1", PlayerAi, "physics_apply_impulse", PlayerAi, 37,
     [](StatementNumbersTest& t) { t.ToCorner(1, 400); }},
    {"BotFarCornerSlot3", PlayerAi, "physics_apply_impulse", PlayerAi, 41,
     [](StatementNumbersTest& t) { t.ToCorner(3, 400); }},
    {"BotNearCornerSlot1", PlayerAi, "physics_apply_impulse", PlayerAi, 50,
     [](StatementNumbersTest& t) { t.ToCorner(1, 100); }},
    {"BotNearCornerSlot4", PlayerAi, "physics_apply_impulse", PlayerAi, 56,
     [](StatementNumbersTest& t) { t.ToCorner(4, 100); }},
    {"BotWalksToThePickup", PlayerAi, "physics_apply_impulse", PlayerAi, 284,
     [](StatementNumbersTest& t) { t.ToPickup(false); }},
    {"BotWalksByTheWaypoint", PlayerAi, "physics_apply_impulse", PlayerAi, 281,
     [](StatementNumbersTest& t) { t.ToPickup(true); }},
    // The older bot near its crate: the push toward the crate (212) or the
    // waypoint (209), and a move speed that is no number stopping each there.
    {"OldBotPushesToTheNearCrate", OldAi, "physics_apply_impulse", OldAi, 212,
     [](StatementNumbersTest& t) { t.OldBotNearCrate(false); }},
    {"OldBotPushesByTheWaypointNearTheCrate", OldAi, "physics_apply_impulse", OldAi, 209,
     [](StatementNumbersTest& t) { t.OldBotNearCrate(true); }},
    {"OldBotNearCrateSpeedOfNoNumber", OldAi, "rhs=1.50", OldAi, 212,
     [](StatementNumbersTest& t) { t.OldBotNearCrate(false, Val("56")); }},
    {"OldBotNearWaypointSpeedOfNoNumber", OldAi, "rhs=1.70", OldAi, 209,
     [](StatementNumbersTest& t) { t.OldBotNearCrate(true, Val()); }},
    // The session controller's step calls the model loader at statement 5.
    {"CtrlpStepCallsTheLoader", CtrlpStep, "show_debug_message", Loader, 5,
     [](StatementNumbersTest& t) {
         CInstance* ctrlp = t.harness->Create(Obj::obj_ctrlp);
         t.Put(ctrlp, "done_loading", 0);
         t.Put(ctrlp, "prog_step", 0);
         kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
     }},
    // scr_shoot: the fists' turn (17), each fist's body under its own
    // numbers, the push back (74); the hammer's swing start; a kind of the
    // second chain.
    {"FistTurnOfNoNumber", Shoot, "*=", Shoot, 17,
     [](StatementNumbersTest& t) {
         t.PutVal(t.bot, "which_fist", Val("x"));
         t.Shoot();
     }},
    {"RightFistPitch", Shoot, "audio_emitter_pitch", Shoot, 24, [](StatementNumbersTest& t) { t.Punch(-1); }},
    {"RightFistSound", Shoot, "audio_play_sound_on", Shoot, 25, [](StatementNumbersTest& t) { t.Punch(-1); }},
    {"RightFistNearestCrate", Shoot, "instance_nearest", Shoot, 34, [](StatementNumbersTest& t) { t.Punch(-1); }},
    {"RightFistSmash", Shoot, "instance_destroy", Shoot, 40, [](StatementNumbersTest& t) { t.Punch(-1); }},
    {"RightFistThrust", Shoot, "physics_apply_local_impulse", Shoot, 46,
     [](StatementNumbersTest& t) { t.Punch(-1); }},
    {"LeftFistPitch", Shoot, "audio_emitter_pitch", Shoot, 53, [](StatementNumbersTest& t) { t.Punch(1); }},
    {"LeftFistSound", Shoot, "audio_play_sound_on", Shoot, 54, [](StatementNumbersTest& t) { t.Punch(1); }},
    {"LeftFistNearestCrate", Shoot, "instance_nearest", Shoot, 57, [](StatementNumbersTest& t) { t.Punch(1); }},
    {"LeftFistSmash", Shoot, "instance_destroy", Shoot, 63, [](StatementNumbersTest& t) { t.Punch(1); }},
    {"LeftFistThrust", Shoot, "physics_apply_local_impulse", Shoot, 69, [](StatementNumbersTest& t) { t.Punch(1); }},
    {"FistsPushThePlayer", Shoot, "physics_apply_impulse", Shoot, 74, [](StatementNumbersTest& t) { t.Punch(1); }},
    {"HammerLunge", Shoot, "physics_apply_impulse", Shoot, 477, [](StatementNumbersTest& t) { t.SwingHammer(); }},
    {"HammerRumble", Shoot, "gamepad_set_vibration", Shoot, 481, [](StatementNumbersTest& t) { t.SwingHammer(); }},
    {"HammerPitch", Shoot, "audio_emitter_pitch", Shoot, 484, [](StatementNumbersTest& t) { t.SwingHammer(); }},
    {"HammerSound", Shoot, "audio_play_sound_on", Shoot, 485, [](StatementNumbersTest& t) { t.SwingHammer(); }},
    {"HammerPush", Shoot, "physics_apply_local_impulse", Shoot, 486,
     [](StatementNumbersTest& t) { t.SwingHammer(); }},
    {"SecondChainKind", Shoot, "audio_play_sound_on", Shoot, 665,
     [](StatementNumbersTest& t) {
         t.Put(t.bot, "weapon", 17);
         t.Put(t.bot, "ammo_17", 5);
         t.Shoot();
     }},
};

}  // namespace

TEST_P(StatementNumbersTest, TheReportedLineIsTheStatementsNumber)
{
    const Row& row = GetParam();
    std::string seen;
    int32_t line = -1;
    {
        StatementProbe probe(row.frame, {"physics_apply_impulse", "physics_apply_local_impulse", "audio_emitter_pitch",
                                         "audio_play_sound_on", "gamepad_set_vibration", "instance_nearest",
                                         "instance_destroy", "show_debug_message"});
        row.run(*this);
        line = StatementProbe::LineOf(row.what, row.inner, &seen);
    }
    EXPECT_EQ(line, row.line) << seen;
}

INSTANTIATE_TEST_SUITE_P(Game, StatementNumbersTest, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The main menu's step: the rejoin guard, the page tests, the join page's
// confirm and join handling, the decays after the page logic and the
// end-of-step loop.
namespace {

class MenuStatementNumbersTest;

struct MenuRow {
    const char* name;
    const char* what;  // a built-in's name, or a text of the error report ("error: " any report)
    bool last;         // the last such sighting (else the first)
    int32_t line;      // -1: no such sighting
    void (*arrange)(MenuStatementNumbersTest&);
};

class MenuStatementNumbersTest : public MenuDrawTest, public ::testing::WithParamInterface<MenuRow> {
public:
    using MenuDrawTest::menu;
    using MenuDrawTest::Write;
    using MenuDrawTest::WriteAt;

    void SetUp() override
    {
        MenuDrawTest::SetUp();
        if (HasFatalFailure()) return;
        pads = std::make_unique<MenuPads>();
    }
    void TearDown() override
    {
        if (Gone()) {
            Code_Function_Replace("gamepad_button_check_pressed", PadButton());
            Gone()->deactivated = false;
            Gone() = nullptr;
        }
        pads.reset();
        MenuDrawTest::TearDown();
    }
    // The controller goes missing at the step's first pad-button test, after
    // the loading gate has read it: a later write to it finds no instance.
    void ControllerGoneMidStep()
    {
        PadButton() = ReplaceBuiltin("gamepad_button_check_pressed", &TakeController);
        Gone() = ctrlp;
    }
    // The join page with the keyboard's pad 0 on `slot` (0: on none) and
    // Enter pressed.
    void JoinPage(int32_t slot)
    {
        Write(menu, V::go_in, 6);
        Write(menu, V::keyed, 0);
        SetGlobal(V::gp_w, 0, 0, slot - 1);
        for (int32_t pad = 1; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, -1);
        for (int32_t k = 1; k <= 4; ++k) {
            WriteAt(menu, V::plyr_joined, k, k == slot ? 1 : 0);
            WriteAt(menu, V::plyr_done, k, 0);
        }
        StepInput.keyDown[13] = StepInput.keyPressed[13] = 1;
    }
    // Pad 0's `button` pressed in this step.
    static void PadPress(int32_t button) { GamepadSlots[0]->buttons[Gamepad_MapButtonCode(0, button)] = 1; }
    // "play game" chosen on the main page by Enter, or by pad 0's confirm.
    void PlayGameByKeyboard()
    {
        Write(menu, V::go_in, 2);
        Write(menu, V::sel_which_1, 0);
        StepInput.keyDown[13] = StepInput.keyPressed[13] = 1;
    }
    void PlayGameByPad()
    {
        Write(menu, V::go_in, 2);
        Write(menu, V::sel_which_1, 0);
        PadPress(GP_FACE1);
    }
    // Enter on the shop's glasses (column 5, row 3), with tickets enough.
    void ShopGlasses()
    {
        Write(menu, V::go_in, 20);
        Write(menu, V::shop_column, 5);
        Write(menu, V::shop_row, 3);
        SetGlobal(V::tickets_total, 9001);
        StepInput.keyDown[13] = StepInput.keyPressed[13] = 1;
    }
    std::unique_ptr<MenuPads> pads;

private:
    static CInstance*& Gone()
    {
        static CInstance* gone = nullptr;
        return gone;
    }
    static BuiltinFunction& PadButton()
    {
        static BuiltinFunction original = nullptr;
        return original;
    }
    static void TakeController(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        Gone()->deactivated = true;
        PadButton()(result, self, other, argc, args);
    }
};

const MenuRow MenuRows[] = {
    {"RejoinGuard", "instance_exists", true, 374, [](MenuStatementNumbersTest&) {}},
    {"MainPageTest", "keyboard_check_pressed", true, 710,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 2); }},
    {"HowToPageTest", "keyboard_check_pressed", true, 764,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 3); }},
    {"OptionsPageTest", "keyboard_check_pressed", true, 780,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 4); }},
    {"MapPageTest", "keyboard_check_pressed", true, 1158,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 7); }},
    {"DifficultyPageTest", "keyboard_check_pressed", true, 1303,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 8); }},
    {"ReadyPageTest", "keyboard_check_pressed", true, 1407,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 9); }},
    {"ShopPageTest", "keyboard_check_pressed", true, 1546,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 20); }},
    {"WallPageTest", "keyboard_check_pressed", true, 1699,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::go_in, 40); }},
    {"ConfirmSound", "audio_play_sound_on", false, 1021, [](MenuStatementNumbersTest& t) { t.JoinPage(1); }},
    {"JoinSound", "audio_play_sound_on", false, 1076, [](MenuStatementNumbersTest& t) { t.JoinPage(0); }},
    // The players page's two guards each report under their own number: the
    // joined test (938) and the ready test (939), each with its table no array.
    {"JoinedTest", "not an array", false, 938,
     [](MenuStatementNumbersTest& t) {
         t.JoinPage(1);
         StepInput.keyDown[13] = StepInput.keyPressed[13] = 0;
         t.Write(t.menu, V::plyr_joined, 0);
     }},
    {"ReadyTest", "not an array", false, 939,
     [](MenuStatementNumbersTest& t) {
         t.JoinPage(1);
         StepInput.keyDown[13] = StepInput.keyPressed[13] = 0;
         t.Write(t.menu, V::plyr_done, 0);
     }},
    {"FlashDecay", "argument is unset", false, 1850,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::uxb_fd, Val(Value_Unset())); }},
    {"NudgeDecay", "out of bounds", false, 1885,
     [](MenuStatementNumbersTest& t) {
         t.Write(t.menu, V::plyrsel_ux_fd, 0);
         t.WriteAt(t.menu, V::plyrsel_ux_fd, 1, 0);
         t.WriteAt(t.menu, V::plyrsel_ux_fd, 0, 0);
     }},
    {"BounceWave", "argument is unset", false, 2208,
     [](MenuStatementNumbersTest& t) { t.Write(t.menu, V::pulse_bounce_sz, Val(Value_Unset())); }},
    // The camera's orbit by the right stick runs in the end-of-step loop.
    {"OrbitInTheResetLoop", "gamepad_axis_value", true, 2280, [](MenuStatementNumbersTest&) {}},
    // The first-person flag is the controller's: "play game" by the keyboard
    // (466) and by a pad (604), and the shop's glasses (1626), each with the
    // controller gone, write it nowhere and report nothing; the step's first
    // report is then the blip's, an emitter of no number being fatal, under
    // the stage's number (8, 10 and 1546).
    {"PlayGameKeyboardFlagIsSilent", "error: ", false, -1,
     [](MenuStatementNumbersTest& t) {
         t.PlayGameByKeyboard();
         t.ControllerGoneMidStep();
     }},
    {"PlayGamePadFlagIsSilent", "error: ", false, -1,
     [](MenuStatementNumbersTest& t) {
         t.PlayGameByPad();
         t.ControllerGoneMidStep();
     }},
    {"ShopGlassesFlagIsSilent", "error: ", false, -1,
     [](MenuStatementNumbersTest& t) {
         t.ShopGlasses();
         t.ControllerGoneMidStep();
     }},
    {"PlayGameKeyboardBlipOfNoEmitter", "error: ", false, 8,
     [](MenuStatementNumbersTest& t) {
         t.PlayGameByKeyboard();
         t.ControllerGoneMidStep();
         t.Write(t.menu, V::sfx_mm, Val());
     }},
    {"PlayGamePadBlipOfNoEmitter", "error: ", false, 10,
     [](MenuStatementNumbersTest& t) {
         t.PlayGameByPad();
         t.ControllerGoneMidStep();
         t.Write(t.menu, V::sfx_mm, Val());
     }},
    {"ShopGlassesBlipOfNoEmitter", "error: ", false, 1546,
     [](MenuStatementNumbersTest& t) {
         t.ShopGlasses();
         t.ControllerGoneMidStep();
         t.Write(t.menu, V::sfx_mm, Val());
     }},
    // After each write that has its own number the stage's number is back
    // for the calls that follow: the sounds of "play game" (keyboard 8, pad
    // 10), of the glasses (1546), of the match's hand-over (1407, after 1415
    // by the keyboard and 1484 by a pad) and of the main page's back (6 by
    // Escape after 391, 7 by a pad after 415).
    {"PlayGameKeyboardSound", "audio_play_sound_on", false, 8,
     [](MenuStatementNumbersTest& t) { t.PlayGameByKeyboard(); }},
    {"PlayGamePadSound", "audio_play_sound_on", false, 10, [](MenuStatementNumbersTest& t) { t.PlayGameByPad(); }},
    {"ShopGlassesSound", "audio_play_sound_on", false, 1546,
     [](MenuStatementNumbersTest& t) {
         t.Write(t.menu, V::go_in, 20);
         t.Write(t.menu, V::shop_column, 5);
         t.Write(t.menu, V::shop_row, 3);
         SetOn(Obj::obj_ctrlp, V::shop_item, 1, ArrayIndex_Make(15, 2));
         StepInput.keyDown[13] = StepInput.keyPressed[13] = 1;
     }},
    {"HandOverKeyboardSound", "audio_play_sound_on", false, 1407,
     [](MenuStatementNumbersTest& t) {
         t.Write(t.menu, V::go_in, 9);
         t.Write(t.menu, V::level_selected, 1);
         t.Write(t.menu, V::diff_selected, 2);
         StepInput.keyDown[13] = StepInput.keyPressed[13] = 1;
     }},
    {"HandOverPadSound", "audio_play_sound_on", false, 1407,
     [](MenuStatementNumbersTest& t) {
         t.Write(t.menu, V::go_in, 9);
         t.Write(t.menu, V::level_selected, 1);
         t.Write(t.menu, V::diff_selected, 2);
         t.PadPress(GP_FACE1);
     }},
    {"BackByEscapeSound", "audio_play_sound_on", false, 6,
     [](MenuStatementNumbersTest& t) {
         t.Write(t.menu, V::go_in, 2);
         StepInput.keyDown[27] = StepInput.keyPressed[27] = 1;
     }},
    {"BackByPadSound", "audio_play_sound_on", false, 7,
     [](MenuStatementNumbersTest& t) {
         t.Write(t.menu, V::go_in, 2);
         t.PadPress(GP_FACE2);
     }},
};

}  // namespace

TEST_P(MenuStatementNumbersTest, TheReportedLineIsTheStatementsNumber)
{
    const MenuRow& row = GetParam();
    row.arrange(*this);
    const char* const step = "kwl_Object_obj_mm_Step_0";
    std::string seen;
    int32_t line = -1;
    {
        StatementProbe probe(step,
                             {"instance_exists", "keyboard_check_pressed", "audio_play_sound_on", "gamepad_axis_value"});
        kwl_Object_obj_mm_Step_0(menu, menu);
        line = StatementProbe::LineOf(row.what, step, &seen, row.last);
    }
    MenuPads::Clear();
    EXPECT_EQ(line, row.line) << seen;
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuStatementNumbersTest, ::testing::ValuesIn(MenuRows),
                         [](const ::testing::TestParamInfo<MenuRow>& info) { return std::string(info.param.name); });

// The main menu's draw: the statements the previews' set-up and models, the
// title lettering, the title logo and slot 1's label make their calls under,
// each row's calls found in its order in one draw of the row's page (other
// calls may come between). The chosen heads show on the main list (page 2);
// past it (page 3) a slot nobody holds wears the TV head.
namespace {

using DrawSteps = std::vector<std::pair<int32_t, std::string>>;

struct MenuDrawRow {
    const char* name;
    int32_t page;
    DrawSteps steps;
};

const std::string Identity = "d3d_transform_set_identity", Turn = "d3d_transform_add_rotation_z",
                  Tilt = "d3d_transform_add_rotation_x", Stand = "d3d_transform_add_rotation_y",
                  Scale = "d3d_transform_add_scaling", Place = "d3d_transform_add_translation",
                  Model = "d3d_model_draw", Repeat = "texture_set_repeat", AlphaTest = "draw_set_alpha_test",
                  Alpha = "draw_set_alpha", HAlign = "draw_set_halign", Font = "draw_set_font",
                  Sprite = "draw_sprite_ext";

const MenuDrawRow MenuDrawRows[] = {
    {"Slot1SetUp", 2, {{198, Identity}, {202, Place}, {205, AlphaTest}, {227, Alpha}, {228, AlphaTest}}},
    {"Slot1ChosenHeadFeetAndPad",
     2,
     {{236, Repeat}, {237, Model}, {240, Repeat}, {241, Model}, {242, Repeat}, {243, Model}, {247, Repeat},
      {248, Model}}},
    {"Slot1TvHead", 3, {{233, Repeat}, {234, Model}, {240, Repeat}}},
    {"Slots2To4ChosenHeadsFeetAndPads",
     2,
     {{304, Identity}, {329, AlphaTest}, {337, Model}, {342, Model}, {344, Model}, {349, Model},
      {402, Identity}, {427, AlphaTest}, {436, Model}, {440, Model}, {442, Model}, {447, Model},
      {500, Identity}, {525, AlphaTest}, {534, Model}, {538, Model}, {540, Model}, {545, Model}}},
    {"Slots2To4TvHeads", 3, {{334, Model}, {433, Model}, {531, Model}}},
    {"TitleLettering",
     2,
     {{1108, HAlign}, {1111, Alpha}, {1113, Identity}, {1114, Stand}, {1115, Tilt}, {1116, Turn}, {1117, Scale},
      {1122, Place}, {1124, Sprite}, {1126, Identity}}},
    {"TitleLogo",
     2,
     {{1131, Font}, {1133, "choose"}, {1133, "clamp"}, {1133, Alpha}, {1135, "d3d_set_lighting"}, {1161, Stand},
      {1162, Tilt}, {1163, Turn}, {1164, Scale}, {1165, Place}, {1168, "choose"}, {1168, Sprite}, {1170, Identity},
      {1172, Stand}, {1176, Place}}},
    {"Slot1Label",
     2,
     {{1840, Identity}, {1844, HAlign}, {1845, "texture_set_interpolation"}, {1850, Font}, {1852, Stand},
      {1853, Tilt}, {1854, Turn}, {1855, Scale}, {1856, Place}, {1866, Alpha}, {1867, HAlign},
      {1868, "draw_text_transformed"}}},
};

void PrintTo(const MenuDrawRow& row, std::ostream* os) { *os << row.name; }

class MenuDrawStatementsTest : public MenuDrawTest, public ::testing::WithParamInterface<MenuDrawRow> {};

}  // namespace

TEST_P(MenuDrawStatementsTest, EachCallIsMadeUnderItsStatementsNumber)
{
    const MenuDrawRow& row = GetParam();
    Write(menu, V::go_in, row.page);
    std::vector<std::string> names;
    for (const auto& step : row.steps)
        if (std::find(names.begin(), names.end(), step.second) == names.end()) names.push_back(step.second);
    BuiltinRecorder rec(names);
    Draw();
    const std::vector<BuiltinRecorder::Call>& calls = rec.Calls();
    size_t at = 0;
    for (const auto& [line, name] : row.steps) {
        while (at < calls.size() && !(calls[at].statement == line && calls[at].name == name)) ++at;
        if (at == calls.size()) {
            std::string under;
            for (const BuiltinRecorder::Call& call : calls)
                if (call.name == name && std::abs(call.statement - line) <= 12)
                    under += " " + std::to_string(call.statement);
            ADD_FAILURE() << name << " is not called under " << line << " (in order); nearby it is called under"
                          << under;
            return;
        }
        ++at;
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuDrawStatementsTest, ::testing::ValuesIn(MenuDrawRows),
                         [](const ::testing::TestParamInfo<MenuDrawRow>& info) { return std::string(info.param.name); });
