// The data.win the build writes, read whole and loaded through the engine's own
// loader, for the suites that check what the game's data holds. Header only.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/world/archive.h"
#include "tests/support/loaded_game.h"

// Reads the built data.win into `bytes` and loads it; empty when it loaded,
// else what went wrong.
inline std::string BuiltGameData_Load(std::vector<uint8_t>& bytes)
{
    std::ifstream in(KW_GAME_DATA, std::ios::binary);
    if (!in) return "the build writes data.win beside the program";
    // One read of the whole file (byte by byte took the unoptimised test build a while).
    in.seekg(0, std::ios::end);
    bytes.resize(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    ArchiveFileName = "data.win";
    Assets_Install();
    Audio_InstallServices();
    if (!Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())) || !LoadGameData())
        return "the engine does not load data.win";
    return "";
}

// Frees what the load made, down to the bytes.
inline void BuiltGameData_Unload(std::vector<uint8_t>& bytes)
{
    Audio_Quit();  // the sound records and groups the archive made
    Sprite_ResetAll();
    Background_ResetAll();
    Font_ResetAll();
    LoadedGame_Free();
    bytes.clear();
}
