#include "engine/base/main_thread.h"

thread_local int MainThreadTlsSlot = 0;
