// Thread services beside the worker wrapper.
#pragma once

#include <cstdint>

// Suspends the calling thread.
void Thread_Sleep(uint32_t milliseconds);
