// The action built-ins over a played room: the shared relative switch, the
// comparison operations of the tests, and the motion, instance, score,
// particle, effect, question and high-score actions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/options.h"
#include "engine/assets/path.h"
#include "engine/assets/sprite.h"
#include "engine/builtins/action_builtins.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/dialog_provider.h"
#include "engine/os/window.h"
#include "engine/physics/particle_effects.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/services/random.h"
#include "engine/services/file_io.h"
#include "engine/services/high_score.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/game_step.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/run_commands.h"
#include "tests/builtins/game_fixture.h"
#include "tests/support/registered_entries.h"
#include "tests/support/text_console.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/kept_values.h"
#include "tools/lib/archive_writer.h"

namespace {

enum Code : int32_t { DESTROY, NO_MORE_LIVES, NO_MORE_HEALTH };
enum Object : int32_t { TARGET, OTHER };

Val Action(CInstance* self, const char* name, std::initializer_list<Val> args = {})
{
    if (Code_Function_Find("action_effect") < 0) Action_RegisterBuiltins();
    return CallOn(self, name, args);
}

// Calls an action with real arguments.
void CallReals(CInstance* self, const char* name, const std::vector<double>& reals)
{
    if (Code_Function_Find("action_effect") < 0) Action_RegisterBuiltins();
    const std::vector<Val> args(reals.begin(), reals.end());
    Builtins_CallNamed(self, nullptr, name, args.data(), args.size());
}

class ActionBuiltinsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Load({ScriptedObject("obj_target", -1, -1, {{1, 0, DESTROY}, {7, 6, NO_MORE_LIVES}, {7, 9, NO_MORE_HEALTH}}),
              ScriptedObject("obj_other")});
        for (int32_t code : {DESTROY, NO_MORE_LIVES, NO_MORE_HEALTH})
            ScriptedGame_SetHandler(code, [this, code](CInstance*, CInstance*) { ++calls[code]; });
        self = Place(TARGET, 100, 50);
        ActionRelative = 0;
    }
    void TearDown() override
    {
        ActionRelative = 0;
        Particle_Reset();
        Effect_Reset();
        ActionParticles_Reset();
        GameFixture::TearDown();
    }
    CInstance* self = nullptr;
    int calls[3] = {0, 0, 0};
};

TEST(ActionRegistration, RegistersTheGroupInOrder)
{
    const int before = Code_Function_Count();
    Action_RegisterBuiltins();
    ASSERT_EQ(Code_Function_Count() - before, 136);
    ExpectRegisteredEntries(before, {
        {0, "action_path_old", 3, 0},       {9, "action_set_relative", 1, 0}, {39, "action_sprite_transform", 4, 1},
        {65, "action_save_game", 1, 0},     {79, "action_execute_script", 6, 0},
        {96, "action_partsyst_create", 1, 1}, {118, "action_webpage", 1, 1},  {135, "action_effect", 6, 1},
    });
}

TEST_F(ActionBuiltinsTest, TheRelativeSwitchAddsTheCurrentValue)
{
    struct Case {
        const char* action;
        std::vector<double> args;
        std::function<void(CInstance*)> prepare;
        std::function<double(CInstance*)> read;
        double absolute, relative;
    } cases[] = {
        {"action_move_to", {10, 0}, [](CInstance* i) { i->SetPosition(100, 50); }, [](CInstance* i) { return i->x; }, 10, 110},
        {"action_set_hspeed", {2}, [](CInstance* i) { i->SetHSpeed(3); }, [](CInstance* i) { return i->hspeed; }, 2, 5},
        {"action_set_friction", {0.5}, [](CInstance* i) { i->friction = 1; }, [](CInstance* i) { return i->friction; }, 0.5, 1.5},
        {"action_set_gravity", {90, 1}, [](CInstance* i) { i->gravity = 2; }, [](CInstance* i) { return i->gravity; }, 1, 3},
        {"action_path_speed", {4}, [](CInstance* i) { i->path_speed = 1; }, [](CInstance* i) { return i->path_speed; }, 4, 5},
        {"action_set_alarm", {5, 0}, [](CInstance* i) { i->SetAlarm(0, 3); }, [](CInstance* i) { return i->GetAlarm(0); }, 5, 8},
        {"action_set_alarm", {5, 0}, [](CInstance* i) { i->SetAlarm(0, -1); }, [](CInstance* i) { return i->GetAlarm(0); }, 5, 5},
        {"action_set_timeline_position", {2}, [](CInstance* i) { i->timeline_position = 7; }, [](CInstance* i) { return i->timeline_position; }, 2, 9},
        {"action_set_score", {10}, [](CInstance*) { GameValues.score = 4; }, [](CInstance*) { return GameValues.score; }, 10, 14},
        {"action_path_position", {1.5}, [](CInstance* i) { i->SetPathPosition(0.25f); }, [](CInstance* i) { return i->path_position; }, 1, 1},
    };
    for (const Case& c : cases) {
        for (bool relative : {false, true}) {
            c.prepare(self);
            Action(self, "action_set_relative", {relative ? 1 : 0});
            CallReals(self, c.action, c.args);
            EXPECT_DOUBLE_EQ(c.read(self), relative ? c.relative : c.absolute) << c.action << " relative " << relative;
        }
    }
    // The switch stays as set until it is set again.
    EXPECT_EQ(ActionRelative, 1);
    Action(self, "action_set_relative", {0});
    EXPECT_EQ(ActionRelative, 0);
}

TEST_F(ActionBuiltinsTest, ComparisonsFollowTheOperationNumber)
{
    struct Case {
        Val a, b;
        int operation;
        double expected;
    } cases[] = {
        {"a", "b", 1, 1}, {"a", "a", 3, 1}, {"b", "a", 2, 1}, {"b", "a", 4, 1}, {"a", "b", 4, 0},
        {1, 1.000000001, 0, 1}, {1, 2, 0, 0}, {1, 2, 9, 0}, {3, 3, 9, 1},
    };
    // Reals compare within the math epsilon.
    const double savedEpsilon = MathEpsilon;
    MathEpsilon = 1e-6;
    for (const Case& c : cases)
        EXPECT_EQ(Action(self, "action_if_variable", {c.a, c.b, c.operation}).Real(), c.expected)
            << c.a.Text() << " op " << c.operation;
    MathEpsilon = 1e-12;
    EXPECT_EQ(Action(self, "action_if_variable", {1, 1.000000001, 0}).Real(), 0);
    MathEpsilon = savedEpsilon;
    GameValues.score = 5;
    GameValues.lives = 2;
    GameValues.health = 50;
    struct Global {
        const char* action;
        double value;
        int operation;
        double expected;
    } globals[] = {
        {"action_if_score", 6, 1, 1}, {"action_if_score", 6, 2, 0}, {"action_if_score", 5, 0, 1},
        {"action_if_life", 2, 7, 1},  {"action_if_life", 1, 2, 1},  {"action_if_health", 50, 1, 0},
        {"action_if_number", 1, 0, 1},
    };
    for (const Global& g : globals) {
        Val r = std::string(g.action) == "action_if_number" ? Action(self, g.action, {int(TARGET), g.value, g.operation})
                                                           : Action(self, g.action, {g.value, g.operation});
        EXPECT_EQ(r.Real(), g.expected) << g.action << " " << g.value << " op " << g.operation;
    }
    for (double sides : {1.0, 0.5}) EXPECT_EQ(Action(self, "action_if_dice", {sides}).Real(), 1);
    self->SetPosition(64.0005f, 10);
    EXPECT_EQ(Action(self, "action_if_aligned", {32, 0}).Real(), 1);
    self->SetPosition(64.01f, 10);
    EXPECT_EQ(Action(self, "action_if_aligned", {32, 0}).Real(), 0);
    Val kept = Action(self, "action_if", {"text"});
    EXPECT_EQ(kept.Text(), "text");
}

TEST_F(ActionBuiltinsTest, MotionAndSpriteActions)
{
    ErrorCapture errors;
    self->SetSpeed(3);
    Action(self, "action_move", {"12", 4});
    EXPECT_EQ(errors.Last(), "Wrong argument to action_move().");
    EXPECT_EQ(self->speed, 3);
    Action(self, "action_move", {"000010000", 4});
    EXPECT_EQ(self->speed, 0);
    EXPECT_EQ(self->direction, 0);
    Action(self, "action_move", {"000001000", 4});
    EXPECT_EQ(self->speed, 4);
    EXPECT_EQ(self->direction, 0);
    Action(self, "action_move", {"000000010", 4});
    EXPECT_EQ(self->direction, 90);

    Action(self, "action_sprite_transform", {2, 3, 45, 3});
    EXPECT_EQ(self->image_xscale, -2);
    EXPECT_EQ(self->image_yscale, -3);
    EXPECT_EQ(self->image_angle, 45);
    Action(self, "action_timeline_set", {0, 0, 1, 1});
    EXPECT_FALSE(self->timeline_running);
    EXPECT_TRUE(self->timeline_loop);
    Action(self, "action_timeline_stop");
    EXPECT_EQ(self->timeline_position, 0);
}

TEST_F(ActionBuiltinsTest, RandomMovesKeepTheCurrentBoxInsideTheRoom)
{
    // The box is stale after every move: each draw must bound the range by
    // the box where the instance stands now.
    self->SetSpriteIndex(AddSprite(100, 50));
    Random_SetSeed(7);
    for (int i = 0; i < 60; ++i) {
        Action(self, "action_move_random", {0, 0});
        EXPECT_TRUE(self->x >= 0 && self->x <= 540 && self->y >= 0 && self->y <= 430) << self->x << ", " << self->y;
    }
}

TEST_F(ActionBuiltinsTest, APathStartsRelativeOnlyWhenTheActionSaysSo)
{
    const int32_t index = Path_CreateBlank();
    CMotionPath* path = Path_FromIndex(index);
    path->SetClosed(false);
    path->AddPoint(20, 30, 100);
    path->AddPoint(60, 30, 100);
    const struct {
        double relative;
        float x, y;  // where the instance stands once the path has started
    } rows[] = {{1, 100, 50}, {0, 20, 30}};
    for (const auto& r : rows) {
        self->SetPosition(100, 50);
        Action(self, "action_path", {index, 2, 0, r.relative});
        EXPECT_EQ(self->path_index, index) << r.relative;
        EXPECT_EQ(self->x, r.x) << r.relative;
        EXPECT_EQ(self->y, r.y) << r.relative;
    }
    Action(self, "action_path_end");
    EXPECT_EQ(self->path_index, -1);
    Path_DeleteAll();
}

TEST_F(ActionBuiltinsTest, TheCursorActionSetsTheShowCursorOptionThatARestartReads)
{
    KeptValues<GameOptionsRecord, uint32_t, int32_t, int32_t> kept{GameOptions, WindowColour, CursorConstant,
                                                              CursorEntry};
    // The archive's options show the cursor or hide it; the action's choice
    // holds either way, for the window and for a restart.
    struct Case {
        bool archiveShows;
        int sprite, show;
        bool optionSet;
        int32_t systemCursor;  // 0 the default cursor, -1 none
    } cases[] = {{true, 5, 0, false, -1}, {true, -1, 1, true, 0}, {false, 2, -3, false, -1}, {false, 3, 2, true, 0}};
    for (const Case& c : cases) {
        OptionsDescription options;
        if (!c.archiveShows) options.flags &= ~uint64_t(GAME_OPTION_SHOW_CURSOR);
        options.constants.clear();
        Load({ScriptedObject("obj_target")}, 1, options);
        ASSERT_EQ((GameOptions.flags & GAME_OPTION_SHOW_CURSOR) != 0, c.archiveShows);
        self = Place(TARGET, 100, 50);
        OS_CursorSet(c.systemCursor == 0 ? -1 : 0);
        Action(self, "action_set_cursor", {c.sprite, c.show});
        EXPECT_EQ(GameValues.cursorSprite, c.sprite);
        EXPECT_EQ((GameOptions.flags & GAME_OPTION_SHOW_CURSOR) != 0, c.optionSet) << c.archiveShows << c.show;
        EXPECT_EQ(Window_GetCursor(), c.systemCursor) << c.archiveShows << c.show;
        EXPECT_EQ(OS_CursorShown(), c.systemCursor) << c.archiveShows << c.show;
    }
}

TEST_F(ActionBuiltinsTest, InstancesAreCreatedAndKilledOnce)
{
    ErrorCapture errors;
    const int before = RunCmd_CountInstances(-3);
    Action(self, "action_create_object_random", {20, 21, 22, 23, 0, 0});
    EXPECT_EQ(RunCmd_CountInstances(-3), before);
    for (int i = 0; i < 5; ++i) Action(self, "action_create_object_random", {20, int(OTHER), 22, 23, 1, 2});
    EXPECT_EQ(RunCmd_CountInstances(OTHER), 5);
    Action(self, "action_create_object", {30, 0, 0});
    EXPECT_EQ(errors.Last(), "Creating instance for non-existing object: 30");
    Action(self, "action_create_object_motion", {int(OTHER), 0, 0, 3, 90});
    EXPECT_EQ(RunCmd_CountInstances(OTHER), 6);

    Action(self, "action_kill_object");
    Action(self, "action_kill_object");
    Action_KillObject(self);
    EXPECT_EQ(calls[DESTROY], 1);
    EXPECT_TRUE(self->destroyed);
}

TEST_F(ActionBuiltinsTest, LivesAndHealthEventsFireOnTheWayDown)
{
    GameValues.lives = 3;
    Action(self, "action_set_life", {0});
    Action(self, "action_set_life", {0});
    EXPECT_EQ(calls[NO_MORE_LIVES], 1);
    EXPECT_EQ(calls[NO_MORE_HEALTH], 0);
    GameValues.health = 100;
    Action(self, "action_set_relative", {1});
    Action(self, "action_set_health", {-200});
    EXPECT_EQ(GameValues.health, -100);
    EXPECT_EQ(calls[NO_MORE_HEALTH], 1);   // Other 9, once on the way down
    Action(self, "action_set_health", {-5});
    EXPECT_EQ(calls[NO_MORE_HEALTH], 1);
    EXPECT_EQ(calls[NO_MORE_LIVES], 1);
    Action(self, "action_set_caption", {1, "S: ", 0, "L: ", 1, "H: "});
    EXPECT_TRUE(GameValues.showScore);
    EXPECT_FALSE(GameValues.showLives);
    EXPECT_STREQ(GameValues.captionLives->text, "L: ");

    ErrorCapture errors;
    Action(self, "action_partemit_burst", {3, 0, 10});
    EXPECT_EQ(errors.Last(), "The particle emitter must first be created.");
    Action(self, "action_partemit_burst", {99, 0, 10});  // outside the slots: refused, not read
    EXPECT_EQ(errors.Count(), 2u);
    Action(self, "action_draw_sprite", {40, 0, 0, 0});
    EXPECT_EQ(errors.Last(), "Trying to draw a non-existing sprite.");
}

// The life images stand a sprite's width apart, however many: with a width
// of 2^24 the 257th lies 2^32 to the right of the first, out of view (its
// place counted as an int wrapped back onto the first's, undefined
// behaviour). The sprite has no image, so each draw that lands in view, and
// only such a draw, is told on the console.
TEST_F(ActionBuiltinsTest, LifeImagesStandASpritesWidthApartHoweverMany)
{
    const CullRectangle savedCull = CullRect;
    CullRect = CullRectangle{0, 0, 640, 480};
    Cull_Invalidate();
    RunnerConsoleCaught console;
    GameValues.lives = 257;
    Action(self, "action_draw_life_images", {0, 0, AddSprite(1 << 24, 8)});
    size_t drawn = 0;
    for (size_t at = 0; (at = console.text.find("Error attempting to draw sprite", at)) != std::string::npos; ++at)
        ++drawn;
    EXPECT_EQ(drawn, 1u);
    CullRect = savedCull;
    Cull_Invalidate();
}

// The systems that hold particles now, by index.
std::vector<int32_t> SystemsWithParticles()
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i)
        if (ParticleSystem_Exists(i) && ParticleSystem_ParticleCount(i) > 0) out.push_back(i);
    return out;
}

TEST_F(ActionBuiltinsTest, ParticleActionsBuildTheirOwnSystemTypesAndEmitters)
{
    ErrorCapture errors;
    const int32_t systemsBefore = ParticleSystem_TableLength();
    // A type action before any system makes the system and the slot's type.
    CallReals(self, "action_parttype_life", {3, 30, 60});
    CallReals(self, "action_parttype_speed", {3, 2, 4, 90, 90, 0.5});
    CallReals(self, "action_parttype_color", {3, 1, 0x0000FF, 0x00FF00, 1, 0});
    EXPECT_EQ(ParticleSystem_TableLength(), systemsBefore + 1);
    CallReals(self, "action_partemit_create", {0, 0, 10, 20, 30, 40});
    CallReals(self, "action_partemit_burst", {0, 3, 5});
    EXPECT_EQ(errors.Count(), 0u);
    std::vector<int32_t> systems = SystemsWithParticles();
    ASSERT_EQ(systems.size(), 1u);
    const CParticleSystem* system = ParticleSystem_Get(systems[0]);
    ASSERT_EQ(system->ParticleCount(), 5);
    const CParticleType* type = ParticleType_Get(system->particles[0].type);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->lifeMin, 30);
    EXPECT_EQ(type->lifeMax, 60);
    EXPECT_FLOAT_EQ(type->speed.increase, -0.5f);  // friction slows
    EXPECT_EQ(type->colourMode, 1u);
    EXPECT_FLOAT_EQ(type->alpha1, 1.0f);
    EXPECT_FLOAT_EQ(type->alpha3, 0.0f);
    for (const Particle& p : system->particles) {
        EXPECT_TRUE(p.x >= 10 && p.x <= 20 && p.y >= 30 && p.y <= 40) << p.x << ", " << p.y;
        EXPECT_TRUE(p.life >= 30 && p.life <= 60) << p.life;
        EXPECT_FLOAT_EQ(p.direction, 90);
    }
    // A second type for the secondary slots, then a stream on the same emitter.
    CallReals(self, "action_parttype_create_old", {4, 1, 2, 3, 0xFFFFFF, 0});
    CallReals(self, "action_parttype_secondary", {3, 4, 2, 7, 1});
    EXPECT_EQ(type->stepNumber, 2);
    EXPECT_EQ(type->deathNumber, 1);
    EXPECT_NE(type->stepType, system->particles[0].type);
    EXPECT_EQ(type->deathType, -1);  // slot 7 holds no type, none is made for it
    EXPECT_EQ(ParticleType_Get(type->stepType)->shape, 1);

    // Clearing keeps the system; a new create empties it and forgets the slots.
    Action(self, "action_partsyst_clear");
    EXPECT_TRUE(SystemsWithParticles().empty());
    CallReals(self, "action_partsyst_create", {-5});
    EXPECT_FLOAT_EQ(ParticleSystem_Get(systems[0])->depth, -5);
    CallReals(self, "action_partemit_burst", {0, 3, 5});
    EXPECT_EQ(errors.Last(), "The particle emitter must first be created.");
    // After the system is destroyed its emitters must be made again.
    CallReals(self, "action_partemit_create", {1, 0, 0, 0, 0, 0});
    Action(self, "action_partsyst_destroy");
    EXPECT_FALSE(ParticleSystem_Exists(systems[0]));
    CallReals(self, "action_partemit_stream", {1, 3, 1});
    EXPECT_EQ(errors.Count(), 2u);
}

TEST_F(ActionBuiltinsTest, ClearingBeforeAnyParticleActionMakesTheSystemFirst)
{
    auto liveSystems = [] {
        std::vector<int32_t> live;
        for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i)
            if (ParticleSystem_Exists(i)) live.push_back(i);
        return live;
    };
    const std::vector<int32_t> before = liveSystems();
    Action(self, "action_partsyst_clear");
    const std::vector<int32_t> after = liveSystems();
    ASSERT_EQ(after.size(), before.size() + 1);
    Action(self, "action_partsyst_destroy");
    EXPECT_EQ(liveSystems(), before);
    // With no system a destroy makes one and destroys it again.
    Action(self, "action_partsyst_destroy");
    EXPECT_EQ(liveSystems(), before);
}

TEST_F(ActionBuiltinsTest, EffectsAppearAtTheRelativePositionInTheChosenSystem)
{
    Action(self, "action_set_relative", {1});
    Action(self, "action_effect", {0, 10, 20, 1, 0xFFFFFF, 1});
    const CParticleSystem* below = ParticleSystem_Get(Effect_BelowSystem());
    const CParticleSystem* above = ParticleSystem_Get(Effect_AboveSystem());
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    ASSERT_GT(below->ParticleCount(), 0);
    EXPECT_EQ(above->ParticleCount(), 0);
    for (const Particle& p : below->particles) {
        EXPECT_FLOAT_EQ(p.x, 110);
        EXPECT_FLOAT_EQ(p.y, 70);
    }
    Action(self, "action_set_relative", {0});
    Action(self, "action_effect", {0, 10, 20, 1, 0xFFFFFF, 0});
    ASSERT_GT(above->ParticleCount(), 0);
    EXPECT_FLOAT_EQ(above->particles[0].x, 10);
}

// Answers every box as told and keeps the last question.
class ScriptedDialogs : public OsDialogProvider {
public:
    void Open(const OsDialogRequest& request) override { last = request; }
    OsDialogState Poll(OsDialogAnswer*) override { return yes ? OsDialogState::Answered : OsDialogState::Cancelled; }
    OsDialogRequest last;
    bool yes = true;
};

TEST_F(ActionBuiltinsTest, TheQuestionIsAskedAndItsAnswerReturned)
{
    ScriptedDialogs dialogs;
    OS_SetDialogProvider(&dialogs);
    for (bool yes : {true, false}) {
        dialogs.yes = yes;
        EXPECT_EQ(Action(self, "action_if_question", {"Again?"}).Real(), yes ? 1 : 0);
        EXPECT_EQ(dialogs.last.kind, OsDialogKind::Question);
        EXPECT_EQ(dialogs.last.prompt, "Again?");
        EXPECT_EQ(dialogs.last.caption, "");
    }
    OS_SetDialogProvider(nullptr);
}

TEST_F(ActionBuiltinsTest, AReplacedSpriteGivesItsInstancesTheNewBox)
{
    const int32_t sprite = AddSprite(100, 50);
    self->SetSpriteIndex(sprite);
    Compute_BoundingBox(self, true);
    ASSERT_EQ(self->bbox_right - self->bbox_left, 99);
    char folder[] = "/tmp/action_replace_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/small.png";
    const std::vector<uint8_t> png = ArchiveAssets_EncodePng(ImageDescription{20, 10, std::vector<uint32_t>(200, 0xFFFFFFFFu)});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    // A file outside the save area and the program's folder is read only when listed.
    Path_AddToWhitelist(&ReadWhitelist, path.c_str(), false);
    Action(self, "action_replace_sprite", {sprite, path, 1});
    Path_ClearWhitelists();
    EXPECT_EQ(Sprite_FromIndex(sprite)->width, 20);
    // The instance standing still takes the new image's box, not the old one's.
    EXPECT_TRUE(self->bboxDirty);
    Compute_BoundingBox(self, true);
    EXPECT_LE(self->bbox_right - self->bbox_left, 19);
    std::remove(path.c_str());
    rmdir(folder);
}

TEST_F(ActionBuiltinsTest, AVideoIsShownSilentlyWithItsWindowedFlag)
{
    ErrorCapture errors;
    for (bool windowed : {true, false}) {
        Action(self, "action_show_video", {"intro.mpg", windowed ? 1 : 0, 0});
        EXPECT_EQ(Splash.main, windowed);
        EXPECT_EQ(Splash.fullscreen, !windowed);
    }
    EXPECT_EQ(errors.Count(), 0u);
}

// What each action answers, as typeof names it: a test the real 0 or 1,
// action_if its value as it is, and every other action leaves the result
// undefined. Called through the table over the whole group, with arguments
// of the kinds each reads; not run here: the actions that show a box, switch
// the window or the room, sleep, or open a web page.
TEST_F(ActionBuiltinsTest, TestsAnswerARealAndTheOtherActionsLeaveTheResultUndefined)
{
    if (Code_Function_Find("action_effect") < 0) Action_RegisterBuiltins();
    ScriptedDialogs dialogs;
    OS_SetDialogProvider(&dialogs);
    ErrorCapture errors;
    const std::set<std::string> tests = {
        "action_if_empty", "action_if_collision", "action_if", "action_if_number", "action_if_object",
        "action_if_question", "action_if_dice", "action_if_mouse", "action_if_aligned", "action_if_variable",
        "action_if_score", "action_if_life", "action_if_health", "action_if_sound", "action_if_previous_room",
        "action_if_next_room", "action_cd_present", "action_cd_playing"};
    const std::set<std::string> notRun = {
        "action_message", "action_fullscreen", "action_sleep", "action_webpage", "action_another_room",
        "action_current_room", "action_previous_room", "action_next_room", "action_highscore_show"};
    // Arguments that are texts; every other argument is a number.
    const std::map<std::string, std::vector<const char*>> texts = {
        {"action_move", {"000010000", nullptr}},
        {"action_if_question", {"Go?"}},
        {"action_show_video", {"intro.mpg", nullptr, nullptr}},
        {"action_save_game", {"kinds.sav"}},
        {"action_load_game", {"kinds.sav"}},
        {"action_replace_sprite", {nullptr, "none.png", nullptr}},
        {"action_replace_sound", {nullptr, "none.wav"}},
        {"action_replace_background", {nullptr, "none.png"}},
        {"action_set_caption", {nullptr, "s", nullptr, "l", nullptr, "h"}},
        {"action_draw_text", {"t", nullptr, nullptr}},
        {"action_draw_text_transformed", {"t", nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"action_draw_score", {nullptr, nullptr, "s"}},
        {"action_draw_life", {nullptr, nullptr, "l"}},
        {"action_snapshot", {"kinds.png"}},
    };
    CInstance* victim = Place(OTHER, 300, 300);  // for the kill
    const int first = Code_Function_Find("action_path_old");
    ASSERT_GE(first, 0);
    int run = 0;
    // Once with the caller, once with none (a call outside any instance):
    // without one every action does nothing and every test answers 0.
    for (CInstance* caller : {self, static_cast<CInstance*>(nullptr)})
    for (int i = first; i < first + 136; ++i) {
        // Copied out: typeof may register its group, and the table it grows
        // moves its entries.
        const std::string name = Code_Function_Entry(i)->name;
        const int32_t argumentCount = Code_Function_Entry(i)->argumentCount;
        if (notRun.count(name)) continue;
        std::vector<RValue> args;
        const auto text = texts.find(name);
        for (int a = 0; a < argumentCount; ++a) {
            const char* t = text != texts.end() && size_t(a) < text->second.size() ? text->second[size_t(a)] : nullptr;
            RValue v = Value_Real(a == 0 && name == "action_change_object" ? OTHER : 0);
            if (t) Value_SetString(&v, t);
            args.push_back(v);
        }
        CInstance* on = caller && name == "action_kill_object" ? victim : caller;
        EXPECT_EQ(Builtin_ResultKind(name.c_str(), std::move(args), on), tests.count(name) ? "number" : "undefined")
            << name << (caller ? "" : " with no caller");
        ++run;
    }
    EXPECT_EQ(run, 2 * (136 - int(notRun.size())));
    // action_if hands back its value, whatever its kind.
    EXPECT_EQ(Builtin_ResultKind("action_if", {Value_Undefined()}, self), "undefined");
    RValue text = Value_Undefined();
    Value_SetString(&text, "yes");
    EXPECT_EQ(Builtin_ResultKind("action_if", {text}, self), "string");
    OS_SetDialogProvider(nullptr);
}

TEST_F(ActionBuiltinsTest, TheHighScoreTableIsCleared)
{
    HighScore_Set(1, "ann", 500);
    Action(self, "action_highscore_clear");
    EXPECT_EQ(HighScore_GetValue(1), 0);
    EXPECT_STREQ(HighScore_GetName(1), HighScore_DefaultName());
}

}  // namespace
