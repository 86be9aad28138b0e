#include "engine/services/ds_mutex.h"

#include "engine/base/named_mutex.h"

NamedMutex* DsMutex_Get()
{
    // Threads posting events may take the lock first; the local static makes
    // that first creation safe. Plain heap: the lock outlives every user.
    static NamedMutex* mutex = new NamedMutex("DsMutex");
    return mutex;
}

DsMutexGuard::DsMutexGuard() { DsMutex_Get()->Lock(); }

DsMutexGuard::~DsMutexGuard() { DsMutex_Get()->Unlock(); }
