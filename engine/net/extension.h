// Extension packages: functions of external libraries bound by name.
#pragma once

// The index of the extension function with this name, or -1. This game ships
// no extension packages.
int Extension_FindFunction(const char* name);
