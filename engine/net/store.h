// The store platform stand-in. No store client exists here, so the store is
// "not initialised", as when its client is not running: the game then keeps
// its store flag off and calls the player "you". Achievements the game sets
// are logged on the runner console and never reported anywhere.
#pragma once

#include <cstdint>

// Starts the store layer for the loaded header: writes steam_appid.txt with
// the application id into the program directory when the id is positive
// (nothing otherwise), then reports the store as not initialised.
void Steam_Init(int32_t appId, const char* programDirectory);
bool Steam_IsInitialised();
// Per-step service (the store's callbacks: none) and shutdown.
void Steam_Update();
void Steam_Shutdown();
// steam_initialised, steam_stats_ready, steam_get_persona_name,
// steam_set_achievement, steam_get_achievement.
void Steam_RegisterBuiltins();
// The store's push and Windows-store built-ins: none on this platform.
void Push_RegisterBuiltins();
void Win8_RegisterBuiltins();
