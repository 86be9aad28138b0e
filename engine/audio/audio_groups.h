// Audio groups: sets of sounds whose data lives in audiogroup<N>.dat beside
// the game, loaded on a worker thread and reported with asynchronous event 72.
// Group 0 is the archive itself and always loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/worker_thread.h"

struct CAudioSound;

enum : int32_t {
    AUDIO_GROUP_UNLOADED = 0,
    AUDIO_GROUP_LOADING = 1,
    AUDIO_GROUP_LOADED = 2,
    AUDIO_GROUP_UNLOADING = 3,
};

struct CAudioGroup {
    int32_t state = AUDIO_GROUP_UNLOADED;
    int32_t id = 0;
    int32_t soundCount = 0;
    int32_t listed = 0;
    int32_t prepared = 0;
    int32_t percent = 0;  // under the loader's TermMutex
    uint8_t* file = nullptr;
    uint32_t fileLength = 0;
    char* name = nullptr;
    WorkerThread* loader = nullptr;
    std::vector<CAudioSound*> sounds;

    void SoundPrepared();
};

class CAudioGroupManager {
public:
    void Create(int32_t count);
    bool HasGroups() const { return !groups.empty(); }
    void AssignSounds(std::vector<CAudioSound*>& sounds);
    bool Load(int32_t group);
    bool Unload(int32_t group);
    bool IsLoaded(int32_t group) const;
    int32_t GetProgress(int32_t group) const;
    const char* GetName(int32_t group) const;
    int32_t GetState(int32_t group) const;
    void Tick();
    // Waits for running loaders, then frees every group.
    void Free();

    std::vector<CAudioGroup*> groups;
};

extern CAudioGroupManager AudioGroups;

// The AGRP chunk loader.
bool AudioGroup_Load(const uint8_t* chunk, uint32_t size, uint8_t* archive);
