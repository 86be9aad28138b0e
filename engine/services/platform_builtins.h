// The engine maker's platform group ("Vantoo.."): the built-ins other
// platforms implement against their stores, advertising and devices, offered
// here under the same names (most as stubs with fixed answers), the real ones
// (virtual keys, URLs, system and display facts, the GUI size, base64 and
// digests, the application surface switches, device mice, the pause event,
// running another game file), the os_*, device and browser constants and the
// read-only platform variables.
#pragma once

#include <cstdint>

// What the group asks of the runner above it; installed at start-up. An
// empty entry does nothing (restarted reads as false).
struct PlatformRunnerHooks {
    void (*setReleaseMode)(bool safe);
    void (*requestAnotherGame)(const char* gamePath, const char* saveFolder, const char* returnPath);
    bool (*restarted)();  // a later game run of this process
};
extern PlatformRunnerHooks Platform_RunnerHooks;

// Registers the group's built-ins; loads the achievement cache first.
void Vantoo_Functions_Register();
// Appends the platform constants to the constant table; os_psp only for an
// archive of the older text format.
void Vantoo_Functions_RegisterConstants(bool newTextFormat);
// os_type, os_device, os_version, os_browser, browser_width, browser_height.
void Vantoo_Functions_RegisterVariables();

// The raw window position of a mouse device; 0 outside 0..9.
int32_t Input_GetRawMouseX(int32_t device);
int32_t Input_GetRawMouseY(int32_t device);
