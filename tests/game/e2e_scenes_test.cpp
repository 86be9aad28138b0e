// The kept scenes: short matches started from the menu, each played with
// drawing on and compared step by step with its record in tests/data/replay/
// (scene_<name>.trace.gz): every instance's built-in fields and variables,
// the globals, and the sound and draw built-ins each instance called, with
// exact values (the record keeps what went otherwise than foreseen, see
// scene_trace.h). A difference names the first step, the instance (object
// and id) and the variable or call: with both values when it went otherwise
// than foreseen in one run only, else with its value now and both runs'
// hashes of it. The scenes reach what a plain match does not: the tutorial
// with its dummies, the first wave of each map with bots while player 1
// fires a share of the weapons, the toys and the breakable scenery.
//
// When the game's behaviour changes on purpose, record them again (with the
// kept replay) with
//   LAWNSIEGE_RERECORD=1 build/tests/test_game --gtest_filter='ReplayFixture.*:Kept/SceneReplay.*'
// (run from the source folder): each scene is played twice, each time in a
// fresh process, and written only when both plays are the same.
#include <gtest/gtest.h>

#include <ostream>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/graphics/window.h"
#include "engine/input/io_state.h"
#include "engine/world/instance.h"
#include "tests/support/child_process.h"
#include "tests/support/key_codes.h"
#include "tests/support/match_runner.h"
#include "tests/support/scene_trace.h"

using namespace kwl;

namespace {

// One scene: how its match starts, the steps played before the record
// begins (without drawing), the recorded steps and what is done before each.
struct Scene {
    const char* name;
    MatchSetup setup;
    int64_t warmup;
    int64_t steps;
    void (*act)(MatchRunner& runner, int64_t step);
};

// A scene prints as its name: the test's name in ctest stays the same from
// run to run (the bytes of the struct hold addresses).
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

void Press(bool down)
{
    if (down)
        IO_OnMouseDown(1, 960, 540);
    else
        IO_OnMouseUp(1, 960, 540);
}

// Player 1 plays on the keyboard and mouse: the pointer circles the
// screen's middle, so its aim turns.
void Aim(int64_t step)
{
    LiveMouseX = int32_t(960 + 300 * std::cos(double(step) * 0.07));
    LiveMouseY = int32_t(540 + 300 * std::sin(double(step) * 0.07));
}

// A choice screen waits for player 1: Space held while one is open takes
// the card it offers, as on the keyboard.
void TakeChoices() { MatchRunner::HoldSpaceWhileAChoiceIsOpen(); }

void MakeKeyboardPlayer(MatchRunner& runner)
{
    CInstance* one = runner.Player(1);
    MatchRunner::Write(one, V::controller, 0);
    MatchRunner::Write(MatchRunner::Find(Obj::obj_ctrlp), V::mouseandkeys, 1);
}

// Player 1 fires the given kinds in turn, a kind every StepsPerKind steps:
// armed, the button held for six steps, then let go.
constexpr int64_t StepsPerKind = 16;
void FireKinds(MatchRunner& runner, int64_t step, const std::vector<int32_t>& kinds)
{
    Aim(step);
    const int64_t k = step / StepsPerKind, at = step % StepsPerKind;
    if (k >= int64_t(kinds.size())) return;
    CInstance* one = runner.Player(1);
    if (!one) return;
    if (at == 0) {
        MatchRunner::Write(one, V::dead, 0);
        MatchRunner::Write(one, V::hp, 100);
        MatchRunner::Arm(one, kinds[size_t(k)]);
    }
    if (at == 2) Press(true);
    if (at == 8) Press(false);
}

// The tutorial's opening (the fairy flies in, the first lesson), then on to
// the robot lesson with the opening delay and its countdown cut short; its
// portal opens at once and lets out a dummy every 40 steps. The dummies live past their first
// target choice (120 steps).
void Tutorial(MatchRunner& runner, int64_t step)
{
    Aim(step);
    if (step == 60) {
        CInstance* tutorial = MatchRunner::Find(Obj::obj_tutorial);
        MatchRunner::Write(tutorial, V::tut_delay, 0);
        MatchRunner::Write(tutorial, V::tut_pt, 7);
        MatchRunner::Write(runner.Ctrl(), V::portal_schedule_timer, 3);
    }
    if (CInstance* portal = MatchRunner::Find(Obj::obj_portal); portal && MatchRunner::Read(portal, V::delay).real() > 1) {
        MatchRunner::Write(portal, V::delay, 1);
        MatchRunner::Write(portal, V::spawn_timer, 1);
        MatchRunner::Write(portal, V::spawn_rate, 40);
    }
}

// The school's toys set going while player 1 fires: the players brought
// near the merry-go-round, spun fast enough to squeak, the tetherball and the soccer ball struck,
// and a bush and a bench, worn down, moved into player 1's way.
void SetPhysics(int32_t object, BuiltinVar& variable, double value)
{
    if (CInstance* i = MatchRunner::Find(object)) {
        Ctx c(i, i, "scene");
        SetB(c, variable, value);
    }
}

void School(MatchRunner& runner, int64_t step)
{
    FireKinds(runner, step, {23, 24, 25, 26, 27, 28, 29, 30, 31, 32});
    if (step == 0) {
        // The players brought within earshot of the merry-go-round.
        CInstance* toy = MatchRunner::Find(Obj::obj_merrygoround);
        for (int32_t n = 1; toy && n <= 4; ++n) {
            CInstance* p = runner.Player(n);
            if (!p) continue;
            Ctx c(p, p, "scene");
            SetB(c, KWL_BVAR("phy_position_x"), toy->x + 160 + 40 * n);
            SetB(c, KWL_BVAR("phy_position_y"), toy->y + 120);
        }
    }
    if (step % 60 == 5) SetPhysics(Obj::obj_merrygoround, KWL_BVAR("phy_angular_velocity"), 400);
    if (step == 20) {
        SetPhysics(Obj::obj_tetherball, KWL_BVAR("phy_linear_velocity_x"), 300);
        SetPhysics(Obj::obj_soccerball, KWL_BVAR("phy_linear_velocity_y"), -300);
    }
    if (step == 30) {
        CInstance* one = runner.Player(1);
        for (int32_t object : {Obj::obj_bush, Obj::obj_bench}) {
            CInstance* thing = MatchRunner::Find(object);
            if (!one || !thing) continue;
            Ctx c(thing, thing, "scene");
            SetB(c, KWL_BVAR("phy_position_x"), one->x + (object == Obj::obj_bush ? 24 : -40));
            SetB(c, KWL_BVAR("phy_position_y"), one->y);
            // Worn down to 3 hp, so that the first hits they meet break
            // both within the record (their break-up shards and sounds).
            MatchRunner::Write(thing, V::hp, 3);
        }
    }
}

const Scene Scenes[] = {
    {"tutorial", {1, 2, 3, false}, 0, 260, [](MatchRunner& r, int64_t s) { Tutorial(r, s); }},
    {"suburb", {1, 2, 3, true}, 560, 176,
     [](MatchRunner& r, int64_t s) { FireKinds(r, s, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); }},
    {"camp", {2, 2, 3, true}, 560, 176,
     [](MatchRunner& r, int64_t s) { FireKinds(r, s, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}); }},
    {"school", {3, 2, 3, true}, 560, 160,
     School},
    {"void", {4, 2, 3, true}, 560, 250,
     [](MatchRunner& r, int64_t s) { FireKinds(r, s, {33, 34, 35, 36, 37, 38, 40, 41, 39}); }},
};

std::string RecordPath(const Scene& scene)
{
    const char* data = std::getenv("LAWNSIEGE_TEST_DATA");
    std::string folder = data ? data : KW_CONTENT_MANIFEST "/../../tests/data";
    return folder + "/replay/scene_" + scene.name + ".trace.gz";
}

bool ReadGzip(const std::string& path, std::string& text)
{
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) return false;
    char chunk[65536];
    int n;
    while ((n = gzread(in, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
    gzclose(in);
    return n == 0;
}

bool WriteGzip(const std::string& path, const std::string& text)
{
    gzFile out = gzopen(path.c_str(), "wb9");
    if (!out) return false;
    const bool ok = gzwrite(out, text.data(), unsigned(text.size())) == int(text.size());
    return gzclose(out) == Z_OK && ok;
}

// Plays the scene here. Recording: answers the record's text. Comparing
// with `record`: answers "" when every step agrees, else what differs first.
std::string PlayHere(const Scene& scene, const std::string* record, bool& failed)
{
    failed = true;
    // The pointer where a fresh program has it: the forked process keeps
    // what an earlier test in this one left there, and the players' aim
    // before the record begins follows it.
    LiveMouseX = LiveMouseY = 0;
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    if (!runner.Start(scene.setup)) return "the match did not start: " + runner.Error();
    MakeKeyboardPlayer(runner);
    for (int64_t s = 0; s < scene.warmup; ++s) {
        TakeChoices();
        runner.Run(1, false);
    }
    if (!runner.Report().errors.empty()) return "before the record: " + runner.Report().Summary();
    MatchRunner::SetDrawing(true);
    SceneTrace trace;
    SceneState state;  // each step's written over the one before
    SceneRecorder recorder;
    std::vector<std::string> kept;
    if (record) kept = SceneRecorder::SplitSteps(*record);
    std::string text = std::string("scene ") + scene.name + "\n";
    const std::string where = std::string("scene ") + scene.name + ", step ";
    for (int64_t s = 0; s < scene.steps; ++s) {
        TakeChoices();
        scene.act(runner, s);
        runner.Run(1, false);
        if (!runner.Report().errors.empty()) return where + std::to_string(s) + ": " + runner.Report().Summary();
        trace.Snapshot(state);
        const SceneRecorder::Step now = recorder.Next(s, state);
        const std::string stepText = now.Text();
        if (!record) {
            text += stepText;
            continue;
        }
        if (size_t(s) >= kept.size()) return where + std::to_string(s) + ": the record ends before it";
        if (kept[size_t(s)] == stepText) continue;
        SceneRecorder::Step recorded;
        if (!SceneRecorder::Parse(kept[size_t(s)], recorded) || recorded.step != s)
            return where + std::to_string(s) + ": the record's step is unreadable";
        return where + std::to_string(s) + ": " + recorder.FirstDifference(recorded, now);
    }
    if (record && kept.size() != size_t(scene.steps))
        return "the record goes on past step " + std::to_string(scene.steps - 1);
    failed = false;
    return record ? "" : text;
}

// The scene in a forked process of its own: what it changes in the tables
// the engine keeps for the process reaches no later test. It starts from
// what earlier tests left, which the match's start lays down afresh (the
// pointer PlayHere puts back).
std::string Play(const Scene& scene, const std::string* record, bool& failed)
{
    failed = true;
    std::string text;
    const bool finished = RunInChild(
        [&] {
            bool bad = true;
            const std::string out = PlayHere(scene, record, bad);
            return std::string(bad ? "F" : "T") + out;
        },
        text);
    if (!finished) return "the scene's process did not finish";
    failed = text[0] != 'T';
    return text.substr(1);
}

// The naming on a difference, on a made-up instance whose alarm counts down
// and is re-armed in the record's last step, and whose draw call follows it:
// the run re-arms it otherwise (both runs went otherwise than foreseen), lets
// it run on (only the record did), or re-arms it where the record ran on.
TEST(SceneRecorderTest, NamesTheFirstValueThatDiffers)
{
    struct Row {
        const char* recorded;
        const char* now;
        const char* message;
    };
    const Row rows[] = {
        {"120", "119", "obj_dummy (id 7) alarm[0]: now 119 (hash "},
        {"120", "0", "obj_dummy (id 7) alarm[0]: now 0 as foreseen, recorded otherwise (hash "},
        {"0", "120", "obj_dummy (id 7) alarm[0]: recorded 0, now 120"},
    };
    auto state = [](const std::string& alarm) {
        SceneUnit u;
        u.id = 7;
        u.object = "obj_dummy";
        u.entries = {{"x", "5"}, {"alarm[0]", alarm}, {"call0", "draw_text 5 5 " + alarm}};
        return SceneState{u};
    };
    for (const Row& row : rows) {
        SceneRecorder record, run;
        int64_t step = 0;
        for (const char* alarm : {"3", "2", "1"}) {
            record.Next(step, state(alarm));
            run.Next(step++, state(alarm));
        }
        SceneRecorder::Step kept;
        ASSERT_TRUE(SceneRecorder::Parse(record.Next(step, state(row.recorded)).Text(), kept));
        const SceneRecorder::Step now = run.Next(step, state(row.now));
        const std::string message = run.FirstDifference(kept, now);
        EXPECT_EQ(message.rfind(row.message, 0), 0u) << message;
    }
}

class SceneReplay : public ::testing::TestWithParam<Scene> {};

TEST_P(SceneReplay, PlaysAsRecorded)
{
    const Scene& scene = GetParam();
    const std::string path = RecordPath(scene);
    if (const char* again = std::getenv("LAWNSIEGE_RERECORD"); again && *again == '1') {
        bool failed = false;
        const std::string first = Play(scene, nullptr, failed);
        ASSERT_FALSE(failed) << first;
        const std::string second = Play(scene, nullptr, failed);
        ASSERT_FALSE(failed) << second;
        // Two plays in fresh processes must agree before either is kept.
        const std::vector<std::string> a = SceneRecorder::SplitSteps(first), b = SceneRecorder::SplitSteps(second);
        for (size_t n = 0; n < a.size() && n < b.size(); ++n) ASSERT_EQ(a[n], b[n]) << "the two plays differ";
        ASSERT_EQ(first, second);
        ASSERT_TRUE(WriteGzip(path, first)) << path;
        std::printf("recorded %s: %zu bytes of text\n", path.c_str(), first.size());
    }
    std::string record;
    ASSERT_TRUE(ReadGzip(path, record)) << path;
    bool failed = false;
    const std::string difference = Play(scene, &record, failed);
    EXPECT_FALSE(failed) << difference;
}

INSTANTIATE_TEST_SUITE_P(Kept, SceneReplay, ::testing::ValuesIn(Scenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
