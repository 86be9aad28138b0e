#include "engine/assets/options.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/world/archive.h"

// The window is made before the chunks are read: it finds the cursor shown,
// as the defaults have it.
GameOptionsRecord GameOptions = {GAME_OPTION_SHOW_CURSOR, nullptr, nullptr, 0, 100, 0, 0, 0xFFFFFF, {0, 0, 0}, 0, 255,
                                 0, 0, 0, false};
LanguageTable Languages = {0, 0, nullptr, nullptr, -1};

namespace {

// Flags the defaults leave alone: new audio and 23 to 27.
constexpr uint32_t KEPT_FLAGS = 0x4 | 0x0F800000u;
// Flags set by default: show cursor, Alt+Enter, 10 to 14, 16 and 18.
constexpr uint32_t DEFAULT_FLAGS = 0x10 | 0x200 | 0x7C00 | 0x10000 | 0x40000;
// Flags the new form reads (bit 19 never; 23 only from header version 5).
constexpr uint32_t NEW_FORM_FLAGS = 0x0FF7FFFFu & ~0x800000u;
constexpr uint32_t FLAG_23 = 0x800000u;

// Old-form fields in word order, each a boolean flag bit (0: not a flag).
struct OldFlagField {
    uint32_t offset;
    uint32_t bit;
};
constexpr OldFlagField OLD_FLAGS[] = {
    {0, 0x1},      {4, 0x2},      {8, 0x4},      {12, 0x8},     {16, 0x10},    {24, 0x20},     {28, 0x40},
    {36, 0x80},    {52, 0x100},   {60, 0x200},   {64, 0x400},   {68, 0x800},   {72, 0x1000},   {76, 0x2000},
    {80, 0x4000},  {88, 0x8000},  {92, 0x10000}, {108, 0x20000}, {116, 0x40000}, {124, 0x100000}, {128, 0x200000},
    {132, 0x400000},
};

void SetFlag(uint32_t bit, bool on)
{
    if (on)
        GameOptions.flags |= bit;
    else
        GameOptions.flags &= ~bit;
}

bool ReadConstants(uint32_t listOffset)
{
    ArchiveCursor c(listOffset);
    uint32_t k = c.Word();
    if (!c.ok || !Archive_InRange(uint64_t(c.at), uint64_t(k) * 8))
        return Archive_Fault("OPTN constant list at offset %u lies outside the archive", listOffset);
    Option_FreeConstants();
    if (k == 0) return true;
    GameOptions.constantNames = static_cast<char**>(MemoryManager_AllocBlock(k * sizeof(char*), __FILE__, __LINE__, true));
    GameOptions.constantValues = static_cast<char**>(MemoryManager_AllocBlock(k * sizeof(char*), __FILE__, __LINE__, true));
    // First pass: the two runner constants are consumed here.
    for (uint32_t i = 0; i < k; ++i) {
        bool ok = true;
        const char* name = Archive_String(c.Word(), &ok);
        const char* value = Archive_String(c.Word(), &ok);
        if (!ok) return false;
        if (!name) continue;
        if (std::strcmp(name, "@@SleepMargin") == 0) {
            SleepMargin = value ? std::atoi(value) : 0;
        } else if (std::strcmp(name, "@@DrawColour") == 0) {
            GameOptions.drawColour = value ? uint32_t(std::strtoul(value, nullptr, 0)) : 0;
            GameOptions.drawColourSet = true;
            // The value is a whole colour word, alpha in its top byte, as
            // vertices carry it: it is stored as it is.
            DrawColourWord = GameOptions.drawColour;
        } else {
            int32_t n = GameOptions.constantCount++;
            GameOptions.constantNames[n] = MemoryManager_CopyText(name, __FILE__, __LINE__);
            GameOptions.constantValues[n] = MemoryManager_CopyText(value ? value : "", __FILE__, __LINE__);
            if (std::strcmp(name, "VersionMajor") == 0) GameOptions.versionMajor = value ? std::atoi(value) : 0;
            if (std::strcmp(name, "VersionMinor") == 0) GameOptions.versionMinor = value ? std::atoi(value) : 0;
        }
    }
    return true;
}

}  // namespace

void Option_FreeConstants()
{
    for (int32_t i = 0; i < GameOptions.constantCount; ++i) {
        MemoryManager_FreeBlock(GameOptions.constantNames[i]);
        MemoryManager_FreeBlock(GameOptions.constantValues[i]);
    }
    MemoryManager_FreeBlock(GameOptions.constantNames);
    MemoryManager_FreeBlock(GameOptions.constantValues);
    GameOptions.constantNames = nullptr;
    GameOptions.constantValues = nullptr;
    GameOptions.constantCount = 0;
}

void Option_SetDefaults()
{
    GameOptions.flags = (GameOptions.flags & KEPT_FLAGS) | DEFAULT_FLAGS;
    GameOptions.wordA = 100;
    GameOptions.wordB = GameOptions.wordC = 0;
    GameOptions.windowColour = 0xFFFFFF;
    GameOptions.displayMode[0] = GameOptions.displayMode[1] = GameOptions.displayMode[2] = 0;
    GameOptions.dataBlock = 0;
    GameOptions.optionByte = 255;
    GameOptions.drawColourSet = false;
    Option_FreeConstants();
}

bool Option_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    const uint32_t base = uint32_t(chunk - ArchiveBase);
    if (size < 4) return Archive_Fault("OPTN chunk is too short (%u bytes)", size);
    const int32_t form = int32_t(Archive_U32(chunk));
    uint32_t constants;
    if (form < 0) {
        if (size < 64) return Archive_Fault("OPTN chunk is too short (%u bytes)", size);
        if (int32_t(Archive_U32(chunk + 4)) != 2) return false;
        uint64_t word = uint64_t(Archive_U32(chunk + 8)) | uint64_t(Archive_U32(chunk + 12)) << 32;
        uint32_t read = NEW_FORM_FLAGS | (HeaderFormat >= 5 ? FLAG_23 : 0);
        GameOptions.flags = (GameOptions.flags & ~read) | (uint32_t(word) & read);
        GameOptions.wordA = int32_t(Archive_U32(chunk + 16));
        GameOptions.windowColour = int32_t(Archive_U32(chunk + 20));
        for (int i = 0; i < 3; ++i) GameOptions.displayMode[i] = int32_t(Archive_U32(chunk + 24 + 4 * i));
        GameOptions.wordB = int32_t(Archive_U32(chunk + 36));
        GameOptions.wordC = int32_t(Archive_U32(chunk + 40));
        GameOptions.dataBlock = Archive_U32(chunk + 52);
        GameOptions.optionByte = Archive_U32(chunk + 56) != 0 ? 1 : 0;
        constants = base + 60;
    } else {
        if (size < 144) return Archive_Fault("OPTN chunk is too short (%u bytes)", size);
        for (const OldFlagField& f : OLD_FLAGS) SetFlag(f.bit, Archive_U32(chunk + f.offset) != 0);
        // The old form's pause option clears flags 24 and 25.
        GameOptions.flags &= ~0x3000000u;
        if (HeaderFormat >= 5) SetFlag(FLAG_23, Archive_U32(chunk + 136) != 0);
        GameOptions.wordA = int32_t(Archive_U32(chunk + 20));
        GameOptions.windowColour = int32_t(Archive_U32(chunk + 32));
        for (int i = 0; i < 3; ++i) GameOptions.displayMode[i] = int32_t(Archive_U32(chunk + 40 + 4 * i));
        GameOptions.wordB = int32_t(Archive_U32(chunk + 56));
        GameOptions.wordC = int32_t(Archive_U32(chunk + 84));
        GameOptions.dataBlock = Archive_U32(chunk + 104);
        GameOptions.optionByte = uint8_t(Archive_U32(chunk + 112));
        constants = base + 140;
    }
    if (ArchiveForceWindow) GameOptions.flags &= ~GAME_OPTION_FULLSCREEN;
    Window_SetColour(uint32_t(GameOptions.windowColour));
    return ReadConstants(constants);
}

// ---- Language table ----

void Language_Free()
{
    if (Languages.entries)
        for (int32_t i = 0; i < Languages.entryCount; ++i) MemoryManager_FreeBlock(Languages.entries[i].texts);
    MemoryManager_FreeBlock(Languages.entries);
    MemoryManager_FreeBlock(Languages.languageNames);
    Languages = {0, 0, nullptr, nullptr, -1};
}

bool Language_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    Language_Free();
    if (size < 12) return Archive_Fault("LANG chunk is too short (%u bytes)", size);
    ArchiveCursor c(uint32_t(chunk - ArchiveBase) + 4);
    int32_t entries = c.Int();
    int32_t languages = c.Int();
    if (entries <= 0 || languages <= 0) return true;
    uint64_t words = uint64_t(languages) + uint64_t(entries) * (uint64_t(languages) + 2);
    if (words * 4 + 12 > size)
        return Archive_Fault("LANG chunk lists %d entries in %d languages, more than it holds", entries, languages);
    Languages.languageNames =
        static_cast<const char**>(MemoryManager_AllocBlock(size_t(languages) * sizeof(char*), __FILE__, __LINE__, true));
    Languages.entries = static_cast<LanguageEntry*>(
        MemoryManager_AllocBlock(size_t(entries) * sizeof(LanguageEntry), __FILE__, __LINE__, true));
    Languages.languageCount = languages;
    Languages.entryCount = entries;
    bool ok = true;
    for (int32_t l = 0; l < languages; ++l) Languages.languageNames[l] = Archive_String(c.Word(), &ok);
    for (int32_t e = 0; e < entries; ++e) {
        LanguageEntry& entry = Languages.entries[e];
        entry.key = Archive_String(c.Word(), &ok);
        entry.second = Archive_String(c.Word(), &ok);
        entry.texts = static_cast<const char**>(
            MemoryManager_AllocBlock(size_t(languages) * sizeof(char*), __FILE__, __LINE__, true));
        for (int32_t l = 0; l < languages; ++l) entry.texts[l] = Archive_String(c.Word(), &ok);
    }
    if (!ok || !c.ok) {
        Language_Free();
        return Archive_Fault("LANG chunk names a text outside the archive");
    }
    Languages.current = 0;
    return true;
}

const char* Language_Lookup(const char* key)
{
    if (!key || Languages.current < 0 || Languages.current >= Languages.languageCount) return nullptr;
    for (int32_t e = 0; e < Languages.entryCount; ++e) {
        const LanguageEntry& entry = Languages.entries[e];
        if (entry.key && std::strcmp(entry.key, key) == 0) return entry.texts[Languages.current];
    }
    return nullptr;
}
