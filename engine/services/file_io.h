// Where the files that scripts name really live, and whole-file reads and
// writes through that rule. A file the game writes always lands in the save
// area ($XDG_DATA_HOME/<game>/); a file it reads is looked for in the save
// area and in the program directory. Script names may use '\' as separator;
// a name that does not exist as written is looked up without regard to case.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

// Paths the user picked in a file dialog (whole entries) or folders opened
// to writes (prefix entries). Entries are never removed during a run.
struct PathWhitelistEntry {
    PathWhitelistEntry* next;
    char* text;
    bool isPrefix;  // every path that begins with text (exact case); else this path, case folded
};
extern PathWhitelistEntry* ReadWhitelist;
extern PathWhitelistEntry* WriteWhitelist;

void Path_AddToWhitelist(PathWhitelistEntry** list, const char* text, bool isPrefix);
bool Path_IsWhitelisted(const PathWhitelistEntry* list, const char* path);
bool Path_IsUnderWhitelistedPrefix(const PathWhitelistEntry* list, const char* path);
// The code points of a UTF-8 name with their letters in one case, as paths
// compare without regard to case (not only in ASCII, whatever the locale).
std::u32string Path_Folded(const char* text);

// The whole-file functions below translate a name into this many bytes
// (the terminating zero included); a longer translation is refused. A
// built-in whose path goes on to them (or is found through them) takes the
// same size, so that it refuses at once what they would refuse later.
constexpr int32_t FILE_PATH_CAPACITY = 2048;
// The longest path the system's file calls take (the terminating zero
// included): the size of a translated path that goes straight to the system.
constexpr int32_t SYSTEM_PATH_CAPACITY = PATH_MAX;

// The translations write an empty text for a path that is not allowed (and
// for one that would not fit the capacity). Refused saves are reported on
// the runner console with "Error! not allowing save with filename '%s'".
void Path_MapToProgramDir(char* out, int32_t capacity, const char* path);
void Path_MapToSaveArea(char* out, int32_t capacity, const char* path);
// The path with "\" as "/" and each part in the case it has on disk (the
// path as given where nothing matches); empty when it does not fit.
void Path_ToOnDisk(char* out, int32_t capacity, const char* path);

// Whole files without translation. The reader answers a new zero-filled
// memory-manager block of size + 1 bytes (the last a terminating zero) and
// the size, or null for a file that cannot be read (also a directory).
char* File_ReadWhole(const char* path, uint32_t* size);
bool File_CanOpen(const char* path);
FILE* File_OpenUtf8(const char* path, const char* mode);

// Whole files by a script's file name.
char* File_ReadFromSaveArea(const char* name, uint32_t* size);
char* File_ReadFromProgramDir(const char* name, uint32_t* size);
// The save-area reader for asset files, which finds them beside the program
// when they are not in the save area: a name outside the save area is no
// refused save, so nothing is printed.
char* File_ReadFromSaveAreaSilently(const char* name, uint32_t* size);
// Whether that reader's file can be opened (nothing printed either).
bool File_ExistsInSaveAreaSilently(const char* name);
bool File_ExistsInSaveArea(const char* name);
bool File_ExistsInProgramDir(const char* name);
// Writes the bytes as the whole file in the save area, creating its folders.
// The bytes go to a temporary file beside it that then replaces the file, so
// a failed write leaves the previous file whole; where the file cannot be
// replaced as it is (no file can be made beside it, its owner cannot be
// kept), it is written in place as opening it for writing would. False when
// it cannot, with errno saying why.
bool File_WriteWhole(const char* name, const void* bytes, uint32_t length);
// Whether a file's name (without its folder) is one these writes give the
// new file they make beside the file they replace, ".<file>.lawnsiege-saving-"
// and six letters or digits: hidden, and with a mark of the program's own,
// so that what an interrupted write left is told from any file of the
// player's, however like a temporary its name looks.
bool File_IsWriteTemporaryName(const char* name);
// The same for a path already translated (no second translation).
bool File_WriteWholeAt(const char* path, const void* bytes, uint32_t length);
// The same with the bytes the stream gives from where it stands to its end
// (or to a failed read), read a block at a time.
bool File_WriteStreamAt(const char* path, std::FILE* source);
bool File_DeleteInSaveArea(const char* name);

// True, errno set to EBUSY, when another copy of the game holds the save
// area (SaveArea_Claim) and the path lies in it, however it is spelt: every
// write of the game there is held back, and fails as that write fails where
// the file cannot be written. The writers above and the built-ins that
// rename, delete or make folders ask it.
bool File_WriteHeldBack(const char* path);
// True when the path is the folder or lies in it, asked both as it is spelt
// (made absolute, "." and ".." taken out) and as the system resolves it
// (links followed as far as the path exists), so that neither a link nor a
// climb reaches past it. The save area's form is false while it is unknown.
// A name not made yet is also judged by the device and inode of the nearest
// of it that exists and of each folder above that, which no other mount of
// the folder (a bind mount) changes.
bool File_LiesIn(const char* path, const char* folder);
bool File_LiesInSaveArea(const char* path);
// The status of the nearest of what writing the path reaches that exists (the
// file itself, else the folder nearest it); false when there is none.
bool File_NearestExistingStatus(const char* path, struct stat* status);
// Whether writing the two paths reaches one file: the same file (by device
// and inode) where it exists, else the same name not made yet in the same
// folder (the nearest that exists, by device and inode).
bool File_SameTarget(const char* a, const char* b);

// Creates every missing folder of a file path (the text up to its last
// separator).
void File_CreatePathFolders(const char* path);

// Called once the options INI has been read; nothing to do on this platform.
void Options_PlatformHook();

// Forgets both allowed-path lists (tests, a new game).
void Path_ClearWhitelists();
