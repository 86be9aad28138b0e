#include "engine/base/thread_services.h"

#include <chrono>
#include <thread>

void Thread_Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
