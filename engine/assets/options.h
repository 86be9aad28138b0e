// The game's options as the OPTN chunk gives them, and the LANG chunk's table
// of translated texts. The window, graphics, audio, error, variable and
// collision code read the options.
#pragma once

#include <cstdint>

struct GameOptionsRecord {
    // Bit n is option flag n of the chunk's flag word (bit 0 full screen,
    // 2 new audio system, 4 show cursor, 9 Alt+Enter, 15 pause when not in
    // the foreground, 21 every error fatal, 22 unset variables are errors,
    // 26 and 27 the collision flags).
    uint32_t flags;
    // The game's constants in archive order: names and value texts, copied
    // (defined by the constants preparation step).
    char** constantNames;
    char** constantValues;
    int32_t constantCount;
    int32_t wordA, wordB, wordC;
    int32_t windowColour;
    int32_t displayMode[3];
    uint32_t dataBlock;           // archive offset of the option data block, 0 none
    uint8_t optionByte;           // 0 or 1; 255 until read
    int32_t versionMajor, versionMinor;
    uint32_t drawColour;          // "@@DrawColour"
    bool drawColourSet;
};
extern GameOptionsRecord GameOptions;

// Option flags read by the world, the window and the built-ins.
constexpr uint32_t GAME_OPTION_FULLSCREEN = 0x1;
constexpr uint32_t GAME_OPTION_NEW_AUDIO = 0x4;
constexpr uint32_t GAME_OPTION_SHOW_CURSOR = 0x10;       // action_set_cursor changes it as the game runs
constexpr uint32_t GAME_OPTION_SET_DISPLAY_MODE = 0x80;   // with the three display-mode choices
constexpr uint32_t GAME_OPTION_ALT_ENTER = 0x200;
constexpr uint32_t GAME_OPTION_UNINITIALISED_VARIABLES = 0x400000;  // a missing variable reads 12345678.9
constexpr uint32_t GAME_OPTION_COLLISION_TREE = 0x4000000;
constexpr uint32_t GAME_OPTION_BBOX_ROUNDING = 0x8000000;           // keeps rounding with the collision tree

// Sets the defaults the chunk then overrides; the new-audio flag, flags 23
// to 27 and the game version keep their values.
void Option_SetDefaults();
// Reads either form of OPTN; false when the new form's version is not 2.
bool Option_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
// Frees the constants' copies.
void Option_FreeConstants();

// ---- Language table ----

struct LanguageEntry {
    const char* key;
    const char* second;
    const char** texts;       // one per language
};

struct LanguageTable {
    int32_t languageCount;
    int32_t entryCount;
    const char** languageNames;
    LanguageEntry* entries;
    int32_t current;          // -1 without a table
};
extern LanguageTable Languages;

bool Language_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
void Language_Free();
// The text of a key in the current language; null when the key or the
// language is missing.
const char* Language_Lookup(const char* key);
