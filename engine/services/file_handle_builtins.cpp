#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/services/async_requests.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/services/text_file.h"

namespace {

constexpr int32_t HandleCount = 32;  // entry 0 is the legacy file (text) or unused (binary)
// A handle's file is found, read and written back at its close through the
// whole-file functions: a path they cannot take is refused when it is opened
// rather than lost when it is closed.
constexpr int32_t PathSize = FILE_PATH_CAPACITY;

enum TextState : int32_t { TEXT_FREE = 0, TEXT_READ = 1, TEXT_WRITE = 2 };

struct TextEntry {
    char* name;
    TextFileHandle* handle;
    int32_t state;
};

struct BinaryEntry {
    char* path;
    int32_t mode;
    TextFileHandle* handle;
    bool used;
};

TextEntry TextFiles[HandleCount];
BinaryEntry BinaryFiles[HandleCount];
// The legacy file: a C stream on the name as the script gave it.
FILE* LegacyStream = nullptr;

void SetText(RValue& result, const char* text)
{
    Value_Clear(&result);
    Value_SetString(&result, text ? text : "");
}

void FreeName(char*& name)
{
    if (name) KW_FREE(name);
    name = nullptr;
}

int32_t FreeTextEntry()
{
    for (int32_t i = 1; i < HandleCount; ++i)
        if (TextFiles[i].state == TEXT_FREE) {
            FreeName(TextFiles[i].name);
            return i;
        }
    Error_ReportRuntime("Cannot open another file (maximum exceeded).", false);
    return -1;
}

int32_t FreeBinaryEntry()
{
    for (int32_t i = 1; i < HandleCount; ++i)
        if (!BinaryFiles[i].used) {
            FreeName(BinaryFiles[i].path);
            return i;
        }
    Error_ReportRuntime("Cannot open another file (maximum exceeded).", false);
    return -1;
}

// A read handle over a copy of the bytes, never saved.
TextFileHandle* HandleFromText(const char* text)
{
    const auto length = int32_t(std::strlen(text));
    auto* handle = static_cast<TextFileHandle*>(KW_ALLOC(sizeof(TextFileHandle)));
    handle->buffer = new Buffer_Standard(length, BUFFER_GROW, 1);
    if (length) std::memcpy(handle->buffer->data, text, size_t(length));
    handle->isText = true;
    handle->fileName = nullptr;
    handle->writeBack = false;
    return handle;
}

// What a read-side open hands the file layer: the save-area path when the
// file is there (so it wins over the program directory), else the name
// itself (found in the program directory). "" when it is nowhere.
std::string ReadName(const char* name)
{
    char path[PathSize];
    path[0] = 0;
    if (File_ExistsInSaveArea(name)) Path_MapToSaveArea(path, PathSize, name);
    else if (File_ExistsInProgramDir(name)) return name;
    return path;
}

TextEntry* TextEntryIn(int32_t handle, int32_t state)
{
    if (handle < 1 || handle >= HandleCount || TextFiles[handle].state != state) return nullptr;
    return &TextFiles[handle];
}

TextEntry* ReadEntry(RValue* args)
{
    TextEntry* e = TextEntryIn(VTGI32(args, 0), TEXT_READ);
    if (!e) Error_ReportRuntime("File is not opened for reading.", false);
    return e;
}

TextEntry* WriteEntry(RValue* args)
{
    TextEntry* e = TextEntryIn(VTGI32(args, 0), TEXT_WRITE);
    if (!e) Error_ReportRuntime("File not opened for writing.", false);
    return e;
}

// ---- Text handles -------------------------------------------------------------------

void F_TextOpenFromString(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1.0);
    const int32_t slot = FreeTextEntry();
    if (slot < 0) return;
    if (Value_Kind(&args[0]) != VALUE_STRING) {
        RunnerConsole->Print("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const char* text = VTGS(args, 0);
    TextEntry& e = TextFiles[slot];
    e.handle = HandleFromText(text ? text : "");
    e.name = KW_COPY_TEXT("FileFromString");
    e.state = TEXT_READ;
    result = Value_Real(slot);
}

void F_TextOpenRead(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1.0);
    const int32_t slot = FreeTextEntry();
    if (slot < 0) return;
    const char* name = VTGS(args, 0);
    const std::string path = name ? ReadName(name) : std::string();
    if (path.empty()) {
        RunnerConsole->Print("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return;
    }
    TextFileHandle* handle = TextFile_Open(path.c_str(), "rt");
    if (!handle) {
        RunnerConsole->Print("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    TextEntry& e = TextFiles[slot];
    e.name = KW_COPY_TEXT(path.c_str());
    e.handle = handle;
    e.state = TEXT_READ;
    result = Value_Real(slot);
}

void OpenTextForWriting(RValue& result, RValue* args, bool append)
{
    result = Value_Real(-1.0);
    const int32_t slot = FreeTextEntry();
    if (slot < 0) return;
    const char* name = VTGS(args, 0);
    char path[PathSize];
    Path_MapToSaveArea(path, PathSize, name ? name : "");
    if (!name || !path[0]) {
        RunnerConsole->Print("ERROR!!! :: Failed to open file: %s\n", path);
        return;
    }
    File_CreatePathFolders(path);
    if (append && !File_ExistsInSaveArea(name) && File_ExistsInProgramDir(name)) {
        uint32_t size = 0;
        if (char* bytes = File_ReadFromProgramDir(name, &size)) {
            File_WriteWholeAt(path, bytes, size);
            KW_FREE(bytes);
        }
    }
    TextFileHandle* handle = TextFile_Open(path, append ? "a+" : "w");
    if (!handle) {
        RunnerConsole->Print("ERROR!!! :: Failed to open file: %s\n", path);
        return;
    }
    TextEntry& e = TextFiles[slot];
    e.name = KW_COPY_TEXT(path);
    e.handle = handle;
    e.state = TEXT_WRITE;
    result = Value_Real(slot);
}

void F_TextOpenWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) { OpenTextForWriting(result, args, false); }
void F_TextOpenAppend(RValue& result, CInstance*, CInstance*, int, RValue* args) { OpenTextForWriting(result, args, true); }

void F_TextClose(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const int32_t handle = VTGI32(args, 0);
    if (handle < 1 || handle >= HandleCount) {
        Error_ReportRuntime("Trying to close text file that has not been opened.", false);
        return;
    }
    TextEntry& e = TextFiles[handle];
    if (e.state == TEXT_FREE) return;
    FreeName(e.name);
    TextFile_Close(e.handle);
    e.handle = nullptr;
    e.state = TEXT_FREE;
}

void F_TextReadString(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    TextEntry* e = ReadEntry(args);
    if (!e) return;
    std::string line;
    while (!TextFile_AtEnd(e->handle)) {
        const int32_t c = TextFile_ReadByte(e->handle);
        if (c == '\r' || c == '\n') {
            TextFile_Seek(e->handle, -1, 1);
            break;
        }
        if (c != 255) line += char(c);
    }
    SetText(result, line.c_str());
}

void F_TextReadLn(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    TextEntry* e = ReadEntry(args);
    if (!e) return;
    std::string line;
    while (!TextFile_AtEnd(e->handle)) {
        const int32_t c = TextFile_ReadByte(e->handle);
        line += char(c);
        if (c == '\n') break;
    }
    SetText(result, line.c_str());
}

void F_TextReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    TextEntry* e = ReadEntry(args);
    if (!e) return;
    double value = 0.0;
    if (TextFile_ReadReal(e->handle, &value) == 0) value = 0.0;
    result = Value_Real(value);
}

void F_TextEof(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (TextEntry* e = ReadEntry(args)) result = Value_Real(TextFile_AtEnd(e->handle) ? 1.0 : 0.0);
}

void F_TextEoln(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (TextEntry* e = ReadEntry(args)) result = Value_Real(TextFile_AtLineEnd(e->handle) ? 1.0 : 0.0);
}

void F_TextWriteString(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    TextEntry* e = WriteEntry(args);
    if (!e) return;
    TextFile_WriteText(e->handle, VTGS(args, 1));
}

void F_TextWriteReal(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    TextEntry* e = WriteEntry(args);
    if (!e) return;
    char text[1024];
    std::snprintf(text, sizeof text, "%g ", VTGR(args, 1));
    TextFile_WriteText(e->handle, text);
}

void F_TextWriteLn(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (TextEntry* e = WriteEntry(args)) TextFile_WriteText(e->handle, "\n");
}

// ---- Binary handles -----------------------------------------------------------------

const char* BinaryModeText(int32_t mode)
{
    switch (mode) {
    case 0: return "rb";
    case 1: return "wb";
    default: return "rw";  // 2, and any other number, read and write
    }
}

void F_BinOpen(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1.0);
    const int32_t slot = FreeBinaryEntry();
    if (slot < 0) return;
    const char* name = VTGS(args, 0);
    const int32_t mode = VTGI32(args, 1);
    std::string path = name ? ReadName(name) : std::string();
    if (name && path.empty()) {
        char mapped[PathSize];
        Path_MapToSaveArea(mapped, PathSize, name);
        path = mapped;
    }
    TextFileHandle* handle = nullptr;
    if (!path.empty()) {
        if (mode != 0) {
            char mapped[PathSize];
            Path_MapToSaveArea(mapped, PathSize, path.c_str());
            File_CreatePathFolders(mapped);
        }
        handle = TextFile_Open(path.c_str(), BinaryModeText(mode));
    }
    if (!handle) {
        RunnerConsole->Print("Error opening binary file %s\n", name ? name : "");
        return;
    }
    BinaryEntry& e = BinaryFiles[slot];
    e.path = KW_COPY_TEXT(path.c_str());
    e.mode = mode;
    e.handle = handle;
    e.used = true;
    result = Value_Real(slot);
}

BinaryEntry* BinaryEntryOf(RValue* args, const char* message)
{
    const int32_t handle = VTGI32(args, 0);
    if (handle < 1 || handle >= HandleCount || !BinaryFiles[handle].used) {
        Error_ReportRuntime(message, false);
        return nullptr;
    }
    return &BinaryFiles[handle];
}

void F_BinRewrite(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    BinaryEntry* e = BinaryEntryOf(args, "Trying to rewrite unopened file.");
    if (!e) return;
    TextFile_Close(e->handle);
    e->handle = TextFile_Open(e->path, "wb+");
    e->mode = 1;
}

void CloseBinary(BinaryEntry& e)
{
    TextFile_Close(e.handle);
    e.handle = nullptr;
    FreeName(e.path);
    e.used = false;
}

void F_BinClose(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (BinaryEntry* e = BinaryEntryOf(args, "Trying to close unopened file.")) CloseBinary(*e);
}

void F_BinPosition(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (BinaryEntry* e = BinaryEntryOf(args, "File is not opened.")) result = Value_Real(TextFile_Tell(e->handle));
}

void F_BinSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (BinaryEntry* e = BinaryEntryOf(args, "File is not opened.")) result = Value_Real(e->handle->buffer->usedSize);
}

void F_BinSeek(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (BinaryEntry* e = BinaryEntryOf(args, "File is not opened.")) TextFile_Seek(e->handle, VTGI32(args, 1), 0);
}

void F_BinReadByte(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    BinaryEntry* e = BinaryEntryOf(args, "File is not opened.");
    if (!e) return;
    uint8_t byte = 0;
    Buffer* b = e->handle->buffer;
    const bool readable = e->mode != 1 && b->position >= 0 && b->position < b->usedSize;
    if (!readable || TextFile_Read(&byte, 1, 1, e->handle) != 1) {
        Error_ReportRuntime("Error reading byte.", false);
        result = Value_Real(0.0);
        return;
    }
    result = Value_Real(byte);
}

void F_BinWriteByte(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    BinaryEntry* e = BinaryEntryOf(args, "File is not opened.");
    if (!e || e->mode == 0) return;
    const auto byte = uint8_t(VTGI32(args, 1) & 0xFF);
    TextFile_Write(&byte, 1, 1, e->handle);
}

// ---- The legacy file ----------------------------------------------------------------

enum LegacyState : int32_t { LEGACY_CLOSED = 0, LEGACY_READ = 1, LEGACY_WRITE = 2 };
int32_t LegacyMode = LEGACY_CLOSED;

void CloseLegacy()
{
    if (LegacyStream) std::fclose(LegacyStream);
    LegacyStream = nullptr;
    LegacyMode = LEGACY_CLOSED;
    FreeName(TextFiles[0].name);
}

void F_OpenRead(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    CloseLegacy();
    struct stat st;
    if (!name || stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return;
    LegacyStream = File_OpenUtf8(name, "r");
    if (!LegacyStream) return;
    LegacyMode = LEGACY_READ;
    TextFiles[0].name = KW_COPY_TEXT(name);
}

void OpenLegacyForWriting(RValue* args, const char* mode, const char* failure)
{
    const char* name = VTGS(args, 0);
    if (!name) {
        Error_ReportRuntime(failure, false);
        return;
    }
    CloseLegacy();
    // Opened as the name is given, it may name a file of the save area.
    if (File_WriteHeldBack(name)) return;
    LegacyStream = File_OpenUtf8(name, mode);
    if (!LegacyStream) return;
    LegacyMode = LEGACY_WRITE;
    TextFiles[0].name = KW_COPY_TEXT(name);
}

void F_OpenWrite(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    OpenLegacyForWriting(args, "w+", "Error opening file for writing.");
}

void F_OpenAppend(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    OpenLegacyForWriting(args, "a+", "Error opening file for appending.");
}

void F_Close(RValue&, CInstance*, CInstance*, int, RValue*) { CloseLegacy(); }

bool LegacyReadable(const char* message = "File not opened for reading.")
{
    if (LegacyMode == LEGACY_READ && LegacyStream) return true;
    Error_ReportRuntime(message, false);
    return false;
}

bool LegacyWritable()
{
    if (LegacyMode == LEGACY_WRITE && LegacyStream) return true;
    Error_ReportRuntime("File not opened for writing.", false);
    return false;
}

// Reads up to a line end; keepLineFeed stores the LF (readln), otherwise a CR
// or LF ends the line and is consumed. At most 1024 characters are kept.
// The stream is read as a text stream of the original platform: a CR LF pair
// reads as one LF (a CR alone stays), as the file's writes put CR LF there.
int LegacyGetc()
{
    const int c = std::fgetc(LegacyStream);
    if (c != '\r') return c;
    const int next = std::fgetc(LegacyStream);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, LegacyStream);
    return c;
}

std::string LegacyReadLine(bool keepLineFeed)
{
    std::string line;
    for (;;) {
        const int c = LegacyGetc();
        if (c == EOF) break;
        if (!keepLineFeed && (c == '\n' || c == '\r')) break;
        if (line.size() < 1024) line += char(c);
        if (keepLineFeed && c == '\n') break;
    }
    return line;
}

void F_ReadString(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (LegacyReadable()) SetText(result, LegacyReadLine(false).c_str());
}

void F_ReadLn(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (LegacyReadable()) SetText(result, LegacyReadLine(true).c_str());
}

void F_ReadReal(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (!LegacyReadable()) return;
    double value = 0.0;
    if (std::fscanf(LegacyStream, "%lf", &value) != 1) value = 0.0;
    result = Value_Real(value);
}

void F_Eof(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (!LegacyReadable("File is not opened for reading.")) return;
    const int c = std::fgetc(LegacyStream);
    if (c != EOF) std::ungetc(c, LegacyStream);
    result = Value_Real(c == EOF ? 1.0 : 0.0);
}

// The stream is a text stream on the original platform: a line feed reaches
// the disk as CR LF.
void LegacyWrite(const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') std::fputc('\r', LegacyStream);
        std::fputc(*p, LegacyStream);
    }
}

void F_WriteString(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = VTGS(args, 0);
    if (LegacyWritable() && text) LegacyWrite(text);
}

void F_WriteReal(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const double value = VTGR(args, 0);
    if (!LegacyWritable()) return;
    char text[512];
    std::snprintf(text, sizeof text, "%10.4f", value);
    LegacyWrite(text);
}

void F_WriteLn(RValue&, CInstance*, CInstance*, int, RValue*)
{
    if (LegacyWritable()) LegacyWrite("\n");
}

const BuiltinRow kRows[] = {
    {"file_bin_open", F_BinOpen, 2, 0},
    {"file_bin_rewrite", F_BinRewrite, 1, 0},
    {"file_bin_close", F_BinClose, 1, 0},
    {"file_bin_position", F_BinPosition, 1, 0},
    {"file_bin_size", F_BinSize, 1, 0},
    {"file_bin_seek", F_BinSeek, 2, 0},
    {"file_bin_read_byte", F_BinReadByte, 1, 0},
    {"file_bin_write_byte", F_BinWriteByte, 2, 0},
    {"file_text_open_from_string", F_TextOpenFromString, 1, 0},
    {"file_text_open_read", F_TextOpenRead, 1, 0},
    {"file_text_open_write", F_TextOpenWrite, 1, 0},
    {"file_text_open_append", F_TextOpenAppend, 1, 0},
    {"file_text_close", F_TextClose, 1, 0},
    {"file_text_read_string", F_TextReadString, 1, 0},
    {"file_text_read_real", F_TextReadReal, 1, 0},
    {"file_text_readln", F_TextReadLn, 1, 0},
    {"file_text_eof", F_TextEof, 1, 0},
    {"file_text_eoln", F_TextEoln, 1, 0},
    {"file_text_write_string", F_TextWriteString, 2, 0},
    {"file_text_write_real", F_TextWriteReal, 2, 0},
    {"file_text_writeln", F_TextWriteLn, 1, 0},
    {"file_open_read", F_OpenRead, 1, 0},
    {"file_open_write", F_OpenWrite, 1, 0},
    {"file_open_append", F_OpenAppend, 1, 0},
    {"file_close", F_Close, 0, 0},
    {"file_read_string", F_ReadString, 0, 0},
    {"file_read_real", F_ReadReal, 0, 0},
    {"file_readln", F_ReadLn, 0, 0},
    {"file_eof", F_Eof, 0, 0},
    {"file_write_string", F_WriteString, 1, 0},
    {"file_write_real", F_WriteReal, 1, 0},
    {"file_writeln", F_WriteLn, 0, 0},
};

}  // namespace

void FileHandles_Reset()
{
    for (int32_t i = 0; i < HandleCount; ++i) {
        TextFiles[i] = TextEntry{};
        BinaryFiles[i] = BinaryEntry{};
    }
    LegacyStream = nullptr;
    LegacyMode = LEGACY_CLOSED;
}

void File_CloseAll()
{
    for (int32_t i = 1; i < HandleCount; ++i)
        if (BinaryFiles[i].used) CloseBinary(BinaryFiles[i]);
    // Mend: only the binary handles were to be closed here, and the next
    // game's registration of the group clears both tables (FileHandles_Reset),
    // so no later game can use what stays open: the text written to a text
    // handle the game never closed was lost, and the forgotten legacy stream
    // wrote what it still buffered only as the process ended, over what a
    // later game had written to that file since. Both are closed now, while
    // this game's save area (where its text handles' files are) is in force.
    for (int32_t i = 1; i < HandleCount; ++i) {
        TextEntry& e = TextFiles[i];
        if (e.state == TEXT_FREE) continue;
        TextFile_Close(e.handle);
        e = TextEntry{e.name, nullptr, TEXT_FREE};
        FreeName(e.name);
    }
    CloseLegacy();
    TextFile_CloseAll();
    AsyncRequest_ForgetAll();
}

BuiltinRowSet FileHandleBuiltins_Rows() { return BuiltinRows_Of(kRows); }
