// The program's own icon (its resource 152, the game's emblem), drawn at
// whatever size the window system asks for.
#pragma once

#include <cstdint>

struct OsIconImage;

// Makes the program's icons available to the window (OS_LoadIcon).
void Runner_InstallProgramIcon();
// The icon of a resource number at a size: only 152 exists.
bool Runner_ProgramIcon(int32_t resource, int32_t size, OsIconImage* out);
