// One copy of the game writes to a save area at a time, and saves that were
// cut short or cannot be read are never silently lost. The copy started
// first holds a lock on the area for its whole run; a second copy on the same
// folder says so once and writes nothing into it (File_WriteHeldBack): its
// saves, files, renames, deletions and folders are all held back. The holder
// also removes the temporary files of a save that was interrupted (a killed
// program).
#pragma once

#include <cstdint>

#include "engine/base/launch_switches.h"

// At start-up, once the save area is known. False (and one console line)
// when another running copy holds the area.
bool SaveArea_Claim();
// Gives the lock up (shutdown, a restart on another save area, tests).
void SaveArea_Release();
// False only while another copy holds the area.
bool SaveArea_WritesAllowed();

// Why a file the command line names for writing (the recording, the debug
// output, the output, the profile, the memory log) may not be written at
// `path`, or null when it may. Mend (lost data): such files went into the
// save folder and over the running game's data file, whichever copy of the
// game wrote them. The file is taken as writing it reaches it: an existing
// one by what it is (another name of a save, a link to one, the data file by
// any name), one not made yet where the open would make it (through links,
// also one whose target is not made yet, and by the folder it would be made
// in, whatever mount reaches it). Refused when it exists and is no plain
// file (a FIFO, whose opening waits for a reader, a device, a folder); when
// it lies in the game's save folder or is a game's data file (the running
// game's, the one to return to, one the game may run);
// before that folder is known (the log files written from the moment the
// game's file is known, a start that ends first), anywhere in the data
// folder that holds the save folders, or in a folder that an entry of it
// links to (a save folder kept elsewhere); when an option named before it
// names the same file (the debug output and the output excepted, which both
// append their lines), and when input is played back from it.
const char* SaveArea_CommandLineFileRefusal(CommandLineFile file, const char* path, bool saveFolderKnown);

// Removes what interrupted saves left in the folder and its subfolders: the
// temporaries File_WriteWholeAt makes (File_IsWriteTemporaryName) and
// nothing else, whatever it looks like. The count removed.
int32_t SaveArea_RemoveLeftoverTemporaries(const char* folder);

// What a script's file name is in the save area.
enum SaveAreaEntryKind { SAVE_ENTRY_MISSING, SAVE_ENTRY_FILE, SAVE_ENTRY_OTHER };
SaveAreaEntryKind File_EntryInSaveArea(const char* name);

// Moves whatever is at the name (a file, a folder, a FIFO) aside to
// "<name>.damaged-<n>", n the first number not in use, so it is never
// overwritten (a file already kept by File_KeepCopyInSaveArea only loses its
// name). Writes the kept full path into out; false when it could not be
// moved (out then holds the reason). Only the copy that holds the save
// folder moves anything.
bool File_KeepAsideInSaveArea(const char* name, char* out, int32_t capacity);

// Keeps a file that is only partly readable as "<name>.damaged-<n>" and leaves
// it in place to be read; a file kept at an earlier start is not kept twice.
// Writes the kept full path into out, and into newlyKept whether this call
// made it; false (out holding the reason) when it could not be kept or
// another copy holds the save folder.
bool File_KeepCopyInSaveArea(const char* name, char* out, int32_t capacity, bool* newlyKept = nullptr);
