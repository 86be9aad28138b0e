#include "engine/base/out_of_memory.h"

#include <atomic>
#include <cstdio>

#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/base/memory_manager.h"
#include "engine/os/message_box.h"

static std::atomic<bool> boxSuppressed{false};

void Memory_SuppressOutOfMemoryBox(bool suppress)
{
    boxSuppressed = suppress;
}

void Memory_OutOfMemory(size_t size)
{
    if (!boxSuppressed) OS_ShowMessageBox("Fatal Memory Error", "Out of Memory!");
    // Straight to standard output, -headless or not: the consoles keep
    // standard output quiet in a headless run, but an automated run is where
    // this line is the only word on why the process ended.
    std::printf("Out of Memory allocating %zu bytes\n", size);
    std::fflush(stdout);
    // The -memlog trace keeps its tail, as at any other exit, and the log
    // files what they hold where the guard lets them be written (the mend:
    // held text was dropped); beyond that nothing is cleaned up: the failure
    // may be a worker thread's while the main thread still runs, and tearing
    // down static objects under it could end the process some other way than
    // with -1. Nor is the guard asked now, which needs memory.
    Console_WriteHeldAtOnce();
    MemLog_WriteAtOnce();
    Runner_ExitAtOnce(-1);
}
