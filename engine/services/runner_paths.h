// Paths the runner keeps for the whole process: its own program file, the
// save area (the user's data folder and the game's name), and the absolute
// form of the game path.
#pragma once

// The running program's full path; cached on first use, "" when unknown.
const char* Runner_ExecutablePath();

// The save area with a trailing '/': $XDG_DATA_HOME/<game name>/ (default
// ~/.local/share/<game name>/). Cached once made; while the game's name is
// empty the cached text (possibly empty) is answered unchanged.
const char* Runner_SaveAreaPrefix();
// Replaces the cached prefix (a game launched by another game uses the save
// folder that game asked for; null or "" forgets it).
void Runner_SetSaveAreaPrefix(const char* prefix);

// A new memory-manager text: the path made absolute against the working
// folder, with "." and ".." parts resolved. The caller frees it.
char* Runner_AbsolutePath(const char* path);
