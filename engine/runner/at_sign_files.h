// Packages can ship files whose names spell sub-folders with at signs
// ("Weapons@rifle.d3d"): at start-up such files of the game's folder are
// moved into those folders ("Weapons/rifle.d3d"), creating them on the way,
// when the game is started from that folder.
#pragma once

// Moves one file of the working folder whose name holds at signs; a name
// without one is left alone. Names that would leave the working folder (".."
// parts that climb above it, an empty first part) are left alone too, and an
// existing file is never replaced. True when the file was moved.
bool File_MoveAtPath(const char* name);
// File_MoveAtPath for every plain, visible, writable file of the working folder.
void File_MoveAtPathsInFolder();
// File_MoveAtPathsInFolder when the working folder is the folder of the
// game's archive (the file at gamePath); true when it is. The run's own files
// are not moved: the archive, the debug information beside it, the program,
// and every file the command line names.
bool File_MoveAtPathsInGameFolder(const char* gamePath);
