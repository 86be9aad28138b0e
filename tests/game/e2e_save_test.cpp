// Saving and coming back: a bots-only match on NORMAL is played through its
// first waves (tickets paid, weapons taken) and lost, the end screen saves,
// and the next start of the game, on the same save folder, loads the
// tickets and the achievements in the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/services/runner_paths.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// Steps the first waves may take before their tickets are paid.
constexpr int64_t TicketSteps = 6000;
// Frames the end screen's save and the next start's load may take.
constexpr int32_t SaveFrames = 120;
// The achievement the test completes as the game does when a kicked ball
// kills an enemy (a bots-only match seldom kicks one).
constexpr int32_t BallKill = 9;

// The value of key in the save file's INI text (key="value"), "" when missing.
std::string IniValue(const std::string& text, const std::string& key)
{
    const std::string wanted = key + "=\"";
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
        if (at > 0 && text[at - 1] != '\n') continue;
        const size_t begin = at + wanted.size();
        return text.substr(begin, text.find('"', begin) - begin);
    }
    return "";
}

double Number(const Val& v) { return v.isReal() ? v.real() : -1; }

struct Earned {
    double tickets = 0;
    double killsTotal = 0;
    int32_t trackedWeapons = 0;  // weapons marked in the tracker
    bool ballKill = false;
};

Earned Read()
{
    Earned e;
    e.tickets = Number(GetGlobal(V::tickets_total));
    CInstance* ctrlp = MatchRunner::Find(Obj::obj_ctrlp);
    e.killsTotal = Number(MatchRunner::Read(ctrlp, V::ach_kills_total));
    for (int32_t n = 1; n <= 41; ++n)
        if (Number(MatchRunner::Read(ctrlp, V::ach_tracker_wep, n)) > 0) ++e.trackedWeapons;
    e.ballKill = Number(GetOf(Obj::obj_ctrlp, V::ach_pool, ArrayIndex_Make(BallKill, 2))) == 1;
    return e;
}

TEST(SaveAndReload, EndScreenSavesAndTheNextStartLoadsTicketsAndAchievements)
{
    char folder[] = "/tmp/e2e_save_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string saveFile;
    Earned earned;
    {
        MatchRunner runner(KW_GAME_DATA, folder);
        MatchRunner::SetDrawing(false);
        ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
        const Earned before = Read();
        EXPECT_EQ(before.tickets, 0);
        // Standing players are topped up as a health pick-up would: the test
        // is about what the save keeps, and bots that lose the first wave by
        // chance never earn a ticket.
        for (int64_t s = 0; s < TicketSteps && Number(GetGlobal(V::tickets_total)) <= 0; s += 20) {
            runner.Run(20, false);
            for (int32_t n = 1; n <= 4; ++n)
                if (CInstance* p = runner.Player(n); p && Eq(MatchRunner::Read(p, V::dead), Val(0)))
                    MatchRunner::Write(p, V::hp, MatchRunner::Read(p, V::max_hp));
        }
        ASSERT_GT(Number(GetGlobal(V::tickets_total)), 0) << runner.Report().Summary();
        {
            CInstance* ctrl = runner.Ctrl();
            Ctx c(ctrl, ctrl, "test");
            CallScript(c, Scr::scr_ach_complete, {BallKill});
        }
        // Every player goes down, one a step as enemies bring them down (the
        // match counts the living each step): the last one down ends the
        // match and brings up the end screen, which saves.
        for (int32_t n = 1; n <= 4; ++n) {
            CInstance* p = runner.Player(n);
            ASSERT_NE(p, nullptr);
            if (Number(MatchRunner::Read(p, V::dead)) == 1) continue;
            Ctx c(p, p, "test");
            CallScript(c, Scr::scr_player_die, {});
            runner.Run(1, false);
        }
        ASSERT_EQ(MatchRunner::Count(Obj::obj_endgamemenu), 1);
        for (int32_t f = 0; f < SaveFrames && IsSet(GetGlobal(V::saving)); ++f) runner.Step();
        EXPECT_FALSE(IsSet(GetGlobal(V::saving)));
        const MatchReport& r = runner.Report();
        EXPECT_TRUE(r.defeat) << r.Summary();
        EXPECT_TRUE(r.errors.empty()) << r.Summary();
        earned = Read();
        EXPECT_TRUE(earned.ballKill);
        EXPECT_GT(earned.trackedWeapons, 0);
        EXPECT_GT(earned.killsTotal, 0);
        saveFile = std::string(Runner_SaveAreaPrefix()) + "asyncsavegroup/lssavefile.sav";
    }

    // The file the end screen wrote holds what was earned.
    std::ifstream in(saveFile, std::ios::binary);
    ASSERT_TRUE(in) << saveFile;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::stod("0" + IniValue(text, "ini_tickets_total")), earned.tickets);
    EXPECT_EQ(std::stod("0" + IniValue(text, "ini_ach_kills_total")), earned.killsTotal);
    EXPECT_EQ(std::stod("0" + IniValue(text, "ini_ach_9_completed")), 1);

    // The next start, on the same save folder, loads it in the menu.
    {
        MatchRunner runner(KW_GAME_DATA, folder);
        MatchRunner::SetDrawing(false);
        // Only the load may bring the tickets back, whatever this process kept.
        SetGlobal(V::tickets_total, 0);
        ASSERT_TRUE(runner.EnterMenu()) << runner.Error();
        for (int32_t f = 0; f < SaveFrames; ++f) runner.Step();
        const Earned loaded = Read();
        EXPECT_EQ(loaded.tickets, earned.tickets);
        EXPECT_EQ(loaded.killsTotal, earned.killsTotal);
        EXPECT_EQ(loaded.trackedWeapons, earned.trackedWeapons);
        EXPECT_TRUE(loaded.ballKill);
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
