#include "engine/net/store.h"

#include <cstdio>
#include <string>

#include "engine/base/console.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"

namespace {

void F_SteamInitialised(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Value_Clear(&result);
    result = Value_Bool(false);
}

void F_SteamStatsReady(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Value_Clear(&result);
    result = Value_Bool(false);
}

// Without a store user there is no persona name.
void F_SteamGetPersonaName(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Value_Clear(&result);
    Value_MakeString(&result, "");
}

void F_SteamSetAchievement(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    RunnerConsole->Print("steam_set_achievement(\"%s\"): the store is not initialised, not reported\n",
                         name ? name : "");
    Value_Clear(&result);
    result = Value_Real(0.0);
}

void F_SteamGetAchievement(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Value_Clear(&result);
    result = Value_Real(0.0);
}

}  // namespace

void Steam_Init(int32_t appId, const char* programDirectory)
{
    if (appId > 0 && programDirectory) {
        std::string path = std::string(programDirectory);
        if (!path.empty() && path.back() != '/') path += '/';
        path += "steam_appid.txt";
        if (std::FILE* f = std::fopen(path.c_str(), "w")) {
            std::fprintf(f, "%d", appId);
            std::fclose(f);
        } else {
            RunnerConsole->Print("Steam: cannot write %s\n", path.c_str());
        }
    }
    RunnerConsole->Print("Steam: not initialised\n");
}

bool Steam_IsInitialised() { return false; }
void Steam_Update() {}
void Steam_Shutdown() {}

void Steam_RegisterBuiltins()
{
    Code_Function_Register("steam_initialised", F_SteamInitialised, 0, 0);
    Code_Function_Register("steam_stats_ready", F_SteamStatsReady, 0, 0);
    Code_Function_Register("steam_get_persona_name", F_SteamGetPersonaName, 0, 0);
    Code_Function_Register("steam_set_achievement", F_SteamSetAchievement, 1, 0);
    Code_Function_Register("steam_get_achievement", F_SteamGetAchievement, 1, 0);
}

void Push_RegisterBuiltins() {}
void Win8_RegisterBuiltins() {}
