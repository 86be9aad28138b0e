// "DsMutex": the one re-entrant lock around the map table, the maps, the
// nested destruction of containers and the asynchronous request queue.
#pragma once

class NamedMutex;

// Created on first use, never destroyed.
NamedMutex* DsMutex_Get();

struct DsMutexGuard {
    DsMutexGuard();
    ~DsMutexGuard();
    DsMutexGuard(const DsMutexGuard&) = delete;
    DsMutexGuard& operator=(const DsMutexGuard&) = delete;
};
