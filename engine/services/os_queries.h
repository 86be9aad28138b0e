// What the platform built-ins ask of the operating system: the browser, the
// system's version, the user's language and region, the display, the network,
// the machine and its processors. Texts are UTF-8. os_type stays Windows (the
// game takes its PC paths); the other answers are this machine's.
#pragma once

#include <cstdint>

// 0 when the URL was handed to the browser, 1 after a failure (a console line
// and the runtime error "Could not launch openUrl").
double Shell_OpenUrl(const char* url);
// Opens a file of the save area or the program directory (an absolute path)
// with the desktop's opener; answers as Shell_OpenUrl.
double Shell_OpenLocalFile(const char* path);
// The URL as it is opened: backslashes become slashes and every run of
// slashes becomes one, except the two right after a scheme's colon.
void Shell_CollapseSlashes(char* url);

double OS_GetVersion();
double Display_GetBackBufferWidth();
double Display_GetBackBufferHeight();
// A constant of the language table ("--" when the language is not in it).
const char* OS_GetLanguage();
// The same for a language code ("da"): the table's code of that language.
const char* OS_LanguageFromCode(const char* code);
// A new memory-manager text with the user's country ("US"); the caller frees it.
char* OS_GetRegion();
double Display_GetDpiX();
double Display_GetDpiY();
bool OS_IsNetworkConnected();
int32_t OS_GetDevice();        // -1
int32_t OS_GetPlatformType();  // 0, os_windows
const char* Platform_GetUserName();  // "player"
// A new memory-manager text: the machine's identifier, or "NOT SUPPORTED".
void OS_GetMachineId(char** out);
void OS_GetProcessorCounts(int32_t* cores, int32_t* logical);
int32_t Bits_Count32(uint32_t mask);
// A new ds_map describing the video adapters; answers its index.
int32_t OS_GetInfo();
// A new memory-manager text of JSON members for the usage report.
char* OS_BuildHardwareReport();
