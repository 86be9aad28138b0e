// Finding the game data, options.ini beside it, and the preparation steps.
#include "engine/world/game_data.h"
#include "engine/world/debug_info.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/message_box.h"
#include "engine/net/extension.h"
#include "engine/os/file_system.h"
#include "engine/os/window.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/error.h"
#include "engine/services/file_io.h"
#include "engine/services/ini_file.h"
#include "engine/services/platform_builtins.h"
#include "engine/services/runner_paths.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/descriptor.h"
#include "engine/world/game_file_picker.h"
#include "engine/world/object.h"
#include "engine/world/run_state.h"
#include "engine/world/script.h"
#include "engine/world/whole_file.h"

char* GamePath = nullptr;
char* FirstGamePath = nullptr;
char* OptionsIniPath = nullptr;
char* DebugInfoPath = nullptr;
int32_t OrientLandscape = 0;
int32_t OrientLandscapeFlipped = 0;
int32_t OrientPortrait = 0;
int32_t OrientPortraitFlipped = 0;
bool OptionsDebugRequested = false;
bool OptionsTraceRequested = false;

namespace {

char programDirectory[8400];
GameFileSettledHandler gameFileSettled = nullptr;

char* CopyText(const char* text)
{
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(n + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, n + 1);
    return copy;
}

void SetText(char*& field, const char* text)
{
    char* copy = CopyText(text);
    KW_FREE(field);
    field = copy;
}

bool FileExists(const char* path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the path, made absolute, lies inside the working folder.
bool InsideWorkingFolder(const char* path)
{
    char folder[4096];
    if (!OS_CurrentFolder(folder, sizeof folder)) return false;
    size_t n = std::strlen(folder);
    while (n > 1 && folder[n - 1] == '/') folder[--n] = 0;
    char* full = Runner_AbsolutePath(path);
    const bool inside = n == 1 ? full[0] == '/' : std::strncmp(full, folder, n) == 0 && full[n] == '/';
    KW_FREE(full);
    return inside;
}

void DirectoryOf(const char* path, char* out, size_t capacity)
{
    std::snprintf(out, capacity, "%s", path);
    char* slash = std::strrchr(out, '/');
    if (slash == out)
        out[1] = 0;
    else if (slash)
        *slash = 0;
    else
        std::snprintf(out, capacity, ".");
}

void ExecutableDirectory(char* out, size_t capacity)
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        std::snprintf(out, capacity, ".");
        return;
    }
    path[n] = 0;
    DirectoryOf(path, out, capacity);
}

// Why a file could not be read whole.
enum class ReadFault { None, Missing, NotAFile, Unreadable, NotAnArchive };

// Reads the game data whole into a memory-manager block; null when it cannot
// be read, with the reason in *fault. Anything but a regular file (a named
// pipe, a device, a folder) is refused before it is read: a pipe would block
// the start-up forever. The container's start is checked before anything
// else is read (NotAnArchive, the reason in Archive_LastFault): a huge file
// that is no archive costs no time and no memory.
uint8_t* ReadWholeFile(const char* path, uint32_t* length, ReadFault* fault, const char* archiveName)
{
    struct Read {
        const char* archiveName;
        uint8_t* data;
        uint64_t size;
    } read = {archiveName, nullptr, 0};
    WholeFileReader reader;
    reader.context = &read;
    reader.checkStart = [](const uint8_t* first, size_t got, uint64_t fileLength, void* context) {
        return Archive_CheckContainerStart(first, got < 8 ? uint64_t(got) : fileLength,
                                           static_cast<Read*>(context)->archiveName);
    };
    reader.buffer = [](uint64_t size, void* context) -> uint8_t* {
        if (size >= 0xFFFFFFFFull) return nullptr;
        Read* r = static_cast<Read*>(context);
        // One spare byte keeps a zero-length file distinct from a failed read.
        r->data = static_cast<uint8_t*>(MemoryManager_AllocBlock(size_t(size) + 1, __FILE__, __LINE__, false));
        r->size = size;
        return r->data;
    };
    *length = 0;
    switch (WholeFile_Read(path, reader)) {
        case WholeFileFault::None:
            *fault = ReadFault::None;
            *length = uint32_t(read.size);
            return read.data;
        case WholeFileFault::Missing: *fault = ReadFault::Missing; break;
        case WholeFileFault::NotAFile: *fault = ReadFault::NotAFile; break;
        case WholeFileFault::StartRefused: *fault = ReadFault::NotAnArchive; break;
        case WholeFileFault::Unreadable:
        case WholeFileFault::StartUnreadable:
        case WholeFileFault::NoBuffer:
        case WholeFileFault::ShortRead: *fault = ReadFault::Unreadable; break;
    }
    KW_FREE(read.data);
    return nullptr;
}

// Loading rewrites archive fields in place: an archive linked into the
// program's read-only data is made writable (copy-on-write pages of the
// executable image); failing that, it is copied once.
uint8_t* WritableArchive(uint8_t* archive, uint32_t length)
{
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) page = 4096;
    uintptr_t start = reinterpret_cast<uintptr_t>(archive) & ~uintptr_t(page - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(archive) + length;
    if (length == 0 || mprotect(reinterpret_cast<void*>(start), end - start, PROT_READ | PROT_WRITE) == 0)
        return archive;
    auto* copy = static_cast<uint8_t*>(MemoryManager_AllocBlock(length, __FILE__, __LINE__, false));
    std::memcpy(copy, archive, length);
    Archive_SetOwnedBlock(copy);
    return copy;
}

// The value of "True", "False" or an integer as options.ini gives them.
int32_t IniSwitch(const char* value)
{
    if (std::strcmp(value, "True") == 0) return 1;
    if (std::strcmp(value, "False") == 0) return 0;
    return std::atoi(value) != 0 ? 1 : 0;
}

bool EndGameWithoutData()
{
    if (ChainedGame) {
        Game_End();
        return false;
    }
    Runner_Exit(1);
}

PrepareStepFunction prepareSteps[PREPARE_STEP_COUNT] = {};

// The game's constants as the options chunk's loader keeps them.
int PrepareConstants()
{
    return Code_Constant_Prepare(GameOptions.constantNames, GameOptions.constantValues, GameOptions.constantCount)
               ? 1
               : 0;
}
int PrepareScripts() { return Script_Prepare() ? 1 : 0; }
int PrepareObjects() { return Object_Prepare() ? 1 : 0; }

}  // namespace

const char* Runner_ProgramDirectory() { return programDirectory[0] ? programDirectory : "."; }

void Runner_SetGameFileSettledHandler(GameFileSettledHandler handler) { gameFileSettled = handler; }

void Options_ReadWindowsSettings(const IniFile* ini)
{
    if (!ini) return;
    // Each switch only when its key has a value, read as atoi reads it; the
    // command line's own switches win over the file's.
    auto value = [ini](const char* key) -> const char* {
        const IniKey* k = ini->FindKey("Windows", key);
        return k && k->value && *k->value ? k->value : nullptr;
    };
    if (const char* v = value("CreateTexturesOnDemand")) TexturesOnDemand = std::atoi(v) != 0;
    if (const char* v = value("VertexBufferMethod"); v && !VertexBufferMethodFromCommandLine) {
        // 0 one shared buffer, 1 several buffers, 2 vertices drawn from memory.
        switch (std::atoi(v)) {
        case 0: VertexBufferDynamic = true; VertexBufferSystemMemory = false; break;
        case 1: VertexBufferDynamic = false; VertexBufferSystemMemory = false; break;
        case 2: VertexBufferSystemMemory = true; break;
        default: break;
        }
    }
    // -manualvsync sets the switch itself; the file is read only without it.
    if (const char* v = value("AlternateSyncMethod"); v && !AlternateSyncMethod) AlternateSyncMethod = std::atoi(v) != 0;
    if (const char* v = value("SleepMargin"); v && !SleepMarginFromCommandLine) {
        const int margin = std::atoi(v);
        SleepMargin = margin > 0 ? margin : 0;
    }
}

void Options_ReadIni(const char* text, int64_t length)
{
    if (!text) return;
    // The options file is an INI document: quoted values, comments and
    // repeated sections read as the INI service reads any document.
    IniFile ini;
    ini.OpenFromString(text, length);
    Options_ReadWindowsSettings(&ini);
    auto orientation = [&ini](const char* key, int32_t* flag) {
        if (const IniKey* k = ini.FindKey("DEFAULT", key)) *flag = IniSwitch(k->value ? k->value : "");
    };
    orientation("OrientLandscape", &OrientLandscape);
    orientation("OrientLandscapeFlipped", &OrientLandscapeFlipped);
    orientation("OrientPortrait", &OrientPortrait);
    orientation("OrientPortraitFlipped", &OrientPortraitFlipped);
    if (ini.ReadInt("DEFAULT", "Debug", 0) != 0) OptionsDebugRequested = true;
    if (ini.ReadInt("DEFAULT", "Trace", 0) != 0) OptionsTraceRequested = true;
}

bool RunnerLoadGame()
{
    TraceConsole->Print("RunnerLoadGame: %s\n", GamePath ? GamePath : "(null)");
    // The requests are this game's options.ini's: a game the restart loop
    // plays after one whose file asked for debug mode starts without it, as
    // the command line's reset leaves it, unless its own file asks again.
    OptionsDebugRequested = OptionsTraceRequested = false;

    KW_FREE(GameDescriptor);
    GameDescriptor = nullptr;
    if (CompiledGameFillFunction fill = CompiledGame_GetFill()) {
        GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
        fill(GameDescriptor);
        if (GameDescriptor->callStackHead) CallStackHead = GameDescriptor->callStackHead;
    }

    char exeDirectory[4096];
    ExecutableDirectory(exeDirectory, sizeof exeDirectory);
    bool embedded = GameDescriptor && GameDescriptor->archive;
    char chosen[8400];
    bool keepProgramDirectory = false;
    if (embedded) {
        ssize_t n = readlink("/proc/self/exe", chosen, sizeof chosen - 1);
        chosen[n > 0 ? n : 0] = 0;
        std::snprintf(programDirectory, sizeof programDirectory, "%s", exeDirectory);
    } else {
        if (GamePath && *GamePath) {
            // The working directory comes from the path as given (the first
            // derivation wins over the one from the chosen path below).
            WorkingDirectory_Init(GamePath);
            // The name as the program finds it. Runner_Main has made it
            // absolute against the working folder, so a name given relative to
            // that folder is the part after it: mapped into the program's
            // folder (the executable's until the first game's file is chosen)
            // it is the file beside the program when there is one, else, mapped into
            // the save area, the file there. Before the game's data is read the
            // save area is known only when the game that started this one named
            // it; without one the name is read where it points. A path outside
            // the working folder is read where it points too: moving it into
            // the program's folder would swap the file the user named for
            // another of the same name beside the program.
            // The program's folder is the first game's for the whole process:
            // a later game (vtg_player_run's, or the return) is looked for
            // there, and reads its program files from there. Taken from the
            // executable again, a game beside a first one started from its own
            // folder would be looked for in the save area instead.
            keepProgramDirectory = Platform_RunnerHooks.restarted && Platform_RunnerHooks.restarted() &&
                                   programDirectory[0];
            if (!keepProgramDirectory)
                std::snprintf(programDirectory, sizeof programDirectory, "%s", exeDirectory);
            const bool inWorkingFolder = InsideWorkingFolder(GamePath);
            const char* saveArea = Runner_SaveAreaPrefix();
            char mapped[4096] = "";
            if (inWorkingFolder) Path_MapToProgramDir(mapped, sizeof mapped, GamePath);
            if (mapped[0] && File_CanOpen(mapped)) {
                std::snprintf(chosen, sizeof chosen, "%s", mapped);
            } else if (inWorkingFolder && saveArea && *saveArea) {
                Path_MapToSaveArea(mapped, sizeof mapped, GamePath);
                std::snprintf(chosen, sizeof chosen, "%s", mapped);
            } else {
                // Read where it points, each part in the case it has on disk,
                // as names beside the program and in the save area are found.
                Path_ToOnDisk(chosen, sizeof chosen, GamePath);
                if (!chosen[0]) std::snprintf(chosen, sizeof chosen, "%s", GamePath);
            }
        } else {
            std::snprintf(chosen, sizeof chosen, "%s/data.win", exeDirectory);
            // Nothing given and nothing beside the program: the player may pick
            // a game, unless the run is headless. No game at all ends the run
            // (no box: nothing was named that could be missing).
            if (!FileExists(chosen)) {
                char* picked = HeadlessMode ? nullptr : Runner_PickGameFile();
                if (!picked) return EndGameWithoutData();
                std::snprintf(chosen, sizeof chosen, "%s", picked);
                KW_FREE(picked);
            }
        }
        if (!keepProgramDirectory) DirectoryOf(chosen, programDirectory, sizeof programDirectory);
        TraceConsole->Print("RunnerLoadGame() - %s\n", chosen);
    }
    SetText(GamePath, chosen);
    WorkingDirectory_Init(GamePath);
    if (gameFileSettled) gameFileSettled();

    // options.ini beside the game data.
    {
        char path[4200];
        std::snprintf(path, sizeof path, "%s", GamePath);
        char* separator = std::strrchr(path, '/');
        if (!separator) separator = std::strrchr(path, '\\');
        if (separator) {
            std::snprintf(separator, sizeof path - size_t(separator - path), "/options.ini");
            TraceConsole->Print("Checking if INIFile %s Exists\n", path);
            // Read as the INI service reads any file: whole, to its length
            // (a zero byte inside is text like any other), and a file that
            // gives fewer bytes than its length reads on as zeros.
            uint32_t length = 0;
            char* text = FileExists(path) ? File_ReadWhole(path, &length) : nullptr;
            if (text) {
                Options_ReadIni(text, length);
                KW_FREE(text);
            } else {
                RunnerConsole->Print("!!!!No INI File %s\n", path);
            }
            SetText(OptionsIniPath, path);
        }
    }
    // The debug-information file's name: the data file's with ".vtdebug".
    {
        char path[4200];
        std::snprintf(path, sizeof path, "%s", GamePath);
        char* dot = std::strrchr(path, '.');
        if (dot) {
            std::snprintf(dot, sizeof path - size_t(dot - path), ".vtdebug");
            if (FileExists(path)) DebugInfo_LoadFile(path);
            SetText(DebugInfoPath, path);
        }
    }

    TraceConsole->Print("Reading File %s\n", GamePath);
    uint8_t* archive = nullptr;
    uint32_t length = 0;
    ReadFault fault = ReadFault::None;
    if (embedded) {
        archive = WritableArchive(GameDescriptor->archive, GameDescriptor->archiveLength);
        length = GameDescriptor->archiveLength;
    } else {
        MemLabel_Push("WAD file");
        archive = ReadWholeFile(GamePath, &length, &fault, GamePath);
        MemLabel_Pop();
        Archive_SetOwnedBlock(archive);
        if (archive)
            TraceConsole->Print("Loaded File %s(%d)\n", GamePath, int32_t(length));
        else
            GameConsole->Print("FAILED to load File %s\n", GamePath);
    }
    if (!archive) {
        char text[4200];
        // A file that is there but cannot be read is not reported as missing.
        if (fault == ReadFault::NotAnArchive)
            std::snprintf(text, sizeof text, "%s", Archive_LastFault());
        else if (fault == ReadFault::NotAFile)
            std::snprintf(text, sizeof text, "Cannot read game!!: %s is not a regular file", GamePath);
        else if (fault == ReadFault::Unreadable)
            std::snprintf(text, sizeof text, "Cannot read game!!: %s", GamePath);
        else
            std::snprintf(text, sizeof text, "Unable to find game!!: %s", GamePath);
        Message_ShowStartFailure(text);
        return EndGameWithoutData();
    }
    ArchiveBase = archive;
    ArchiveLength = length;
    ArchiveEnd = archive + length;
    ArchiveFileName = GamePath;
    if (!Archive_CheckContainer(archive, length, GamePath)) {
        Message_ShowStartFailure(Archive_LastFault());
        return EndGameWithoutData();
    }
    if (!FirstGamePath) SetText(FirstGamePath, GamePath);
    return true;
}

void Runner_SetPrepareStep(PrepareStep step, PrepareStepFunction function)
{
    if (step >= 0 && step < PREPARE_STEP_COUNT) prepareSteps[step] = function;
}

bool Runner_PrepareSteps()
{
    struct Step {
        const char* line;
        PrepareStepFunction fallback;
        const char* failure;
    };
    static const Step steps[PREPARE_STEP_COUNT] = {
        {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
        {"Code_Constant_Prepare() \n", PrepareConstants, "Failed to define the constants."},
        {"Script_Prepare() \n", PrepareScripts, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", nullptr, "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", PrepareObjects, "Failed to compile the actions in the objects."},
        {"Room_Prepare() \n", nullptr, "Failed to compile the actions in the objects."},
        {"Sound_Prepare() \n", nullptr, "Failed to prepare the sounds."},
    };
    for (int i = 0; i < PREPARE_STEP_COUNT; ++i) {
        // A close asked for meanwhile ends the start-up here (the runner looks).
        if (OS_CloseSignalled()) return false;
        TraceConsole->Print("%s", steps[i].line);
        PrepareStepFunction run = prepareSteps[i] ? prepareSteps[i] : steps[i].fallback;
        if (run && run() != 1) {
            Message_ShowBox(steps[i].failure);
            return false;
        }
    }
    TraceConsole->Print("InitGraphics() \n");
    TraceConsole->Print("Finished PrepareGame() \n");
    return true;
}
