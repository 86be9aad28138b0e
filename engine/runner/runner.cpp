#include "engine/runner/runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/layers.h"
#include "engine/assets/path.h"
#include "engine/assets/shader.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/assets/timeline.h"
#include "engine/audio/audio.h"
#include "engine/audio/legacy_sound.h"
#include "engine/base/console.h"
#include "engine/base/crc32.h"
#include "engine/base/exit.h"
#include "engine/base/launch_switches.h"
#include "engine/base/main_thread.h"
#include "engine/base/memory_manager.h"
#include "engine/base/player_notice.h"
#include "engine/base/timing.h"
#include "engine/builtins/date_builtins.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/builtins/math_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/message_box.h"
#include "engine/graphics/messages.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/text.h"
#include "engine/graphics/vertex_buffers.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/net/external_library.h"
#include "engine/net/net_services.h"
#include "engine/net/network.h"
#include "engine/net/profiler.h"
#include "engine/net/store.h"
#include "engine/os/file_system.h"
#include "engine/os/process.h"
#include "engine/os/window.h"
#include "engine/physics/motion.h"
#include "engine/physics/motion_grid.h"
#include "engine/physics/particle_shapes.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/physics_builtins.h"
#include "engine/runner/at_sign_files.h"
#include "engine/runner/builtin_groups.h"
#include "engine/runner/command_line.h"
#include "engine/runner/global_tables.h"
#include "engine/runner/layer_hooks.h"
#include "engine/runner/program_icon.h"
#include "engine/runner/run_loop.h"
#include "engine/runner/runner_graphics.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/services/directory_services.h"
#include "engine/services/async_save_load.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_grid.h"
#include "engine/services/game_clock.h"
#include "engine/services/high_score.h"
#include "engine/services/http.h"
#include "engine/services/platform_builtins.h"
#include "engine/services/platform_step.h"
#include "engine/services/runner_paths.h"
#include "engine/services/save_area_guard.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/error_dialog.h"
#include "engine/world/game_save.h"
#include "engine/world/game_data.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/script.h"
#include "engine/world/usage_report.h"
#include "engine/world/variable_access.h"

char* CommandLineText = nullptr;
bool RestartRequested = false;
bool FirstRun = true;
RunAnotherGameRecord RunAnotherGameRequest = {nullptr, nullptr, nullptr};

namespace {

constexpr size_t PathCapacity = 4096;

// Why the current run did not get going: 0 it did (or is still starting);
// otherwise the exit code it leaves with.
int startUpFailure = 0;
// PrepareGame reached Run_Start: the game has something to finish.
bool gameStarted = false;

char* CopyText(const char* text)
{
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(length + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void ReplaceText(char*& field, char* text)
{
    KW_FREE(field);
    field = text;
}

void ForgetAnotherGameRequest()
{
    KW_FREE(RunAnotherGameRequest.gamePath);
    KW_FREE(RunAnotherGameRequest.saveFolder);
    KW_FREE(RunAnotherGameRequest.returnPath);
    RunAnotherGameRequest = {nullptr, nullptr, nullptr};
}

// A run-time library error under -headless (here: an exception nobody
// caught) ends the process with code 1 and a line saying what it was.
void OnHeadlessTerminate()
{
    const char* text = "unknown";
    if (std::exception_ptr pending = std::current_exception()) {
        try {
            std::rethrow_exception(pending);
        } catch (const std::exception& error) {
            text = error.what();
        } catch (...) {
        }
    }
    std::printf("Error type %d at %s line %d in %s", 2, "", 0, text);
    Runner_Exit(1);
}

// What the fault handler of a headless run writes before it leaves: the
// held text the guard lets be written as things stand.
void WriteHeldFilesAtOnce()
{
    Console_WriteHeldAtOnce();
    MemLog_WriteAtOnce();
}

void InstallHeadlessHandlers()
{
    OS_InstallFaultHandlers("Exception detected during the unit tests!\n", WriteHeldFilesAtOnce);
    std::set_terminate(OnHeadlessTerminate);
}

// A data.win beside the program is the game unless the options name another.
void FindDataFileBesideProgram()
{
    char path[PathCapacity + 16];
    std::snprintf(path, sizeof path, "%s", Runner_ExecutablePath());
    char* slash = std::strrchr(path, '/');
    if (!slash) return;
    std::strcpy(slash + 1, "data.win");
    if (std::FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
        ReplaceText(GamePath, CopyText(path));
    }
}

// A close asked for while the game is starting (SIGTERM, SIGINT, SIGHUP): the
// start-up stops where it is and the run ends through its normal shutdown
// with code 0, as a close from the window would; the start-up's later stages,
// each of which may take seconds on a busy machine, are not waited for.
bool ClosedDuringStartUp()
{
    if (!OS_CloseSignalled()) return false;
    RunnerConsole->Print("Closed during start-up\n");
    return true;
}

// What each game starts with that no other step of the start resets: a
// chained game, or the first one back, does not take these from the game
// before.
void TakeGameStartValues()
{
    MathEpsilon = 1e-10;
    Date_ResetTimezone();
    // No target: a game with layers takes its speed from its header.
    MainGameClock.SetFPS(0.0);
    VectorSpriteAntialias = false;
    VectorSpriteAALevel = 1.0f;
    // The potential-field planner's settings hold for the whole run, as the
    // SWF level does; each game still starts with the defaults, not with
    // what the game before it set.
    Motion_ResetPotentialSettings();
    ShaderCornerIds = false;
    VertexBufferDynamic = VertexBufferDynamicAtStart;
    VertexBufferSystemMemory = VertexBufferSystemMemoryAtStart;
    ScriptLights_Reset();
    TextureScale = 1;
    ForceLayerDrawDepth = false;
    ForcedLayerDrawDepth = 0;
    LayerTargetRoomIndex = -1;
    // The layer pools, which set the tile mask, are made once a process.
    GlobalTileMask = 0x7FFFFFFF;
    // The safe-access flag, beside the safe built-ins the header pass registers.
    DsGrid_ChecksEnabled = true;
    // delta_time before the game's first step.
    DeltaTime = 0;
}

void PrintBanner()
{
    TraceConsole->Print("***************************************\n");
    TraceConsole->Print("Lawnsiege Runner v%d.%d(%d)[r%d]\n", 1, 0, 999, 32908);
    TraceConsole->Print("***************************************\n");
}

}  // namespace

void Runner_RequestAnotherGame(const char* gamePath, const char* saveFolder, const char* returnPath)
{
    ForgetAnotherGameRequest();
    RunAnotherGameRequest.gamePath = CopyText(gamePath ? gamePath : "");
    RunAnotherGameRequest.saveFolder = CopyText(saveFolder ? saveFolder : "");
    RunAnotherGameRequest.returnPath = returnPath && *returnPath ? CopyText(returnPath) : nullptr;
}

void Runner_InstallAssetLookups()
{
    // asset_get_index finds every kind of asset by name.
    Code_Constant_SetAssetLookup(ConstantAssetKind::Object, Object_FindByName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Script, Script_FindByName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Room, Room_FindByName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Sound, Sound_FindByName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::AudioSound, Audio_FindSoundByName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Sprite, Sprite_IndexOfName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Background, Background_IndexOfName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Font, Font_IndexOfName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Path, Path_IndexOfName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::TimeLine, TimeLine_IndexOfName);
    Code_Constant_SetAssetLookup(ConstantAssetKind::Shader, Shader_IndexOfName);
}

bool Runner_InitGlobals()
{
    // The texture module's table of built-in images (BuiltinImages_SetTable)
    // would be handed over first; this program carries none.
    Timing_Init();
    CRC32_InitTable();
    // A finger or button held when the previous run ended is not down in this one.
    std::memset(LiveTouchPoints, 0, sizeof LiveTouchPoints);
    Draw_ResetCirclePrecision();
    TempDir_Init();
    Code_Constant_RegisterAll(LayersMode, ExternalCallsDisabled);
    Vantoo_Functions_RegisterConstants(GameHeader && GameHeaderSize > 13 && GameHeader[13] > 1);
    Runner_InstallAssetLookups();
    ViewPorts_ClearAll();
    Particle_Reset();
    Runner_InitCaptions();
    // The sound module's reset is an empty step here.
    BuiltinVariables_Init();
    Path_ForgetAll();
    HighScore_Init();
    DeferredObjectChangeList.Clear();
    DeferredDepthList.Clear();
    Camera_RegisterBuiltins();
    TakeGameStartValues();
    Messages_Pump();
    return true;
}

bool PrepareGame()
{
    // The C library's generator; script random numbers have their own.
    std::srand(2101988);
    const bool loaded = LoadGameData();
    // The load stops early when a close was asked for.
    if (ClosedDuringStartUp()) return true;
    if (!loaded) {
        RunnerConsole->Print("Failed to load the game\n");
        // The chunk walk's reason, where the header checks show theirs.
        const char* fault = Archive_LastFault();
        char text[600];
        std::snprintf(text, sizeof text, "%s", fault && *fault ? fault : "Failed to load the game");
        Message_ShowStartFailure(text);
        return false;
    }
    // The header's display name, read with the chunks, is the window's title.
    if (DisplayName && *DisplayName) Window_SetCaption(DisplayName);
    Variable_ResetGlobalFlags();
    TraceConsole->Print("PrepareGame()\n");
    const bool prepared = Runner_PrepareSteps();
    if (ClosedDuringStartUp()) return true;
    if (!prepared) return false;
    TraceConsole->Print("Run_Start\n");
    gameStarted = true;
    Run_Start();
    return true;
}

namespace {

// Every file the command line names for writing passes one guard
// (SaveArea_CommandLineFileRefusal) before anything is written to it. The
// recording is opened after the guard can answer and asks it then, the
// profile is written at the end; the others are written from the first lines
// of the start (the memory log from the first instruction), so their text
// and records are held in memory until the guard has answered for them: a
// file it lets be written before the save folder is known (outside the data
// folder, where the save folders lie, and not the game's file) as soon as the
// game's file is known, so that from then on it is written as its lines are
// printed and a crash keeps them; the others once the save folder is claimed.
enum HeldFile { HELD_DEBUG_OUTPUT, HELD_OUTPUT, HELD_MEMORY_LOG, HELD_FILE_COUNT };
bool heldFileAnswered[HELD_FILE_COUNT] = {};
bool commandLineFilesAnswered = false;

std::string HeldFilePath(int file)
{
    const char* path = file == HELD_DEBUG_OUTPUT ? Console_DebugOutputFile()
                       : file == HELD_OUTPUT     ? Console_OutputFile()
                                                 : MemLog_Path();
    return path ? path : "";
}

CommandLineFile HeldFileKind(int file)
{
    return file == HELD_DEBUG_OUTPUT ? CMDLINE_FILE_DEBUG_OUTPUT
           : file == HELD_OUTPUT     ? CMDLINE_FILE_OUTPUT
                                     : CMDLINE_FILE_MEMORY_LOG;
}

// Mend: a memory log whose file could not be opened (a folder that is not
// there, a file the user may not write) went unsaid, where a recording says
// why; the console logs stay unsaid, as their files are. The reason, or null
// when the held records were written (or not asked to be).
const char* ReleaseMemoryLog(bool write)
{
    static std::string reason;
    const int error = MemLog_ReleaseFile(write);
    if (!error) return nullptr;
    reason = OS_PlainFileRefusalReason(error);
    return reason.c_str();
}

bool StillHeld(int file)
{
    if (file == HELD_MEMORY_LOG) return MemLog_FileHeld();
    return Console_LogFileHeld(file == HELD_DEBUG_OUTPUT ? CONSOLE_DEBUG_OUTPUT : CONSOLE_OUTPUT);
}

// The held files the guard lets be written while the save folder is not yet
// known: written from now on when `release` is set; else only marked as what
// an end at once (a fault, a lack of memory), which cannot ask the guard, may
// write. Those it refuses for now stay held, and an end at once writes none
// of their text.
void AnswerHeldFilesOutsideTheDataFolder(bool release)
{
    for (int file = 0; file < HELD_FILE_COUNT; ++file) {
        if (heldFileAnswered[file] || !StillHeld(file)) continue;
        const bool writable = !SaveArea_CommandLineFileRefusal(HeldFileKind(file), HeldFilePath(file).c_str(), false);
        if (file == HELD_MEMORY_LOG) {
            const std::string path = HeldFilePath(file);
            if (!(release && writable)) {
                MemLog_SetWritableAtOnce(writable);
            } else if (const char* reason = ReleaseMemoryLog(true)) {
                RunnerConsole->Print("Cannot write the memory log to %s: %s; the game goes on without it\n",
                                     path.c_str(), reason);
                PlayerNotice_Post("Cannot write the memory log to %s: %s; the game goes on without it", path.c_str(),
                                  reason);
            }
        } else {
            const ConsoleLogFile log = file == HELD_DEBUG_OUTPUT ? CONSOLE_DEBUG_OUTPUT : CONSOLE_OUTPUT;
            if (release && writable) Console_ReleaseLogFile(log, true);
            else Console_SetWritableAtOnce(log, writable);
        }
        heldFileAnswered[file] = release && writable;
    }
}

// Once the game's file is known: at the first game of the process, the
// at-sign files of the game's folder, and then the held files it lets be
// written. The moves come first, as they come before any file is written: a
// log released first into a folder a move made next lost its first lines,
// and its guard answered before the file a move brought there was there (a
// game's archive too, which the log then was written into).
void OnceTheGameFileIsKnown()
{
    if (FirstRun) File_MoveAtPathsInGameFolder(GamePath);
    AnswerHeldFilesOutsideTheDataFolder(true);
}

// The rest of the files (the profile, and those still held), once the save
// folder is claimed, or at a start that ended before that.
void AnswerCommandLineFiles(bool saveFolderKnown)
{
    commandLineFilesAnswered = true;
    const auto name = [](const char* path) { return std::string(path ? path : ""); };
    const struct {
        const char* what;
        CommandLineFile kind;
        std::string path;
        bool answered;
    } files[] = {
        {"the debug output", CMDLINE_FILE_DEBUG_OUTPUT, HeldFilePath(HELD_DEBUG_OUTPUT),
         heldFileAnswered[HELD_DEBUG_OUTPUT]},
        {"the output", CMDLINE_FILE_OUTPUT, HeldFilePath(HELD_OUTPUT), heldFileAnswered[HELD_OUTPUT]},
        {"the profile", CMDLINE_FILE_PROFILE, name(ProfileDumpPath), false},
        {"the memory log", CMDLINE_FILE_MEMORY_LOG, HeldFilePath(HELD_MEMORY_LOG), heldFileAnswered[HELD_MEMORY_LOG]}};
    const char* refusals[std::size(files)];
    for (size_t i = 0; i < std::size(files); ++i)
        refusals[i] = files[i].answered ? nullptr
                                        : SaveArea_CommandLineFileRefusal(files[i].kind, files[i].path.c_str(),
                                                                          saveFolderKnown);
    if (!files[0].answered && !files[1].answered)
        Console_ReleaseLogFiles(!refusals[0], !refusals[1]);
    else if (!files[0].answered)
        Console_ReleaseLogFile(CONSOLE_DEBUG_OUTPUT, !refusals[0]);
    else if (!files[1].answered)
        Console_ReleaseLogFile(CONSOLE_OUTPUT, !refusals[1]);
    if (refusals[2]) ReplaceText(ProfileDumpPath, nullptr);
    if (!files[3].answered)
        if (const char* reason = ReleaseMemoryLog(!refusals[3])) refusals[3] = reason;
    for (int file = 0; file < HELD_FILE_COUNT; ++file) heldFileAnswered[file] = true;
    for (size_t i = 0; i < std::size(files); ++i) {
        if (!refusals[i]) continue;
        const char* what = files[i].what;
        const char* path = files[i].path.c_str();
        if (!saveFolderKnown) {
            // The start has ended: there is no game to go on.
            RunnerConsole->Print("Cannot write %s to %s: %s\n", what, path, refusals[i]);
            continue;
        }
        RunnerConsole->Print("Cannot write %s to %s: %s; the game goes on without it\n", what, path, refusals[i]);
        PlayerNotice_Post("Cannot write %s to %s: %s; the game goes on without it", what, path, refusals[i]);
    }
}

// A process that ends while the files are held (a start that leaves the
// process) answers for them as a start that ended does.
void AnswerHeldFilesAtTheEnd()
{
    if (!commandLineFilesAnswered) AnswerCommandLineFiles(false);
}

}  // namespace

void Runner_StartUp()
{
    PrintBanner();
    MainThreadTlsSlot = 1;
    // The header pass registers every built-in group through this.
    Archive_SetBuiltinInit(InitKWLFunctions);
    // Texture pages, sprites, backgrounds and fonts load through the asset module.
    Assets_Install();
    // The window takes its icon from the program's own.
    Runner_InstallProgramIcon();

    if (GameOptionWithoutPath) {
        // Not the data beside the program instead: the user asked for a game.
        Message_ShowStartFailure("Command-line option -game needs the path of a game file");
        startUpFailure = 1;
        return;
    }
    if (ClosedDuringStartUp()) return;
    if (!RunnerLoadGame()) {
        // A game launched by another one has ended for want of data.
        startUpFailure = 1;
        return;
    }
    if (ClosedDuringStartUp()) return;
    if (OptionsDebugRequested) {
        Runner_EnableDebugMode();
        Physics_EnableAssertHandler();
    }
    if (OptionsTraceRequested) ScriptTraceEnabled = true;

    TraceConsole->Print("Get Resolution\n");
    if (!Archive_ReadHeader(ArchiveBase, ArchiveLength)) {
        Message_ShowStartFailure(Archive_LastFault());
        startUpFailure = 1;
        return;
    }
    // The consoles print whole lines for a game in layers mode, and the
    // application surface starts at the game's window size.
    ConsoleLayersMode = LayersMode;
    Steam_Init(SteamAppId, Runner_ProgramDirectory());
    AppSurfaceWidth = WindowWidth;
    AppSurfaceHeight = WindowHeight;
    TraceConsole->Print("Create Window\n");
    Runner_CreateWindow();
    TraceConsole->Print("Init Graphics\n");
    if (!Runner_InitGraphics()) {
        startUpFailure = -1;
        return;
    }
    if (ClosedDuringStartUp()) return;
    // One copy of the game saves into a save area at a time. Claimed before
    // the recording and the log files are opened or written: none of them
    // may go into the save folder, whichever copy holds it.
    SaveArea_Claim();
    AnswerCommandLineFiles(true);
    TraceConsole->Print("IO Init\n");
    IO_Init();
    Input_InstallRunServices();
    Platform_InstallRunServices();
    GameSave_InstallServices();
    Run_Services.usageReportStep = UsageReport_Step;
    TraceConsole->Print("Process Messages\n");
    Messages_Pump();
    TraceConsole->Print("Splash!\n");
    Runner_ShowSplash();
    TraceConsole->Print("Start Frame\n");
    Runner_BeginFirstFrame();
    TraceConsole->Print("Part Create Textures\n");
    Particle_CreateShapeTextures();
    TraceConsole->Print("Debug Init Remote Interface\n");
    TraceConsole->Print("VM Init\n");
    VM_ResetBreakpoints();
    TraceConsole->Print("Create Score Form\n");
    TraceConsole->Print("Create Load Form\n");
    TraceConsole->Print("Create Error Form\n");
    ErrorForm_Create();
    if (ClosedDuringStartUp()) return;
    TraceConsole->Print("Do The Work\n");
    if (!PrepareGame()) startUpFailure = 1;
}

void Runner_DumpProfile()
{
    IO_End();
    Sound_QuitHardware();
    Profiler::Dump();
}

void Runner_Shutdown()
{
    Platform_End();
    Network_DestroyAll();
    Steam_Shutdown();
    // The game's external libraries go with the network and store layers.
    HighScore_SaveAtExit();
    External_FreeAll();
    Code_Constant_FreeAll();
    Code_Function_FreeTable();
    // The motion-planning grids end with the game; the fixture definitions
    // and the fixture and joint numbering live for the process (a game's
    // joints go with its worlds, which go with its rooms).
    MPGrid_DestroyAll();
    Room_FreeAll();
    Instance_DestroyAll();
    Run_FreeCarriedInstances();
    Object_Lists_Free();
    Object_FreeTable();
    Particle_FreeAll();
    Sprite_ResetAll();
    TempDir_DeleteAtExit();
    Runner_ReleaseGraphicsTables();
    Background_ReleaseAll();
    Texture_ReleaseAll();
    Script_Shutdown();
    BuiltinVariable_FreeAll();
    Http_Shutdown();
    // A buffer group the game left open ends with it.
    AsyncSaveLoad_Reset();
    // File handles still open are written now, before the save area can change
    // for the next game: nothing the game wrote is lost.
    File_CloseAll();
    SaveArea_Release();
    Font_ReleaseAll();
    Text_Shutdown();
    TimeLine_ReleaseAll();
    Archive_Free();
    // Not yet here: Sound_FreeAll.
    Profiler::Free();
    Runner_ShutdownGraphics();
}

void Runner_BuildRestartCommand()
{
    if (RunAnotherGameRequest.gamePath) {
        if (RunAnotherGameRequest.returnPath) {
            const char* pairs[] = {"-game", RunAnotherGameRequest.gamePath, "-exit", RunAnotherGameRequest.returnPath};
            ReplaceText(CommandLineText, CommandLine_OptionsLine(2, pairs));
            std::printf("%s", CommandLineText);
            std::fflush(stdout);
            ChainedGame = true;
        } else {
            const char* pairs[] = {"-game", RunAnotherGameRequest.gamePath};
            ReplaceText(CommandLineText, CommandLine_OptionsLine(1, pairs));
        }
        RestartRequested = true;
        ChainedGamePrepared = true;  // Alt+F4 now ends the game instead of closing the window
        // Mend: a fatal error in the frame that asked for this game left the
        // error-quit state set, and with it every error of the new game went
        // unreported (no report, error_last and error_occurred untouched)
        // until the first game came back. The new game starts without it,
        // as the first one back does.
        ErrorQuitting = false;
        // The save area ends with its separator, as a first game's does:
        // game_save_id and a name then name a file inside it.
        std::string saveArea = RunAnotherGameRequest.saveFolder;
        if (!saveArea.empty() && saveArea.back() != '/') saveArea += '/';
        Runner_SetSaveAreaPrefix(saveArea.c_str());
        ForgetAnotherGameRequest();
    } else if (ReturnGamePath) {
        ErrorQuitting = false;
        const char* pairs[] = {"-game", ReturnGamePath};
        ReplaceText(CommandLineText, CommandLine_OptionsLine(1, pairs));
        ChainedGame = false;
        ChainedGamePrepared = false;
        RestartRequested = true;
        ReplaceText(ReturnGamePath, nullptr);
        // The returning game's own save area is worked out again from its name.
        Runner_SetSaveAreaPrefix(nullptr);
    }
}

void Runner_SetReleaseMode(bool safe)
{
    DsGrid_ChecksEnabled = safe;
    Function_Data_Structures_RegisterGridAccessors(safe);
    VertexBuilder_BindWriters(safe);
}

int Runner_Main(int argc, char** argv)
{
    OS_CatchCloseSignals();
    // Mend: with standard output on a pipe whose reader had gone
    // (`lawnsiege | head -1`), the next line printed, most often the first
    // of the close, ended the process: no Game End or Clean Up, nothing the
    // game keeps written. The line is lost and the game goes on.
    OS_IgnoreBrokenPipes();
    Console_SetHeldFilesAnswer(AnswerHeldFilesAtTheEnd);
    Runner_SetGameFileSettledHandler(OnceTheGameFileIsKnown);
    Runner_InstallLayerHooks();
    Audio_InstallServices();
    Net_InstallServices();
    GlobalTables_Init();
    ReplaceText(CommandLineText, CommandLine_Join(argc, argv));
    // The at-sign files move once the game's file is known (OnceTheGameFileIsKnown).

    int exitCode = 0;
    do {
        RestartRequested = false;
        startUpFailure = 0;
        gameStarted = false;
        Message_ClearQuit();
        // Held before the options are read: a line the reading prints goes
        // to a -debugoutput file named before it.
        Console_HoldLogFiles();
        if (!FirstRun) MemLog_HoldFile();
        commandLineFilesAnswered = false;
        for (bool& answered : heldFileAnswered) answered = false;
        FindDataFileBesideProgram();
        Runner_ParseCommandLine(CommandLineText);
        if (HeadlessMode) InstallHeadlessHandlers();
        if (GamePath && *GamePath) ReplaceText(GamePath, Runner_AbsolutePath(GamePath));
        // Until the game's file is known, what an end at once may write.
        AnswerHeldFilesOutsideTheDataFolder(false);
        if (!Runner_InitGlobals()) break;

        Runner_StartUp();
        // A start that ended before its save folder was known writes what it
        // held, but nothing into the data folder, where that folder may be.
        if (!commandLineFilesAnswered) AnswerCommandLineFiles(false);
        // The game window takes the keyboard focus.
        OS_WindowRaise(MainWindow);
        // The input module's copy of the live input array joins the loop
        // with the input module.
        while (GameRunning) {
            Run_FrameTick();
            Messages_Pump();
        }
        if (gameStarted) Run_FinishGame();

        Runner_DumpProfile();
        Message_PostQuit();
        Runner_Shutdown();
        Runner_BuildRestartCommand();
        Runner_FreeGlobals();
        FirstRun = false;

        // A failed start or a fatal stop is not a normal end, unless the
        // loop goes on with the game to return to.
        if (startUpFailure != 0)
            exitCode = startUpFailure;
        else
            exitCode = ErrorQuitting ? 1 : 0;
    } while (RestartRequested);

    GlobalTables_Release();
    ReplaceText(CommandLineText, nullptr);
    return exitCode;
}
