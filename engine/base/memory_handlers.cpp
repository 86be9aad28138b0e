#include "engine/base/memory_handlers.h"

#include <new>

#include "engine/base/out_of_memory.h"

namespace {
// The global operator does not say how much it wanted.
void NewHandler() { Memory_OutOfMemory(0); }
}  // namespace

int Memory_InstallHandlers()
{
    std::set_new_handler(NewHandler);
    return 0;
}
