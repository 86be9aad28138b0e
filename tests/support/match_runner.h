// Plays whole matches of the game on the real engine for end-to-end tests and
// benchmarks: loads the data.win the build makes, starts the program's first
// room (the main menu, whose session controller loads the models), hands the
// choices over to the menu as its ready page does (difficulty, joined slots)
// with the map chosen, lets the menu's own match start switch rooms, then
// runs the engine's frame tick step by step without frame sleep. Runtime
// errors are collected instead of ending the process.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/kwl/kwl.h"

struct CInstance;
class ErrorCapture;
class GameHarness;

struct MatchSetup {
    int32_t map = 1;         // 1 suburb (room0), 2 camp, 3 school, 4 the void
    int32_t difficulty = 2;  // 1 easy, 2 normal
    int32_t bots = 4;        // computer players; slots 1..4-bots join as idle humans
    bool skipTutorial = true;  // the options' tutorial switch (option_skiptut)
    // On a display of the test's own the game's measure of its screen and
    // window (sw x sh) stands; offscreen a 1920 x 1080 display is assumed.
    bool measuredDisplay = false;
};

struct MatchReport {
    int64_t steps = 0;          // match steps run (after the room switch)
    int32_t regularWaves = 0;   // obj_ctrl.regular_wave
    int32_t bossWaves = 0;      // obj_ctrl.boss_wave
    int32_t period = 0;         // obj_ctrl.portal_schedule_period
    int32_t bossWavesBeaten = 0;
    int32_t enemiesKilled = 0;  // global enemies_killed
    int32_t mostEnemies = 0;    // the most enemies alive at once
    int32_t choiceScreens = 0;  // weapon and superpower choice screens opened
    bool victory = false;
    bool defeat = false;
    std::vector<std::string> errors;      // the match's runtime error reports, in order
    std::vector<std::string> menuErrors;  // those made in the menu before the match

    bool Ended() const { return victory || defeat; }
    std::string Summary() const;
};

class MatchRunner {
public:
    // Graphics: the recording null device unless a device is up already
    // (a test that draws starts the offscreen GL device first). The game's
    // files (save, options) go to saveFolder (as XDG_DATA_HOME), kept after
    // the run; without one, to a temporary folder removed at the end. Input
    // is recorded or played back when the launch switches ask for it.
    explicit MatchRunner(const char* dataPath, const char* saveFolder = nullptr);
    ~MatchRunner();
    MatchRunner(const MatchRunner&) = delete;
    MatchRunner& operator=(const MatchRunner&) = delete;

    // The seed the game's randomize takes (0 unless set here): the menu's
    // session controller calls it as it is made, so it is set before the
    // menu runs. A match is played again from the same setup and seed.
    void SetSeed(int32_t seed);
    // Runs the first room, the menu, until the models are loaded. False (with
    // Error()) when they do not load. Once in the menu, a further call (as
    // Start makes) keeps the menu as the test left it.
    bool EnterMenu();
    // From a match, back to the menu as the in-game menu's MAIN MENU goes
    // (room_goto the menu's room, once its save is written), then EnterMenu:
    // EnterMenu alone enters no room, and the persistent session controller
    // has long finished loading, so it finds no obj_mm.
    bool ReturnToMenu();
    // The menu entered without drawing, laid out for a 1920 x 1080 display,
    // and its opening drop over (240 steps).
    bool SettleInMenu();
    // Runs the menu until the models are loaded, hands the choices over and
    // enters the map's room. False (with Error()) when the match did not start.
    bool Start(const MatchSetup& setup);
    // Once the menu has started a match (its ready page confirmed), runs its
    // match start into the map's room. False (with Error()) when it does not come.
    bool EnterMatch();
    // Runs the menu as a keyboard player does, from its first frame: one key
    // of `keys` every 90 frames (0 presses nothing), then Enter every 90
    // frames, which takes each page's first choice (suburb, NORMAL, the
    // keyboard player in slot 1, bots in the others), until the match room is
    // entered. All of it is input, so a recording of it replays in the program.
    bool StartByKeys(const std::vector<int32_t>& keys = {});
    // Runs up to `steps` frames; stops early once the match has ended (the
    // end screen is up) when stopAtEnd, or on the first runtime error.
    void Run(int64_t steps, bool stopAtEnd = true);
    // One frame of the engine's main loop.
    void Step();

    const std::string& Error() const { return error_; }
    const MatchReport& Report();

    // The match's instances and state, for tests that look closer.
    static CInstance* Find(int32_t object, int32_t n = 0);
    static int32_t Count(int32_t object);
    static kwl::Val Read(CInstance* instance, VariableId id, int32_t index = -1);
    static void Write(CInstance* instance, VariableId id, kwl::Val value, int32_t index = -1);
    // Hands the player weapon `kind` with the full load the weapon table gives it.
    static void Arm(CInstance* player, int32_t kind);
    // Player 1 on the keyboard takes what a choice screen offers: Space goes
    // down when one opens and up when none is left.
    static void HoldSpaceWhileAChoiceIsOpen();
    CInstance* Player(int32_t slot) const;  // slot 1..4
    // The players held still in a row from (x + 30, y), 30 apart, at full
    // health (100), so an enemy hunts them where they stand; those from slot
    // `first` on, the others left free.
    void HoldPlayers(double x, double y, int32_t first = 1) const;
    CInstance* Ctrl() const;

    // Offscreen there is no monitor to measure: the game is given the size of
    // a 1920 x 1080 display, as it measures one at start-up.
    static void AssumeFullHdDisplay();
    // Steps with drawing switched off (draw events skipped), as the benchmark runs.
    static void SetDrawing(bool on);

private:
    void Observe();
    void MatchEntered();

    std::unique_ptr<ErrorCapture> errors_;
    std::unique_ptr<GameHarness> harness_;
    MatchReport report_;
    std::string error_;
    std::string savedCwd_;
    char* savedWorkingDirectory_ = nullptr;
    std::string dataFolder_;
    std::string previousDataHome_;  // XDG_DATA_HOME before, restored at the end
    bool ownDataFolder_ = false;
    std::string gameFolder_;
    bool ownGraphics_ = false;
    std::array<int32_t, 4> savedWindow_{};  // client and windowed sizes
    bool savedWait_ = true;
    bool savedAudioDisabled_ = false;
    bool choiceOpen_ = false;
    bool inMenu_ = false;
    size_t errorsBase_ = 0;
};
