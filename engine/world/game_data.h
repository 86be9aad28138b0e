// Where the game data comes from (the archive inside the program, a file
// given with -game, or data.win beside the program), the options.ini beside
// it, and the preparation steps that run after the chunk walk.
#pragma once

#include <cstdint>

// The game data's path (memory-manager text). The command line sets it for
// "-game"; RunnerLoadGame replaces it with the path it chose.
extern char* GamePath;
// The first game path ever loaded (for running another game).
extern char* FirstGamePath;
extern char* OptionsIniPath;
extern char* DebugInfoPath;

// Orientation values of options.ini (each 0 or 1).
extern int32_t OrientLandscape;
extern int32_t OrientLandscapeFlipped;
extern int32_t OrientPortrait;
extern int32_t OrientPortraitFlipped;
// This game's options.ini asked for debug mode or tracing ("Debug", "Trace"
// in DEFAULT; cleared by every RunnerLoadGame); the start-up applies them as
// the command line applies "-debug" and "-trace".
extern bool OptionsDebugRequested;
extern bool OptionsTraceRequested;

// The directory the game data is read from beside the program: the game
// file's directory, or the executable's. Ends without a separator.
const char* Runner_ProgramDirectory();

// Finds and reads the game data. On return ArchiveBase and ArchiveLength are
// set and the container is well formed; otherwise the program has ended
// (exit code 1), or, for a game launched by another game, the game is ending
// and false is returned.
bool RunnerLoadGame();
// Called by RunnerLoadGame once GamePath names the file it has chosen, before
// anything is read from it (the runner answers there for the log files of the
// command line); null: nothing.
using GameFileSettledHandler = void (*)();
void Runner_SetGameFileSettledHandler(GameFileSettledHandler handler);

// Reads the runner's keys of an options.ini text: the orientations, Debug and
// Trace of section DEFAULT, and the frame timer's SleepMargin (unless given
// on the command line) and AlternateSyncMethod of section Windows. The text
// is length bytes long (length < 0: up to its terminator).
void Options_ReadIni(const char* iniText, int64_t length = -1);
// Section "Windows" of the options document: textures on demand, the vertex
// buffer method, the alternate sync and the sleep margin.
class IniFile;
void Options_ReadWindowsSettings(const IniFile* ini);

// A preparation step other than the ones of this module: answers 1 on success.
using PrepareStepFunction = int (*)();
enum PrepareStep : int {
    PREPARE_EXTENSIONS = 0,
    PREPARE_CONSTANTS = 1,
    PREPARE_SCRIPTS = 2,
    PREPARE_TIME_LINES = 3,
    PREPARE_OBJECTS = 4,
    PREPARE_ROOMS = 5,
    PREPARE_SOUNDS = 6,
    PREPARE_STEP_COUNT = 7,
};
// Installs the routine of a step; steps without one succeed. Scripts and
// objects are prepared here unless replaced.
void Runner_SetPrepareStep(PrepareStep step, PrepareStepFunction function);
// Runs the steps in order; false after showing the first failure's message.
bool Runner_PrepareSteps();
