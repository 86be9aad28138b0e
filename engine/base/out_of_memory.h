// The end of the road when the C heap refuses a request: tell the user, print
// the size on standard output, leave with code -1.
#pragma once

#include <cstddef>

[[noreturn]] void Memory_OutOfMemory(size_t size);

// Headless runs (-headless) show no "Out of Memory!" box; the line on standard
// output and the exit code stay.
void Memory_SuppressOutOfMemoryBox(bool suppress);
