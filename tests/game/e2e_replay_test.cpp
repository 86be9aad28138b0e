// Replays of whole matches: a match started from the menu by keys alone,
// with slot 1 a keyboard player driven by scripted input and the other three
// bots, is recorded with the program's own -record option and played back
// with -playback, each run from a fresh start; the playbacks end with the
// same result and the same state (a digest of every instance's variables) as
// the recorded run.
//
// A short recorded match is kept in tests/data/replay/ (gzip) with the digest
// its playback ends in; unpacked, the program plays it too
// (lawnsiege -noaudio -playback short_match.rec). When the game's behaviour
// changes on purpose, record it again, with the kept scenes
// (e2e_scenes_test.cpp), by
//   LAWNSIEGE_RERECORD=1 build/tests/test_game --gtest_filter='ReplayFixture.*:Kept/SceneReplay.*'
// (run from the source folder; it writes every file in tests/data/replay/) and commit them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/graphics/window.h"
#include "engine/input/io_state.h"
#include "engine/runner/command_line.h"
#include "engine/world/instance.h"
#include "tests/support/child_process.h"
#include "tests/support/key_codes.h"
#include "tests/support/match_digest.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// Match steps after the room switch: through the opening break and the first
// choice into the first wave, the keyboard player walking and shooting.
constexpr int64_t ReplaySteps = 1200;
// The kept recording is shorter: through the first choice.
constexpr int64_t FixtureSteps = 500;

// The menu by keys: past the title, down to the options, switch the
// tutorial off, back up to Play; Enter on every page after that.
const std::vector<int32_t> MenuKeys = {0,    VkEnter, KeyS,    KeyS,     KeyS, VkEnter, KeyS,
                                       KeyS, VkEnter, VkEscape, KeyW,     KeyW, KeyW};

struct RunResult {
    bool started = false;
    std::string error;
    std::string summary;
    size_t errors = 0;
    MatchDigest digest;
    int32_t controller = -1;  // slot 1's input: 0 keyboard and mouse, 1 its pad
    double walked = 0;        // the farthest slot 1 went from where it began
    double aimSpread = 0;     // how far apart slot 1's aims lay
};

// Slot 1's scripted input for match step s: slot 1, joined from the keys
// on the menu's first pad, which is not connected, plays on the keyboard and
// mouse from the match's start; it walks a square, aims around and fires in
// bursts, and holds Space to take the card a choice screen offers.
void ScriptedInput(int64_t s)
{
    MatchRunner::HoldSpaceWhileAChoiceIsOpen();
    const int32_t walk[4] = {KeyW, KeyD, KeyS, KeyA};
    if (s >= 20 && (s - 20) % 80 == 0) {
        const int64_t leg = (s - 20) / 80;
        if (leg > 0) IO_OnKeyUp(walk[(leg - 1) % 4], 0);
        IO_OnKeyDown(walk[leg % 4], 0, false);
    }
    // The pointer circles the middle of the screen as the player aims (the
    // window's motion messages set it so).
    LiveMouseX = int32_t(960 + 200 * std::cos(double(s) * 0.05));
    LiveMouseY = int32_t(540 + 200 * std::sin(double(s) * 0.05));
    if (s % 120 == 30) IO_OnMouseDown(1, 640, 360);
    if (s % 120 == 90) IO_OnMouseUp(1, 640, 360);
}

// The runs play without sound. The game asks whether a sound is still
// playing and draws a random number only when it is not (the merry-go-round's
// squeak), and a sound plays out in wall-clock time, not in steps: at full
// speed its end falls on a different step from run to run, and with it every
// draw after. Without sound no sound is ever playing.
const std::string NoAudio = "lawnsiege -noaudio ";

// One run with the given command line, in this process; records or plays
// back as its options say. A recorded run gets the scripted input; during a
// playback the real input is something else (the pointer resting in a
// corner, key A held), which must change nothing.
RunResult PlayHere(const std::string& commandLine, int64_t steps)
{
    RunResult out;
    Runner_ParseCommandLine(commandLine.c_str());
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        out.started = runner.StartByKeys(MenuKeys);
        out.error = runner.Error();
        if (out.started) {
            const CInstance* one = runner.Player(1);
            const float x0 = one ? one->x : 0, y0 = one ? one->y : 0;
            double aimLow = 1e9, aimHigh = -1e9;
            for (int64_t s = 0; s < steps && runner.Report().errors.empty(); ++s) {
                if (!InputPlayback) {
                    ScriptedInput(s);
                } else {
                    LiveMouseX = LiveMouseY = 0;
                    if (s == 0) IO_OnKeyDown(KeyA, 0, false);
                }
                runner.Run(1, false);
                if (CInstance* p = runner.Player(1)) {
                    out.walked = std::max(out.walked, double(std::hypot(p->x - x0, p->y - y0)));
                    const double aim = MatchRunner::Read(p, V::shoot_rot).real();
                    aimLow = std::min(aimLow, aim);
                    aimHigh = std::max(aimHigh, aim);
                }
            }
            out.aimSpread = aimHigh - aimLow;
            out.summary = runner.Report().Summary();
            out.errors = runner.Report().errors.size();
            if (const CInstance* p = runner.Player(1)) {
                out.controller = MatchRunner::Read(const_cast<CInstance*>(p), V::controller).i32();
            }
            out.digest = MatchDigest_Compute(true);
        }
    }
    Runner_ParseCommandLine("lawnsiege");
    return out;
}

// Fields of a run passed from the child process, each as "<length>\n<text>".
void Put(std::string& to, const std::string& field) { to += std::to_string(field.size()) + "\n" + field; }
std::string Take(const std::string& from, size_t& at)
{
    const size_t eol = from.find('\n', at);
    if (eol == std::string::npos) return "";
    const size_t n = std::stoul(from.substr(at, eol - at));
    at = eol + 1 + n;
    return from.substr(eol + 1, n);
}

// One run from a fresh start, as the program starts: in a process of its
// own, so that no handle numbering or table the engine keeps for the
// process carries over from an earlier run.
RunResult PlayMatch(const std::string& commandLine, int64_t steps = ReplaySteps)
{
    RunResult out;
    std::string text;
    const bool finished = RunInChild(
        [&] {
            const RunResult r = PlayHere(commandLine, steps);
            std::string made;
            Put(made, r.started ? "1" : "0");
            Put(made, r.error);
            Put(made, r.summary);
            Put(made, std::to_string(r.errors));
            Put(made, std::to_string(r.controller));
            Put(made, std::to_string(r.walked));
            Put(made, std::to_string(r.aimSpread));
            Put(made, std::to_string(r.digest.hash));
            Put(made, std::to_string(r.digest.instances));
            for (const std::string& line : r.digest.lines) Put(made, line);
            return made;
        },
        text);
    if (!finished) {
        out.error = "the run's process did not finish";
        return out;
    }
    size_t at = 0;
    out.started = Take(text, at) == "1";
    out.error = Take(text, at);
    out.summary = Take(text, at);
    out.errors = std::stoul(Take(text, at));
    out.controller = std::stoi(Take(text, at));
    out.walked = std::stod(Take(text, at));
    out.aimSpread = std::stod(Take(text, at));
    out.digest.hash = std::stoull(Take(text, at));
    out.digest.instances = std::stoi(Take(text, at));
    while (at < text.size()) out.digest.lines.push_back(Take(text, at));
    return out;
}

std::string TempFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))).string();
}

uintmax_t FileSize(const std::string& path)
{
    std::error_code e;
    const uintmax_t n = std::filesystem::file_size(path, e);
    return e ? 0 : n;
}

TEST(Replay, RecordedMatchPlaysBackToTheSameResultAndStateTwice)
{
    const std::string file = TempFile("replay_match_");
    const RunResult recorded = PlayMatch(NoAudio + "-record \"" + file + "\"");
    ASSERT_TRUE(recorded.started) << recorded.error;
    SCOPED_TRACE(recorded.summary);
    std::printf("[ recorded ] %s\n", recorded.summary.c_str());
    EXPECT_EQ(recorded.errors, 0u);
    // The recording holds real input: slot 1, on the keyboard and mouse,
    // walked and aimed around.
    EXPECT_EQ(recorded.controller, 0);
    EXPECT_GT(recorded.walked, 20);
    EXPECT_GT(recorded.aimSpread, 10);
    // One frame per step of the whole run, menu included.
    const uintmax_t bytes = FileSize(file);
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(bytes % 3034, 0u);
    EXPECT_GT(bytes / 3034, uintmax_t(ReplaySteps));

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE("playback " + std::to_string(pass));
        const RunResult replayed = PlayMatch(NoAudio + "-playback \"" + file + "\"");
        ASSERT_TRUE(replayed.started) << replayed.error;
        EXPECT_EQ(replayed.summary, recorded.summary);
        EXPECT_EQ(replayed.digest.Hex(), recorded.digest.Hex())
            << MatchDigest::FirstDifference(recorded.digest, replayed.digest);
        EXPECT_EQ(replayed.digest.instances, recorded.digest.instances);
    }
    std::remove(file.c_str());
}

// Without recording either, and with sound, two runs of the same input play
// the same: the session controller's clock seed and sounds that end in
// wall-clock time are kept out of the runner's matches.
TEST(Replay, TwoRunsOfTheSameInputWithSoundAndNoRecordingPlayAlike)
{
    const RunResult first = PlayMatch("lawnsiege");
    ASSERT_TRUE(first.started) << first.error;
    const RunResult second = PlayMatch("lawnsiege");
    ASSERT_TRUE(second.started) << second.error;
    EXPECT_EQ(second.summary, first.summary);
    EXPECT_EQ(second.digest.Hex(), first.digest.Hex()) << MatchDigest::FirstDifference(first.digest, second.digest);
}

// ---- The kept recording ----------------------------------------------------------------

std::string FixtureFolder()
{
    const char* data = std::getenv("LAWNSIEGE_TEST_DATA");
    std::string folder = data ? data : KW_CONTENT_MANIFEST "/../../tests/data";
    folder += "/replay/";
    return folder;
}

// The digest file: its hash, the run's summary, then a line per instance.
std::string DigestText(const RunResult& r)
{
    std::string text = r.digest.Hex() + "\n" + r.summary + "\n";
    for (const std::string& line : r.digest.lines)
        if (line.rfind("  ", 0) != 0) text += line + "\n";
    return text;
}

bool CopyGzip(const std::string& from, const std::string& to, bool compress)
{
    std::FILE* plain = std::fopen(compress ? from.c_str() : to.c_str(), compress ? "rb" : "wb");
    gzFile packed = gzopen(compress ? to.c_str() : from.c_str(), compress ? "wb9" : "rb");
    bool ok = plain && packed;
    char chunk[65536];
    while (ok) {
        const int n = compress ? int(std::fread(chunk, 1, sizeof chunk, plain)) : gzread(packed, chunk, sizeof chunk);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = compress ? gzwrite(packed, chunk, unsigned(n)) == n : std::fwrite(chunk, 1, size_t(n), plain) == size_t(n);
    }
    if (plain) std::fclose(plain);
    if (packed) gzclose(packed);
    return ok;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ReplayFixture, KeptRecordingPlaysBackToItsDigest)
{
    const std::string recording = FixtureFolder() + "short_match.rec.gz";
    const std::string expected = FixtureFolder() + "short_match.digest";
    const std::string file = TempFile("replay_fixture_");
    if (const char* again = std::getenv("LAWNSIEGE_RERECORD"); again && *again == '1') {
        const RunResult recorded = PlayMatch(NoAudio + "-record \"" + file + "\"", FixtureSteps);
        ASSERT_TRUE(recorded.started) << recorded.error;
        ASSERT_EQ(recorded.errors, 0u) << recorded.summary;
        std::filesystem::create_directories(FixtureFolder());
        ASSERT_TRUE(CopyGzip(file, recording, true));
        std::ofstream(expected, std::ios::binary) << DigestText(recorded);
        std::remove(file.c_str());
        std::printf("recorded %s: %s\n", recording.c_str(), recorded.digest.Hex().c_str());
    }
    ASSERT_TRUE(CopyGzip(recording, file, false)) << recording;
    const RunResult replayed = PlayMatch(NoAudio + "-playback \"" + file + "\"", FixtureSteps);
    std::remove(file.c_str());
    ASSERT_TRUE(replayed.started) << replayed.error;
    EXPECT_EQ(replayed.errors, 0u) << replayed.summary;
    // Compared line by line, so a failure names the first instance that differs.
    EXPECT_EQ(DigestText(replayed), ReadText(expected));
}

}  // namespace
