// The runner: program entry, start-up, main loop and shutdown. One process can
// play several game files in turn: a game may ask to run another one (and to
// come back afterwards), and the entry then runs again with a rebuilt command
// line (the restart loop).
#pragma once

#include <cstdint>

// The program entry: joins the arguments into the command line, moves the
// at-sign files of the working folder, then runs the restart loop. Answers
// the process exit code: 0 after a normal end; 1 when the game could not be
// loaded or prepared, or a fatal error stopped it; -1 when no graphics
// device could be made.
int Runner_Main(int argc, char** argv);

// The command line the option parser reads (memory-manager text); replaced
// by the restart command.
extern char* CommandLineText;
// Run the restart loop once more; cleared at the start of every pass.
extern bool RestartRequested;
// Starts true, cleared after every run (vtg_player_restarted reports its negation).
extern bool FirstRun;

// A pending request of vtg_player_run: the game to run, its save folder and
// the game to return to (memory-manager texts; all null when none).
struct RunAnotherGameRecord {
    char* gamePath;
    char* saveFolder;
    char* returnPath;
};
extern RunAnotherGameRecord RunAnotherGameRequest;
// Records the request; the frame tick then stops this game (-400) and the
// restart loop runs the other one.
void Runner_RequestAnotherGame(const char* gamePath, const char* saveFolder, const char* returnPath);

// The steps of one run, in the order Runner_Main calls them.
bool Runner_InitGlobals();
// Lets asset_get_index find every kind of asset by name (part of Runner_InitGlobals).
void Runner_InstallAssetLookups();
void Runner_StartUp();
bool PrepareGame();
void Runner_ShowSplash();
void Runner_DumpProfile();
void Runner_Shutdown();
void Runner_BuildRestartCommand();

// kwl_release_mode: safe (index and bounds tests before every ds_grid access)
// or fast accessors. Safe at start.
void Runner_SetReleaseMode(bool safe);
