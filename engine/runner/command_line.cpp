#include "engine/runner/command_line.h"

#include <cstring>
#include <initializer_list>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/base/timing.h"
#include "engine/physics/physics_world.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/game_data.h"

bool GameOptionWithoutPath = false;

namespace {

// The current token. It grows with the token, so no token is ever cut.
char* tokenBuffer = nullptr;
size_t tokenCapacity = 0;

char** parameters = nullptr;
int parameterCount = 0;
int parameterCapacity = 0;

char* CopyText(const char* text, size_t length)
{
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(length + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void SetText(char*& field, const char* text)
{
    char* copy = CopyText(text, std::strlen(text));
    KW_FREE(field);
    field = copy;
}

void ClearParameters()
{
    for (int i = 0; i < parameterCount; ++i) KW_FREE(parameters[i]);
    parameterCount = 0;
}

void AddParameter(const char* text, size_t length)
{
    if (parameterCount == parameterCapacity) {
        int capacity = parameterCapacity ? parameterCapacity * 2 : 16;
        auto* grown = static_cast<char**>(KW_ALLOC(sizeof(char*) * size_t(capacity)));
        if (parameterCount) std::memcpy(grown, parameters, sizeof(char*) * size_t(parameterCount));
        KW_FREE(parameters);
        parameters = grown;
        parameterCapacity = capacity;
    }
    parameters[parameterCount++] = CopyText(text, length);
}

// The decimal number of the leading digits (an optional sign first), 0 when
// there are none; clamped to the 32-bit range.
int32_t LeadingNumber(const char* text)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return int32_t(value);
}

// The launch argument of a "rorazadi:" token: what follows "rorazadi://"
// (or "rorazadi:" without slashes), less one trailing '/'.
void StoreLaunchArguments(const char* token)
{
    const char* rest = token + std::strlen("rorazadi:");
    if (std::strncmp(rest, "//", 2) == 0) rest += 2;
    size_t length = std::strlen(rest);
    if (length > 0 && rest[length - 1] == '/') --length;
    char* copy = CopyText(rest, length);
    KW_FREE(LaunchArguments);
    LaunchArguments = copy;
}

enum class OptionArgument { None, One, Two };

struct Option {
    const char* name;
    OptionArgument argument;
};

// The options in the order they are tested; the first match acts.
const Option Options[] = {
    {"-debug", OptionArgument::None},        {"-trace", OptionArgument::None},
    {"-ext", OptionArgument::None},          {"-noerrors", OptionArgument::None},
    {"-oldexec", OptionArgument::None},      {"-noaudio", OptionArgument::None},
    {"-inawindow", OptionArgument::None},    {"-game", OptionArgument::One},
    {"-exit", OptionArgument::One},          {"-dir", OptionArgument::One},
    {"-record", OptionArgument::One},        {"-steam", OptionArgument::None},
    {"-software", OptionArgument::None},     {"-intel", OptionArgument::None},
    {"-audiodebug", OptionArgument::None},   {"-networkdebug", OptionArgument::None},
    {"-vanillaGFX", OptionArgument::None},   {"-playback", OptionArgument::One},
    {"-output", OptionArgument::One},        {"-debugoutput", OptionArgument::One},
    {"-headless", OptionArgument::None},     {"-profiledump", OptionArgument::Two},
    {"-sleepmargin", OptionArgument::One},   {"-multivb", OptionArgument::None},
    {"-novb", OptionArgument::None},         {"-compresstextures", OptionArgument::None},
    {"-manualvsync", OptionArgument::None},  {"-nodirectinput", OptionArgument::None},
};

// The memory manager's switch, read by it from the process's own command line
// before anything else starts (its first one names the log, up to a blank).
// It is no option of this parse: the token after it is read as any other, so
// "-memlog -noaudio" names the log "-noaudio" and turns the sound off too.
// Only where it stands is noted.
constexpr const char* MemoryLogSwitch = "-memlog";

bool IsOption(const char* token)
{
    // An option of the program all the same: "-game -memlog" names no game.
    if (std::strcmp(token, MemoryLogSwitch) == 0) return true;
    for (const Option& option : Options)
        if (std::strcmp(token, option.name) == 0) return true;
    return false;
}

// Where the option that names a file stands, for the options that name one.
void NoteFilePosition(const char* name, int32_t position)
{
    const struct {
        const char* option;
        CommandLineFile file;
    } named[] = {{"-record", CMDLINE_FILE_RECORDING},     {"-playback", CMDLINE_FILE_RECORDING},
                 {"-debugoutput", CMDLINE_FILE_DEBUG_OUTPUT}, {"-output", CMDLINE_FILE_OUTPUT},
                 {"-profiledump", CMDLINE_FILE_PROFILE},   {"-memlog", CMDLINE_FILE_MEMORY_LOG}};
    for (const auto& n : named)
        if (std::strcmp(name, n.option) == 0) CommandLineFilePosition[n.file] = position;
}

void ActOn(const char* name, const char* first, const char* second)
{
    if (std::strcmp(name, "-debug") == 0) {
        // A game path known already (data.win beside the program, or an
        // earlier -game) means the game is not being debugged from the IDE.
        if (!GamePath || !*GamePath) {
            Runner_EnableDebugMode();
            Physics_EnableAssertHandler();
        }
    } else if (std::strcmp(name, "-trace") == 0) {
        ScriptTraceEnabled = true;
    } else if (std::strcmp(name, "-ext") == 0) {
        ExternalLibraryCallsStubbed = true;
    } else if (std::strcmp(name, "-noerrors") == 0) {
        ErrorDialogsDisabled = true;
    } else if (std::strcmp(name, "-oldexec") == 0) {
        CodeExecEnabled = 0;
    } else if (std::strcmp(name, "-noaudio") == 0) {
        AudioDisabled = true;
    } else if (std::strcmp(name, "-inawindow") == 0) {
        ArchiveForceWindow = true;
    } else if (std::strcmp(name, "-game") == 0) {
        // "-game" with nothing after it, or with the next option taken for
        // its path, names no game: the start-up refuses it.
        GameOptionWithoutPath = !*first || IsOption(first);
        SetText(GamePath, first);
    } else if (std::strcmp(name, "-exit") == 0) {
        // Mend: "-exit" with nothing after it, or with the next option taken
        // for its path, named a game to return to all the same, and a game
        // that ended as it should came back as a start that names no game:
        // its message and code 1. It names no game to return to.
        if (!*first || IsOption(first)) {
            KW_FREE(ReturnGamePath);
            ReturnGamePath = nullptr;
        } else {
            SetText(ReturnGamePath, first);
        }
    } else if (std::strcmp(name, "-dir") == 0) {
        SetText(CommandLineDirectory, first);
    } else if (std::strcmp(name, "-record") == 0) {
        InputRecording = true;
        // -record and -playback share one file name: the later option's.
        SetText(InputRecordPath, first);
        SetText(InputPlaybackPath, first);
    } else if (std::strcmp(name, "-steam") == 0) {
        // Kept for the later games of the process: each header pass starts from it.
        CommandLineDisablesExternalCalls = true;
        ExternalCallsDisabled = true;
    } else if (std::strcmp(name, "-software") == 0) {
        SoftwareVertexProcessing = true;
    } else if (std::strcmp(name, "-intel") == 0) {
        ManualClearMode = true;
        BatchManualClearMode = true;
    } else if (std::strcmp(name, "-audiodebug") == 0) {
        DebugOverlayFlags |= 0x10;
    } else if (std::strcmp(name, "-networkdebug") == 0) {
        NetworkDebug = true;
    } else if (std::strcmp(name, "-vanillaGFX") == 0) {
        VanillaGraphics = true;
    } else if (std::strcmp(name, "-playback") == 0) {
        InputPlayback = true;
        SetText(InputPlaybackPath, first);
        SetText(InputRecordPath, first);
    } else if (std::strcmp(name, "-output") == 0) {
        Console_SetOutputFile(first);
    } else if (std::strcmp(name, "-debugoutput") == 0) {
        Console_SetDebugOutputFile(first);
    } else if (std::strcmp(name, "-headless") == 0) {
        HeadlessMode = true;
        Memory_SuppressOutOfMemoryBox(true);
    } else if (std::strcmp(name, "-profiledump") == 0) {
        SetText(ProfileDumpPath, first);
        ProfileDumpFrames = LeadingNumber(second);
    } else if (std::strcmp(name, "-sleepmargin") == 0) {
        SleepMargin = LeadingNumber(first);
        SleepMarginFromCommandLine = true;
    } else if (std::strcmp(name, "-multivb") == 0) {
        VertexBufferDynamic = VertexBufferDynamicAtStart = false;
        VertexBufferMethodFromCommandLine = true;
    } else if (std::strcmp(name, "-novb") == 0) {
        VertexBufferSystemMemory = VertexBufferSystemMemoryAtStart = true;
        VertexBufferMethodFromCommandLine = true;
    } else if (std::strcmp(name, "-compresstextures") == 0) {
        CompressTextures = true;
    } else if (std::strcmp(name, "-manualvsync") == 0) {
        AlternateSyncMethod = true;
    } else if (std::strcmp(name, "-nodirectinput") == 0) {
        DirectInputDisabled = true;
    }
}

}  // namespace

const char* CommandLine_Token()
{
    return tokenBuffer ? tokenBuffer : "";
}

namespace {

// Walks one token from p, handing each character of its text to emit, and
// answers where it ends. Double quotes group blanks and are dropped. A quote
// can be part of the text: backslashes before a quote are halved, and an odd
// one left over makes the quote literal (2n backslashes and a quote: n
// backslashes and a grouping quote; 2n + 1: n backslashes and a '"').
// Backslashes elsewhere are plain characters, so paths keep theirs.
template <typename Emit>
const unsigned char* ScanToken(const unsigned char* p, Emit emit)
{
    bool quoted = false;
    while (*p != 0 && (quoted || *p >= '!')) {
        if (*p == '\\') {
            size_t backslashes = 0;
            while (p[backslashes] == '\\') ++backslashes;
            const bool beforeQuote = p[backslashes] == '"';
            for (size_t i = 0; i < (beforeQuote ? backslashes / 2 : backslashes); ++i) emit('\\');
            p += backslashes;
            if (beforeQuote && backslashes % 2 == 1) {
                emit('"');
                ++p;
            }
        } else if (*p == '"') {
            quoted = !quoted;
            ++p;
        } else {
            emit(char(*p++));
        }
    }
    return p;
}

}  // namespace

const char* CommandLine_NextToken(const char* position, const char* /*text*/)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(position);
    while (*p != 0 && *p < '!') ++p;
    // Measure first: the buffer is sized to the whole token.
    size_t length = 0;
    const unsigned char* end = ScanToken(p, [&](char) { ++length; });
    if (length + 1 > tokenCapacity) {
        size_t capacity = length + 1 < 4096 ? 4096 : length + 1;
        auto* grown = static_cast<char*>(MemoryManager_AllocBlock(capacity, __FILE__, __LINE__, false));
        KW_FREE(tokenBuffer);
        tokenBuffer = grown;
        tokenCapacity = capacity;
    }
    size_t used = 0;
    ScanToken(p, [&](char c) { tokenBuffer[used++] = c; });
    tokenBuffer[used] = '\0';
    AddParameter(tokenBuffer, used);
    return reinterpret_cast<const char*>(end);
}

int Runner_ParseCommandLine(const char* text)
{
    DebugMode = false;
    DebugOverlayFlags = 0;
    ExternalLibraryCallsStubbed = false;
    InputRecording = false;
    InputPlayback = false;
    GameOptionWithoutPath = false;
    CodeExecEnabled = 1;
    AudioDisabled = false;
    ArchiveForceWindow = false;
    if (!text) return 0;
    ClearParameters();

    const char* position = text;
    bool memoryLogNoted = false;
    while (*position != '\0') {
        position = CommandLine_NextToken(position, text);
        const char* token = CommandLine_Token();

        if (std::strncmp(token, "rorazadi:", 9) == 0) {
            StoreLaunchArguments(token);
            continue;
        }
        const Option* option = nullptr;
        for (const Option& candidate : Options)
            if (std::strcmp(token, candidate.name) == 0) {
                option = &candidate;
                break;
            }
        // A token that is no option is a parameter and nothing more (the game
        // may read its own options from the list).
        if (!option) {
            // The memory log is the first switch's, so it stands where that one does.
            if (!memoryLogNoted && std::strcmp(token, MemoryLogSwitch) == 0) {
                NoteFilePosition(token, int32_t(CommandLine_ParameterCount() - 1));
                memoryLogNoted = true;
            }
            continue;
        }
        NoteFilePosition(option->name, int32_t(CommandLine_ParameterCount() - 1));

        // The argument reads reuse the token buffer: arguments are copied.
        char* arguments[2] = {nullptr, nullptr};
        int wanted = option->argument == OptionArgument::None ? 0 : option->argument == OptionArgument::One ? 1 : 2;
        for (int i = 0; i < wanted; ++i) {
            // Nothing left on the line: the argument is empty.
            position = CommandLine_NextToken(position, text);
            const char* argument = CommandLine_Token();
            arguments[i] = CopyText(argument, std::strlen(argument));
        }
        ActOn(option->name, arguments[0] ? arguments[0] : "", arguments[1] ? arguments[1] : "");
        KW_FREE(arguments[0]);
        KW_FREE(arguments[1]);
    }
    return 0;
}

int CommandLine_ParameterCount()
{
    return parameterCount;
}

const char* CommandLine_ParameterAt(int index)
{
    return index >= 0 && index < parameterCount ? parameters[index] : nullptr;
}

void CommandLine_FreeAll()
{
    ClearParameters();
    KW_FREE(parameters);
    parameters = nullptr;
    parameterCapacity = 0;
    KW_FREE(tokenBuffer);
    tokenBuffer = nullptr;
    tokenCapacity = 0;
    for (char** text : {&CommandLineDirectory, &InputRecordPath, &InputPlaybackPath, &ProfileDumpPath,
                        &LaunchArguments, &ReturnGamePath}) {
        KW_FREE(*text);
        *text = nullptr;
    }
}

namespace {

// Writes one argument as the parser reads it back: quoted when asked to or
// when it is empty or holds blanks, its quotes and the backslashes before
// them escaped. Needs at most 2 * length + 2 bytes.
size_t AppendArgument(char* line, const char* argument, bool quote)
{
    size_t used = 0;
    quote = quote || *argument == '\0';
    for (const char* p = argument; *p && !quote; ++p) quote = static_cast<unsigned char>(*p) < '!';
    if (quote) line[used++] = '"';
    for (const char* p = argument; *p;) {
        size_t backslashes = 0;
        while (p[backslashes] == '\\') ++backslashes;
        // Backslashes before a quote (the argument's own, or the closing
        // one) are doubled; elsewhere they stand as they are.
        const bool beforeQuote = p[backslashes] == '"' || (quote && p[backslashes] == '\0');
        for (size_t k = 0; k < (beforeQuote ? 2 * backslashes : backslashes); ++k) line[used++] = '\\';
        p += backslashes;
        if (*p == '"') {
            line[used++] = '\\';
            line[used++] = '"';
            ++p;
        } else if (*p) {
            line[used++] = *p++;
        }
    }
    if (quote) line[used++] = '"';
    return used;
}

}  // namespace

char* CommandLine_Join(int argc, const char* const* argv)
{
    // Each character takes at most two, plus the quotes and a blank.
    size_t size = 1;
    for (int i = 0; i < argc; ++i) size += 2 * std::strlen(argv[i] ? argv[i] : "") + 3;
    auto* line = static_cast<char*>(MemoryManager_AllocBlock(size, __FILE__, __LINE__, false));
    size_t used = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line[used++] = ' ';
        used += AppendArgument(line + used, argv[i] ? argv[i] : "", false);
    }
    line[used] = '\0';
    return line;
}

char* CommandLine_OptionsLine(int count, const char* const* pairs)
{
    size_t size = 1;
    for (int i = 0; i < 2 * count; ++i) size += 2 * std::strlen(pairs[i] ? pairs[i] : "") + 3;
    auto* line = static_cast<char*>(MemoryManager_AllocBlock(size, __FILE__, __LINE__, false));
    size_t used = 0;
    for (int i = 0; i < 2 * count; ++i) {
        if (i > 0) line[used++] = ' ';
        used += AppendArgument(line + used, pairs[i] ? pairs[i] : "", i % 2 == 1);
    }
    line[used] = '\0';
    return line;
}
