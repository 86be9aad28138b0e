// The game's options as the options chunk gives them. Only the option flags
// and the game's constants exist so far; the options loader fills them.
#pragma once

#include <cstdint>

struct GameOptionsRecord {
    uint32_t flags;
    // The game's constants in archive order: names and value texts, copied
    // (defined by the constants preparation step).
    char** constantNames;
    char** constantValues;
    int32_t constantCount;
};
extern GameOptionsRecord GameOptions;

// Option flags read by the world.
constexpr uint32_t GAME_OPTION_UNINITIALISED_VARIABLES = 0x400000;  // a missing variable reads 12345678.9
constexpr uint32_t GAME_OPTION_COLLISION_TREE = 0x4000000;
constexpr uint32_t GAME_OPTION_BBOX_ROUNDING = 0x8000000;           // keeps rounding with the collision tree
