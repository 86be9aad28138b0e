#include "engine/services/high_score.h"

#include <cstring>
#include <string>

#include "engine/base/memory_manager.h"
#include "engine/services/file_io.h"

namespace {

struct HighScoreEntry {
    char* name;  // owned; null after loading an entry without a name
    int32_t score;
};

struct HighScoreTable {
    HighScoreEntry entries[HIGHSCORE_ENTRIES];
    bool modified;
};

HighScoreTable table;
std::string defaultName = "<nobody>";

constexpr uint32_t HISC_TAG = 0x43534948u;
constexpr uint32_t LONGEST_NAME = 256;
constexpr uint8_t PADDING = 0xF0;
constexpr int32_t PATH_CAPACITY = 1024;

// Places are 1 to 10. A script may ask highscore_value or highscore_name for
// any other: the table has no entry there, and reading one would read before
// or past its ten (memory of something else, a name pointer that is none).
// Such a place answers the score 0 and no name, and nothing is stored there.
bool InRange(int32_t place) { return place >= 1 && place <= HIGHSCORE_ENTRIES; }

void ReplaceName(HighScoreEntry& e, char* name)
{
    if (e.name) KW_FREE(e.name);
    e.name = name;
}

void PutWord(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t GetWord(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::string SaveAreaPath()
{
    char path[PATH_CAPACITY];
    Path_MapToSaveArea(path, PATH_CAPACITY, "hiscore.dat");
    return path;
}

}  // namespace

void HighScore_Set(int32_t place, const char* name, int32_t score)
{
    if (!InRange(place)) return;
    HighScoreEntry& e = table.entries[place - 1];
    ReplaceName(e, KW_COPY_TEXT(name ? name : ""));
    e.score = score;
}

int32_t HighScore_GetValue(int32_t place) { return InRange(place) ? table.entries[place - 1].score : 0; }

const char* HighScore_GetName(int32_t place) { return InRange(place) ? table.entries[place - 1].name : nullptr; }

void HighScore_Clear()
{
    for (int32_t i = 1; i <= HIGHSCORE_ENTRIES; ++i) HighScore_Set(i, defaultName.c_str(), 0);
}

void HighScore_Init()
{
    HighScore_Clear();
    table.modified = false;
}

void HighScore_Add(const char* name, int32_t score)
{
    int32_t at = 0;
    while (at < HIGHSCORE_ENTRIES && table.entries[at].score >= score) ++at;
    if (at == HIGHSCORE_ENTRIES) return;
    if (table.entries[HIGHSCORE_ENTRIES - 1].name) KW_FREE(table.entries[HIGHSCORE_ENTRIES - 1].name);
    for (int32_t i = HIGHSCORE_ENTRIES - 1; i > at; --i) table.entries[i] = table.entries[i - 1];
    table.entries[at].name = name ? KW_COPY_TEXT(name) : nullptr;
    table.entries[at].score = score;
    table.modified = true;
}

bool HighScore_IsModified() { return table.modified; }

void HighScore_Show() {}

void HighScore_WriteFile(const char* path)
{
    std::string out;
    PutWord(out, HISC_TAG);
    PutWord(out, 0);
    for (const HighScoreEntry& e : table.entries) {
        if (!e.name) {
            // An entry without a name keeps no score either.
            PutWord(out, 0);
            PutWord(out, 0);
            continue;
        }
        const uint32_t n = uint32_t(std::strlen(e.name));
        PutWord(out, n);
        out.append(e.name, n);
        out.append((4 - n % 4) % 4, char(PADDING));
        PutWord(out, uint32_t(e.score));
    }
    const uint32_t size = uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = char((size >> (8 * i)) & 0xFF);
    File_CreatePathFolders(path);
    // A table that cannot be written is dropped silently, like a missing file.
    File_WriteWholeAt(path, out.data(), size);
    table.modified = false;
}

void HighScore_ReadFile(const char* path)
{
    table.modified = false;
    uint32_t length = 0;
    char* bytes = File_ReadWhole(path, &length);
    if (!bytes) return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    if (length < 8 || GetWord(data) != HISC_TAG || GetWord(data + 4) > length) {
        KW_FREE(bytes);
        return;
    }
    // Entries are read while they are whole: a name longer than any the
    // table writes, or an entry cut off by the file's end, ends the reading
    // and leaves that entry and the later ones as they were.
    uint32_t at = 8;
    for (HighScoreEntry& e : table.entries) {
        if (length - at < 4) break;
        const uint32_t n = GetWord(data + at);
        if (n > LONGEST_NAME) break;
        const uint32_t padded = n + (4 - n % 4) % 4;
        if (length - at - 4 < padded + 4) break;
        at += 4;
        char* name = nullptr;
        if (n > 0) {
            name = static_cast<char*>(KW_ALLOC(n + 1));
            std::memcpy(name, data + at, n);
            name[n] = 0;
        }
        ReplaceName(e, name);
        at += padded;
        e.score = int32_t(GetWord(data + at));
        at += 4;
    }
    KW_FREE(bytes);
}

void HighScore_Load() { HighScore_ReadFile(SaveAreaPath().c_str()); }

void HighScore_SaveAtExit()
{
    if (!table.modified) return;
    const std::string path = SaveAreaPath();
    if (path.empty()) {
        table.modified = false;
        return;
    }
    HighScore_WriteFile(path.c_str());
}

const char* HighScore_DefaultName() { return defaultName.c_str(); }

void HighScore_SetDefaultName(const char* name) { defaultName = name ? name : ""; }
