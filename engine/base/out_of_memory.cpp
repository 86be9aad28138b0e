#include "engine/base/out_of_memory.h"

#include <atomic>

#include "engine/base/console.h"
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
    RunnerConsole->Print("Out of Memory allocating %zu bytes\n", size);
    Runner_Exit(-1);
}
