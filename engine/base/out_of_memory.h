// The end of the road when the C heap refuses a request: tell the user, tell
// the runner console, leave with code -1.
#pragma once

#include <cstddef>

[[noreturn]] void Memory_OutOfMemory(size_t size);

// Headless runs (-headless) show no "Out of Memory!" box; the console line and
// the exit code stay.
void Memory_SuppressOutOfMemoryBox(bool suppress);
