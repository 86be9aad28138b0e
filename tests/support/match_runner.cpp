#include "tests/support/match_runner.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/base/launch_switches.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/input/input_record.h"
#include "engine/input/io_state.h"
#include "engine/physics/motion_grid.h"
#include "engine/physics/physics_builtins.h"
#include "engine/runner/run_loop.h"
#include "engine/services/async_requests.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_table.h"
#include "engine/services/random.h"
#include "engine/services/runner_paths.h"
#include "engine/world/collision_tree.h"
#include "engine/world/game_data.h"
#include "engine/world/game_step.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "game/weapons/weapon_shot.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"
#include "tests/support/world_reset.h"

using namespace kwl;

namespace {

constexpr int32_t VkEnter = 13;
// Frames the session controller may take to load the models (161 loader
// calls) and the menu's match start its two camera phases (about 160).
constexpr int32_t LoadFrames = 600;
constexpr int32_t MatchStartFrames = 600;
// rm_mm, the room the in-game menus and the session's reset go back to.
constexpr int32_t MenuRoom = 0;

// A number the match keeps, 0 while it is not set.
int32_t Num(const Val& v) { return v.isReal() ? int32_t(v.real()) : 0; }

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

template <class T>
void FreeContainers(DsSlotTable<T>& table)
{
    for (int32_t id = 0; id < table.count; ++id) {
        delete table.slots[id];
        table.slots[id] = nullptr;
    }
}

// The game keeps container, fixture, buffer, model, grid and request ids in
// its variables, and the match digest hashes them: a match starts with those
// tables as a new process has them, whatever the tests before it left (a
// match's own lists, fixtures it never deleted, async requests and their
// ids, the buffers of saves whose completion never came, the models and
// path grids of tests that ran the game's loaders and bots on their own).
void StartIdTablesAfresh()
{
    Physics_FreeAll();
    Model_FreeAll();
    MPGrid_DestroyAll();
    // Requests an earlier test left unanswered would be answered in this match.
    AsyncRequest_ForgetAll();
    // The save and load buffers: the game deletes them when the save's or
    // load's completion arrives, which a test that stops before it never
    // sees; the next buffer_create would answer a later index.
    Buffer_FreeAll();
    DsMutexGuard lock;
    FreeContainers(DS_Maps);
    FreeContainers(DS_Lists);
    FreeContainers(DS_Stacks);
    FreeContainers(DS_Queues);
    FreeContainers(DS_Grids);
    FreeContainers(DS_Priorities);
    AsyncRequestNextId = 0;
}

// The session controller's Create seeds the generator from the clock
// (randomize): every match would draw other numbers and play out otherwise.
// A match here takes a fixed seed, the one a recorded or played-back run
// takes unless the runner is given another, so the same setup and seed play
// the same every run.
int32_t randomizeSeed = 0;

void RandomizeFixed(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Random_SetSeed(randomizeSeed);
    result = Value_Real(0.0);
}

}  // namespace

std::string MatchReport::Summary() const
{
    std::ostringstream out;
    out << "steps " << steps << ", period " << period << ", regular waves " << regularWaves << ", boss waves "
        << bossWaves << " (beaten " << bossWavesBeaten << "), enemies killed " << enemiesKilled << ", most at once "
        << mostEnemies << ", choice screens " << choiceScreens << (victory ? ", victory" : "")
        << (defeat ? ", defeat" : "") << ", errors " << errors.size();
    for (const std::string& e : errors) out << "\n  " << e;
    return out.str();
}

MatchRunner::MatchRunner(const char* dataPath, const char* saveFolder)
{
    errors_ = std::make_unique<ErrorCapture>();
    StartIdTablesAfresh();
    randomizeSeed = 0;
    // The game's files (save, options) stay out of the user's own data folder.
    char folder[] = "/tmp/match_runner_XXXXXX";
    if (saveFolder) {
        dataFolder_ = saveFolder;
    } else if (mkdtemp(folder)) {
        dataFolder_ = folder;
        ownDataFolder_ = true;
    }
    if (const char* previous = std::getenv("XDG_DATA_HOME")) previousDataHome_ = previous;
    if (!dataFolder_.empty()) setenv("XDG_DATA_HOME", dataFolder_.c_str(), 1);
    // Matches play without sound: the game draws a random number only when a
    // sound has stopped (a toy's squeak), and a sound plays out in wall-clock
    // time, so on a slower or loaded machine it ends on an earlier step and
    // every draw after it changes. Without sound none is ever playing.
    savedAudioDisabled_ = AudioDisabled;
    AudioDisabled = true;
    // The save area is cached once made: a runner before this one may have
    // made it in its own folder.
    Runner_SetSaveAreaPrefix(nullptr);
    if (!GfxDevice) {
        Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
        ownGraphics_ = GR_D3D_Init(nullptr, 1280, 720, 0);
        // No window either: the game measures the window every 30 steps (and
        // turns the mouse aim about its centre), so it is given a 1920 x 1080 one.
        savedWindow_ = {ClientWidth, ClientHeight, SavedWindowedWidth, SavedWindowedHeight};
        ClientWidth = SavedWindowedWidth = 1920;
        ClientHeight = SavedWindowedHeight = 1080;
    }
    Frame_Begin();
    // The model files lie beside data.win; the loader reads them from the
    // working folder.
    savedCwd_ = std::filesystem::current_path().string();
    gameFolder_ = FolderOf(dataPath);
    std::filesystem::current_path(gameFolder_);
    harness_ = std::make_unique<GameHarness>(dataPath);
    savedWorkingDirectory_ = GameValues.workingDirectory;
    GameValues.workingDirectory = gameFolder_.data();
    if (!harness_->Error().empty()) {
        error_ = harness_->Error();
        return;
    }
    // The built-in table is the loaded game's: it goes with the harness.
    Code_Function_Replace("randomize", RandomizeFixed);
    Code_Function_Replace("randomise", RandomizeFixed);
    IO_Init();
    Input_InstallRunServices();
    if (!Runner_PrepareSteps()) error_ = "the game's steps could not be prepared";
    savedWait_ = TimingWaitEnabled;
    TimingWaitEnabled = false;  // no frame sleep
}

MatchRunner::~MatchRunner()
{
    World_FreeRunning();
    IO_CloseRecordOrPlayback();
    RunServices_Reset();
    DrawEventsEnabled = true;
    harness_.reset();
    Model_FreeAll();  // the models the session controller loaded
    GameValues.workingDirectory = savedWorkingDirectory_;
    std::filesystem::current_path(savedCwd_);
    if (ownGraphics_) {
        Graphics_Shutdown();
        Display_PlatformFactory = nullptr;
        ClientWidth = savedWindow_[0];
        ClientHeight = savedWindow_[1];
        SavedWindowedWidth = savedWindow_[2];
        SavedWindowedHeight = savedWindow_[3];
    }
    TimingWaitEnabled = savedWait_;
    AudioDisabled = savedAudioDisabled_;
    errors_.reset();
    if (!dataFolder_.empty()) {
        std::error_code ignored;
        if (ownDataFolder_) std::filesystem::remove_all(dataFolder_, ignored);
        // Back to the folder before (a test program's own), never the user's.
        if (previousDataHome_.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousDataHome_.c_str(), 1);
        Runner_SetSaveAreaPrefix(nullptr);
    }
}

void MatchRunner::SetSeed(int32_t seed)
{
    randomizeSeed = seed;
}

bool MatchRunner::EnterMenu()
{
    if (!error_.empty()) return false;
    if (inMenu_) return true;
    Run_Start();
    // The first room is the menu; its session controller loads the models.
    for (int32_t f = 0; f < LoadFrames; ++f) {
        Step();
        CInstance* ctrlp = Find(Obj::obj_ctrlp);
        if (ctrlp && Eq(Read(ctrlp, V::done_loading), Val(1))) break;
    }
    if (!Find(Obj::obj_mm) || !Find(Obj::obj_ctrlp) || !Eq(Read(Find(Obj::obj_ctrlp), V::done_loading), Val(1))) {
        error_ = "the menu did not finish loading";
        return false;
    }
    inMenu_ = true;
    return true;
}

bool MatchRunner::ReturnToMenu()
{
    if (!error_.empty()) return false;
    if (inMenu_) return true;
    Ctx c(nullptr, nullptr, "match_runner");
    CallBuiltin(c, KWL_BUILTIN("room_goto"), {Val(MenuRoom)});
    return EnterMenu();
}

bool MatchRunner::SettleInMenu()
{
    SetDrawing(false);
    if (!EnterMenu()) return false;
    AssumeFullHdDisplay();
    for (int32_t f = 0; f < 240; ++f) Step();
    return true;
}

bool MatchRunner::Start(const MatchSetup& setup)
{
    if (!EnterMenu()) return false;
    CInstance* menu = Find(Obj::obj_mm);
    if (!setup.measuredDisplay) AssumeFullHdDisplay();
    // The menu's ready page with the choices made: the map, the difficulty
    // and the joined slots; Enter hands them over as a player's confirm does.
    Write(menu, V::level_selected, setup.map);
    Write(menu, V::diff_selected, setup.difficulty);
    for (int32_t n = 1; n <= 4; ++n) Write(menu, V::plyr_joined, Val(n <= 4 - setup.bots ? 1 : 0), n);
    Write(menu, V::go_in, 9);
    SetGlobal(V::option_skiptut, setup.skipTutorial ? 1 : 0);
    IO_OnKeyDown(VkEnter, 0, false);
    Step();
    IO_OnKeyUp(VkEnter, 0);
    if (!Eq(Read(menu, V::start_game_now), Val(1))) {
        error_ = "the menu's ready page did not start the match";
        return false;
    }
    return EnterMatch();
}

bool MatchRunner::EnterMatch()
{
    const int32_t menuRoom = ActiveRoomIndex;
    for (int32_t f = 0; f < MatchStartFrames && ActiveRoomIndex == menuRoom; ++f) Step();
    if (ActiveRoomIndex == menuRoom || !Ctrl()) {
        error_ = "the menu's match start did not enter the map's room";
        return false;
    }
    MatchEntered();
    return true;
}

bool MatchRunner::StartByKeys(const std::vector<int32_t>& keys)
{
    if (!EnterMenu()) return false;
    AssumeFullHdDisplay();
    const int32_t menuRoom = ActiveRoomIndex;
    // Enough Enters for the pages after the given keys: title, main, players
    // (join, go on), map, difficulty, ready.
    const int32_t presses = int32_t(keys.size()) + 8;
    for (int32_t f = 0; f < presses * 90 + MatchStartFrames && ActiveRoomIndex == menuRoom; ++f) {
        const size_t n = size_t(f / 90);
        const int32_t key = n < keys.size() ? keys[n] : VkEnter;
        if (key && f % 90 == 45) IO_OnKeyDown(key, 0, false);
        if (key && f % 90 == 46) IO_OnKeyUp(key, 0);
        Step();
    }
    if (ActiveRoomIndex == menuRoom || !Ctrl()) {
        error_ = "Enter on each menu page did not start a match";
        return false;
    }
    MatchEntered();
    return true;
}

void MatchRunner::MatchEntered()
{
    inMenu_ = false;
    report_ = MatchReport{};
    // What the menu reported (offscreen the monitor's size reads 0, so its
    // surface resize fails) is kept apart from the match's own reports.
    for (const ErrorCapture::Report& e : errors_->All()) report_.menuErrors.push_back(e.message);
    errorsBase_ = errors_->All().size();
}

void MatchRunner::AssumeFullHdDisplay()
{
    SetGlobal(V::sw, 1920);
    SetGlobal(V::sh, 1080);
    SetGlobal(V::scaley, 1);
    SetGlobal(V::aspectratio, 1920.0 / 1080.0);
}

void MatchRunner::Step()
{
    // The recording null device keeps every call it is given: only the last
    // frame's are kept, or a long match grows by megabytes a second.
    if (ownGraphics_)
        if (NullDevice* device = dynamic_cast<NullDevice*>(GfxDevice)) device->ClearLog();
    Run_FrameTick();
}

void MatchRunner::Run(int64_t steps, bool stopAtEnd)
{
    for (int64_t s = 0; s < steps && GameRunning; ++s) {
        Step();
        ++report_.steps;
        Observe();
        if (!report_.errors.empty()) return;
        if (stopAtEnd && report_.Ended()) return;
    }
}

void MatchRunner::Observe()
{
    for (size_t i = errorsBase_ + report_.errors.size(); i < errors_->All().size(); ++i)
        report_.errors.push_back(errors_->All()[i].message);
    const int32_t enemies = Count(Obj::obj_enemy);
    if (enemies > report_.mostEnemies) report_.mostEnemies = enemies;
    const bool choice = Count(Obj::obj_upgrade_screen) + Count(Obj::obj_dream_screen) > 0;
    if (choice && !choiceOpen_) ++report_.choiceScreens;
    choiceOpen_ = choice;
    if (CInstance* ctrl = Ctrl()) {
        report_.regularWaves = Num(Read(ctrl, V::regular_wave));
        report_.bossWaves = Num(Read(ctrl, V::boss_wave));
        report_.period = Num(Read(ctrl, V::portal_schedule_period));
        report_.bossWavesBeaten = Num(Read(ctrl, V::boss_waves_beat));
        report_.victory = Num(Read(ctrl, V::game_won)) != 0;
        report_.defeat = !report_.victory && Count(Obj::obj_endgamemenu) > 0;
    }
    report_.enemiesKilled = Num(GetGlobal(V::enemies_killed));
}

const MatchReport& MatchRunner::Report()
{
    Observe();
    return report_;
}

CInstance* MatchRunner::Find(int32_t object, int32_t n)
{
    Ctx c(nullptr, nullptr, "match_runner");
    const Val id = CallBuiltin(c, KWL_BUILTIN("instance_find"), {Val(object), Val(n)});
    return InstanceIdMap_Get().Find(id.i32());
}

int32_t MatchRunner::Count(int32_t object)
{
    Ctx c(nullptr, nullptr, "match_runner");
    return CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(object)}).i32();
}

void MatchRunner::HoldSpaceWhileAChoiceIsOpen()
{
    constexpr int32_t Space = 32;
    static bool choosing = false;
    const bool choice = Count(Obj::obj_upgrade_screen) + Count(Obj::obj_dream_screen) > 0;
    if (choice == choosing) return;
    if (choice)
        IO_OnKeyDown(Space, 0, false);
    else
        IO_OnKeyUp(Space, 0);
    choosing = choice;
}

Val MatchRunner::Read(CInstance* instance, VariableId id, int32_t index)
{
    // Read as the tests read: an unset variable is undefined, not an error.
    Val v;
    if (instance)
        Variable_GetById(reinterpret_cast<VTObjectBase*>(instance), id,
                         index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
    return v;
}

void MatchRunner::Write(CInstance* instance, VariableId id, Val value, int32_t index)
{
    Ctx c(instance, instance, "match_runner");
    if (index < 0)
        Set(c, id, std::move(value));
    else
        Set(c, id, 0, index, std::move(value));
}

void MatchRunner::Arm(CInstance* player, int32_t kind)
{
    const kwl::Val ammo = kwl::GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(kind, 4));
    Write(player, V::weapon, kind);
    Write(player, Weapons::AmmoVar(kind), ammo);
    Write(player, V::current_ammo_max, ammo);
}

CInstance* MatchRunner::Ctrl() const { return Find(Obj::obj_ctrl); }

void MatchRunner::HoldPlayers(double x, double y, int32_t first) const
{
    for (int32_t k = first; k <= 4; ++k) {
        CInstance* p = Player(k);
        if (!p) continue;
        kwl::Ctx c(p, p, "hold");
        kwl::SetB(c, KWL_BVAR("phy_position_x"), x + 30 * k);
        kwl::SetB(c, KWL_BVAR("phy_position_y"), y);
        kwl::SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        kwl::SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
        Write(p, V::hp, kwl::Val(100));
    }
}

CInstance* MatchRunner::Player(int32_t slot) const
{
    CInstance* ctrl = Ctrl();
    return ctrl ? InstanceIdMap_Get().Find(Read(ctrl, V::plyrid, slot).i32()) : nullptr;
}

void MatchRunner::SetDrawing(bool on) { DrawEventsEnabled = on; }
