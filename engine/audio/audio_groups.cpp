#include "engine/audio/audio_groups.h"

#include <cstdio>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/named_mutex.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"
#include "engine/services/file_io.h"
#include "engine/world/archive.h"

CAudioGroupManager AudioGroups;

namespace {

const char* const StateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

void PrintState(const CAudioGroup* group)
{
    RunnerConsole->Print("Audio group %d -> %s\n", group->id, StateNames[group->state]);
}

int LoadThread(WorkerThread* worker)
{
    auto* group = static_cast<CAudioGroup*>(worker->data);
    for (CAudioSound* sound : AudioSounds) {
        if (!sound || sound->group != group->id) continue;
        Audio_PrepareSound(sound, group->id);
        group->SoundPrepared();
    }
    return 0;
}

bool GroupIsIdle(int32_t group)
{
    for (CAudioVoice* voice : AudioVoices) {
        if (!voice->active) continue;
        const CAudioSound* sound = Audio_GetSoundByAnyId(voice->soundId);
        if (sound && sound->group == group) return false;
    }
    return true;
}

}  // namespace

void CAudioGroup::SoundPrepared()
{
    ++prepared;
    loader->terminateMutex->Lock();
    percent = soundCount > 0 ? prepared * 100 / soundCount : 100;
    loader->terminateMutex->Unlock();
}

void CAudioGroupManager::Create(int32_t count)
{
    Free();
    for (int32_t i = 0; i < count; ++i) {
        auto* group = new CAudioGroup();
        group->id = i;
        groups.push_back(group);
    }
}

void CAudioGroupManager::AssignSounds(std::vector<CAudioSound*>& sounds)
{
    if (groups.empty()) return;
    for (CAudioGroup* group : groups) {
        group->soundCount = 0;
        group->listed = 0;
        group->sounds.clear();
    }
    for (CAudioSound* sound : sounds)
        if (sound && sound->group >= 0 && sound->group < static_cast<int32_t>(groups.size()))
            ++groups[sound->group]->soundCount;
    for (CAudioSound* sound : sounds) {
        if (!sound || sound->group < 0 || sound->group >= static_cast<int32_t>(groups.size())) continue;
        CAudioGroup* group = groups[sound->group];
        group->sounds.push_back(sound);
        ++group->listed;
    }
}

bool CAudioGroupManager::Load(int32_t index)
{
    if (index <= 0 || index >= static_cast<int32_t>(groups.size())) return false;
    CAudioGroup* group = groups[index];
    if (!group || group->soundCount == 0 || group->state != AUDIO_GROUP_UNLOADED) return false;
    char name[129];
    std::snprintf(name, sizeof name, "audiogroup%d.dat", index);
    uint32_t length = 0;
    auto* file = reinterpret_cast<uint8_t*>(File_ReadFromProgramDir(name, &length));
    if (!file) {
        RunnerConsole->Print("Failed to load %s\n", name);
        return false;
    }
    uint32_t chunkLength = 0;
    if (length >= 16) std::memcpy(&chunkLength, file + 12, 4);
    if (length < 16 || chunkLength == 0 || std::memcmp(file + 8, "AUDO", 4) != 0) {
        RunnerConsole->Print("Format error loading %s\n", name);
        KW_FREE(file);
        return false;
    }
    // A chunk that claims more than the file holds (a file cut short) is
    // read as far as the file goes: the sounds whose entries lie in it bind.
    if (chunkLength > length - 16) chunkLength = length - 16;
    group->file = file;
    group->fileLength = length;
    group->state = AUDIO_GROUP_LOADING;
    PrintState(group);
    group->prepared = 0;
    group->percent = 0;
    Audio_WAVs(file + 16, chunkLength, file, length, index);
    if (!group->loader) group->loader = new WorkerThread();
    group->loader->Join();  // a finished earlier load's thread
    if (!group->loader->Start(LoadThread, group)) {
        // No thread: prepare here so the load still completes.
        LoadThread(group->loader);
    }
    return true;
}

bool CAudioGroupManager::Unload(int32_t index)
{
    if (index <= 0 || index >= static_cast<int32_t>(groups.size())) return false;
    CAudioGroup* group = groups[index];
    if (!group || group->state != AUDIO_GROUP_LOADED) return false;
    group->state = AUDIO_GROUP_UNLOADING;
    PrintState(group);
    Audio_StopGroup(index);
    return true;
}

bool CAudioGroupManager::IsLoaded(int32_t index) const
{
    if (index == 0) return true;
    if (index < 0 || index >= static_cast<int32_t>(groups.size()) || !groups[index]) return false;
    return groups[index]->state == AUDIO_GROUP_LOADED;
}

int32_t CAudioGroupManager::GetProgress(int32_t index) const
{
    if (index == 0) return 100;
    if (index < 0 || index >= static_cast<int32_t>(groups.size()) || !groups[index]) return 0;
    CAudioGroup* group = groups[index];
    if (group->state == AUDIO_GROUP_LOADED) return 100;
    if (group->state == AUDIO_GROUP_LOADING && group->loader) {
        group->loader->terminateMutex->Lock();
        const int32_t percent = group->percent;
        group->loader->terminateMutex->Unlock();
        return percent;
    }
    return 0;
}

const char* CAudioGroupManager::GetName(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(groups.size()) || !groups[index] || !groups[index]->name)
        return "<undefined>";
    return groups[index]->name;
}

int32_t CAudioGroupManager::GetState(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(groups.size()) || !groups[index]) return AUDIO_GROUP_UNLOADED;
    return groups[index]->state;
}

void CAudioGroupManager::Tick()
{
    for (size_t i = 1; i < groups.size(); ++i) {
        CAudioGroup* group = groups[i];
        if (!group) continue;
        if (group->state == AUDIO_GROUP_LOADING && group->loader && !group->loader->running) {
            group->state = AUDIO_GROUP_LOADED;
            PrintState(group);
            const int32_t map = DsMap_CreateFromPairs(2, "type", 0.0, "audiogroup_load", "group_id",
                                                      static_cast<double>(group->id), (const char*)nullptr);
            AsyncEvent_Post(map, 72);
        } else if (group->state == AUDIO_GROUP_UNLOADING && GroupIsIdle(group->id)) {
            for (CAudioSound* sound : group->sounds) sound->DeleteBuffer();
            // The records keep no pointers into the freed file.
            for (CAudioSound* sound : group->sounds) {
                sound->entry = nullptr;
                sound->data = nullptr;
                sound->dataLength = 0;
            }
            KW_FREE(group->file);
            group->file = nullptr;
            group->state = AUDIO_GROUP_UNLOADED;
            PrintState(group);
        }
    }
}

void CAudioGroupManager::Free()
{
    for (CAudioGroup* group : groups) {
        if (!group) continue;
        if (group->loader) {
            group->loader->Join();
            delete group->loader;
        }
        KW_FREE(group->file);
        KW_FREE(group->name);
        delete group;
    }
    groups.clear();
}

bool AudioGroup_Load(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    TraceConsole->Print("AudioGroup_Load()\n");
    if (size < 4) return Archive_Fault("AGRP: the chunk is too short");
    uint32_t count = 0;
    std::memcpy(&count, chunk, 4);
    if (count == 0) return true;
    if (count > (size - 4) / 4) return Archive_Fault("AGRP: %u groups do not fit the chunk", count);
    AudioGroups.Create(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        std::memcpy(&record, chunk + 4 + 4 * i, 4);
        uint32_t nameOffset = 0;
        if (record == 0 || !Archive_ReadWord(record, &nameOffset)) continue;
        bool ok = true;
        const char* name = Archive_String(nameOffset, &ok);
        AudioGroups.groups[i]->name = KW_COPY_TEXT(name ? name : "");
    }
    return true;
}
