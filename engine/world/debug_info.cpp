#include "engine/world/debug_info.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/world/whole_file.h"

namespace {

struct DebugInfoFile {
    std::vector<uint8_t> bytes;
    std::vector<std::vector<DebugLinePair>> lines;  // DBGI, per code index
    std::vector<const char*> sources;               // SCPT, per code index (null: none)
    std::vector<const char*> instances;             // INST, per placed-instance position
    bool present = false;
};

DebugInfoFile Info;

// Every read of the file goes through here or TextAt: a damaged file is read
// as far as it holds, never past its end.
bool ReadWord(const std::vector<uint8_t>& bytes, uint64_t at, uint32_t* out)
{
    if (at + 4 > bytes.size()) return false;
    std::memcpy(out, bytes.data() + at, 4);
    return true;
}

// A zero-terminated text starting at offset, or null when it runs off the file.
const char* TextAt(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    if (offset >= bytes.size()) return nullptr;
    const void* end = std::memchr(bytes.data() + offset, 0, bytes.size() - offset);
    return end ? reinterpret_cast<const char*>(bytes.data() + offset) : nullptr;
}

// A list chunk: a count, then that many words, as far as they fit the chunk.
std::vector<uint32_t> ListOf(const std::vector<uint8_t>& bytes, uint32_t start, uint32_t size)
{
    std::vector<uint32_t> list;
    uint32_t count = 0;
    if (size < 4 || !ReadWord(bytes, start, &count)) return list;
    const uint32_t fits = (size - 4) / 4;
    if (count > fits) count = fits;
    list.resize(count);
    for (uint32_t i = 0; i < count; ++i) ReadWord(bytes, start + 4ull + 4ull * i, &list[i]);
    return list;
}

// SCPT and INST entries point at a word that holds the text's offset.
std::vector<const char*> TextsOf(const std::vector<uint8_t>& bytes, const std::vector<uint32_t>& list)
{
    std::vector<const char*> texts(list.size(), nullptr);
    for (size_t i = 0; i < list.size(); ++i) {
        uint32_t offset = 0;
        if (list[i] != 0 && ReadWord(bytes, list[i], &offset)) texts[i] = TextAt(bytes, offset);
    }
    return texts;
}

std::vector<std::vector<DebugLinePair>> LinesOf(const std::vector<uint8_t>& bytes, const std::vector<uint32_t>& list)
{
    std::vector<std::vector<DebugLinePair>> lines(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        uint32_t words = 0;
        if (list[i] == 0 || !ReadWord(bytes, list[i], &words)) continue;
        const uint64_t first = uint64_t(list[i]) + 4;
        if (first + uint64_t(words) * 4 > bytes.size()) continue;  // a table that runs off the file is absent
        lines[i].resize(words / 2);
        for (uint32_t p = 0; p < words / 2; ++p) {
            ReadWord(bytes, first + 8ull * p, &lines[i][p].bytecodeOffset);
            ReadWord(bytes, first + 8ull * p + 4, &lines[i][p].sourcePosition);
        }
    }
    return lines;
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The byte offset of character n of a UTF-8 text (its length when shorter),
// and the number of characters.
size_t ByteOfCharacter(const char* text, size_t length, int64_t n)
{
    size_t at = 0;
    for (int64_t c = 0; c < n && at < length; ++c) {
        ++at;
        while (at < length && IsContinuation(uint8_t(text[at]))) ++at;
    }
    return at;
}

int64_t CharacterCount(const char* text, size_t length)
{
    int64_t count = 0;
    for (size_t i = 0; i < length; ++i)
        if (!IsContinuation(uint8_t(text[i]))) ++count;
    return count;
}

}  // namespace

namespace {

// Walks the kept file: a file whose length is not its FORM length + 8 is
// kept, but nothing is read from it.
void WalkDebugInfo()
{
    const std::vector<uint8_t>& bytes = Info.bytes;
    const uint64_t length = bytes.size();
    uint32_t formLength = 0;
    if (!ReadWord(bytes, 4, &formLength) || uint64_t(formLength) + 8 != length) return;
    uint64_t at = 8;
    while (at + 8 <= length) {
        char tag[5] = {};
        std::memcpy(tag, bytes.data() + at, 4);
        uint32_t size = 0;
        ReadWord(bytes, at + 4, &size);
        if (at + 8 + size > length) break;  // a chunk that runs off the file ends the walk
        TraceConsole->Print("Process Chunk: %s   %d\n", tag, int32_t(size));
        const uint32_t start = uint32_t(at + 8);
        if (size > 0) {
            if (std::memcmp(tag, "DBGI", 4) == 0)
                Info.lines = LinesOf(bytes, ListOf(bytes, start, size));
            else if (std::memcmp(tag, "SCPT", 4) == 0)
                Info.sources = TextsOf(bytes, ListOf(bytes, start, size));
            else if (std::memcmp(tag, "INST", 4) == 0)
                Info.instances = TextsOf(bytes, ListOf(bytes, start, size));
        }
        at += 8ull + size;
    }
}

}  // namespace

bool Archive_ReadDebugInfo(const uint8_t* data, uint32_t length)
{
    DebugInfo_Free();
    Info.bytes.assign(data, data + length);
    Info.present = true;
    WalkDebugInfo();
    return true;
}

bool DebugInfo_LoadFile(const char* path)
{
    if (!path) return false;
    // The file is read whole only when its length is its FORM length + 8:
    // from any other file nothing is read, so its bytes are not needed and a
    // huge file that is no debug information costs nothing. A file whose
    // length a 32-bit length cannot hold is such a file: read by the low 32
    // bits of its length, as a 32-bit reader would, its start would be taken
    // for the whole file.
    WholeFileReader reader;
    reader.checkStart = [](const uint8_t* first, size_t got, uint64_t length, void*) {
        uint32_t formLength = 0;
        if (got == 8) std::memcpy(&formLength, first + 4, 4);
        return got == 8 && length <= UINT32_MAX && uint64_t(formLength) + 8 == length;
    };
    reader.buffer = [](uint64_t length, void*) {
        DebugInfo_Free();
        Info.bytes.assign(size_t(length), 0);
        return Info.bytes.data();
    };
    // A file that gives fewer bytes than its length reads on as zeros.
    reader.zeroFillShortRead = true;
    const WholeFileFault fault = WholeFile_Read(path, reader);
    if (fault == WholeFileFault::Missing || fault == WholeFileFault::Unreadable || fault == WholeFileFault::NotAFile)
        return false;
    if (fault != WholeFileFault::None) DebugInfo_Free();  // kept, but nothing read from it
    Info.present = true;
    if (fault == WholeFileFault::None) WalkDebugInfo();
    return true;
}

void DebugInfo_Free() { Info = DebugInfoFile(); }

bool DebugInfo_Present() { return Info.present; }

bool DebugInfo_CodeLines(int32_t codeIndex, DebugLineTable* out)
{
    if (codeIndex < 0 || size_t(codeIndex) >= Info.lines.size() || Info.lines[size_t(codeIndex)].empty()) return false;
    out->pairs = Info.lines[size_t(codeIndex)].data();
    out->count = uint32_t(Info.lines[size_t(codeIndex)].size());
    return true;
}

const char* DebugInfo_CodeSource(int32_t codeIndex)
{
    return codeIndex >= 0 && size_t(codeIndex) < Info.sources.size() ? Info.sources[size_t(codeIndex)] : nullptr;
}

const char* DebugInfo_InstanceSource(int32_t position)
{
    return position >= 0 && size_t(position) < Info.instances.size() ? Info.instances[size_t(position)] : nullptr;
}

int32_t DebugInfo_InstanceCount() { return int32_t(Info.instances.size()); }

const DebugLinePair* DebugInfo_FindEntry(const DebugLineTable* table, uint32_t offset)
{
    if (!table || !table->pairs) return nullptr;
    const DebugLinePair* found = nullptr;
    for (uint32_t i = 0; i < table->count && table->pairs[i].bytecodeOffset <= offset; ++i) found = &table->pairs[i];
    return found;
}

const char* DebugInfo_GetSourceLine(const DebugLinePair* pair, const char* source)
{
    static char line[1024];
    if (!pair || !source) return "<unknown source line>";
    const size_t length = std::strlen(source);
    int64_t last = CharacterCount(source, length) - 1;
    int64_t position = int64_t(pair->sourcePosition);
    if (position > last) position = last;
    const size_t end = ByteOfCharacter(source, length, position < 0 ? 0 : position);
    size_t begin = 0;
    for (size_t i = 0; i < end; ++i)
        if (source[i] == '\n') begin = i + 1;
    size_t stop = begin;
    while (stop < length && source[stop] != '\n') ++stop;
    size_t n = stop - begin;
    if (n > sizeof line - 1) {
        n = sizeof line - 1;
        while (n > 0 && IsContinuation(uint8_t(source[begin + n]))) --n;  // never split a character
    }
    std::memcpy(line, source + begin, n);
    line[n] = 0;
    return line;
}

int32_t DebugInfo_GetLineNumber(const DebugLinePair* pair, const char* source, char** name)
{
    if (!pair || !source) return -1;
    const size_t length = std::strlen(source);
    int64_t position = int64_t(pair->sourcePosition);
    const int64_t characters = CharacterCount(source, length);
    if (position >= characters) position = characters - 1;
    if (position < 0) return -1;
    // Continuation bytes are never line feeds, so walking back byte by byte
    // meets the same line feeds as walking back character by character.
    int32_t feeds = 0;
    for (int64_t i = int64_t(ByteOfCharacter(source, length, position)); i >= 0; --i) {
        if (source[i] != '\n') continue;
        if (std::strncmp(source + i + 1, "#line ", 6) != 0) {
            ++feeds;
            continue;
        }
        const char* p = source + i + 7;
        const char* nameEnd = p;
        while (*nameEnd && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\r' && *nameEnd != '\n') ++nameEnd;
        const char* number = nameEnd;
        while (*number == ' ' || *number == '\t') ++number;
        if (name) {
            *name = static_cast<char*>(KW_ALLOC(size_t(nameEnd - p) + 1));
            std::memcpy(*name, p, size_t(nameEnd - p));
            (*name)[nameEnd - p] = 0;
        }
        return int32_t(std::strtol(number, nullptr, 10)) + feeds - 1;
    }
    return feeds + 1;
}
