#include "engine/base/out_of_memory.h"

#include <atomic>
#include <cstdio>

#include "engine/base/exit.h"
#include "engine/os/message_box.h"

static std::atomic<bool> boxSuppressed{false};

void Memory_SuppressOutOfMemoryBox(bool suppress)
{
    boxSuppressed = suppress;
}

void Memory_OutOfMemory(size_t size)
{
    if (!boxSuppressed) OS_ShowMessageBox("Fatal Memory Error", "Out of Memory!");
    // Standard output itself, not the runner console, which is silent under
    // -headless: the line that says why the program ended stays there.
    std::printf("Out of Memory allocating %zu bytes\n", size);
    Runner_Exit(-1);
}
