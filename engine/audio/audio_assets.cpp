// Sound assets: the SOND records, the AUDO entries they point at, and the
// preparation that makes their data playable.
#include <AL/al.h>
#include <AL/alut.h>

#include <cstring>

#include "engine/assets/options.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/os/window.h"
#include "engine/world/archive.h"

namespace {

constexpr uint32_t SOND_RECORD_SIZE = 36;

void SetKind(CAudioSound* sound, int32_t kind)
{
    sound->streamed = sound->compressed = sound->decodeOnLoad = false;
    if ((kind >= 1 && kind <= 99) || kind == 100) {
        sound->streamed = true;
        sound->compressed = true;
    } else if (kind == 102) {
        sound->compressed = true;
    } else if (kind == 103) {
        sound->decodeOnLoad = true;
    }
}

float FloatOf(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The entry's bytes and the length its block holds.
bool EntryBytes(const CAudioSound* sound, const uint8_t** bytes, uint32_t* length)
{
    if (!sound->entry) return false;
    *length = sound->entryLength;
    *bytes = sound->entry + 4;
    return true;
}

}  // namespace

bool Audio_Load(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    TraceConsole->Print("Audio_Load()\n");
    if (size < 4) return Archive_Fault("SOND: the chunk is too short");
    const uint32_t count = Archive_U32(chunk);
    if (count > (size - 4) / 4) return Archive_Fault("SOND: %u sounds do not fit the chunk", count);
    for (CAudioSound* sound : AudioSounds) {
        if (!sound) continue;
        sound->Release();
        delete sound;
    }
    AudioSounds.assign(count, nullptr);
    for (char* name : AudioSoundNames) KW_FREE(name);
    AudioSoundNames.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Archive_U32(chunk + 4 + 4 * i);
        if (offset == 0) continue;
        if (!Archive_InRange(offset, SOND_RECORD_SIZE)) return Archive_Fault("SOND: sound %u lies outside", i);
        const uint8_t* record = ArchiveBase + offset;
        bool ok = true;
        const char* name = Archive_String(Archive_U32(record), &ok);
        const char* fileName = Archive_String(Archive_U32(record + 12), &ok);
        if (!ok) return false;
        auto* sound = new CAudioSound();
        sound->name = fileName ? KW_COPY_TEXT(fileName) : nullptr;
        sound->gain = FloatOf(Archive_U32(record + 20));
        sound->pitch = 1.0f;
        sound->audoIndex = static_cast<int32_t>(Archive_U32(record + 32));
        sound->group = static_cast<int32_t>(Archive_U32(record + 28));
        sound->alBuffer = 0;
        SetKind(sound, static_cast<int32_t>(Archive_U32(record + 4)));
        AudioSounds[i] = sound;
        if (name) {
            const size_t length = std::strlen(name);
            auto* copy = static_cast<char*>(KW_ALLOC(length + 1));
            std::memcpy(copy, name, length + 1);
            AudioSoundNames[i] = copy;
        }
    }
    return true;
}

bool Audio_WAVs(const uint8_t* chunk, uint32_t size, const uint8_t* base, uint32_t baseLength, int32_t group)
{
    TraceConsole->Print("Audio_WAVs()\n");
    // The entry table is read as far as the chunk holds it (a group file cut
    // short, or a count larger than the table): the words past it belong to
    // whatever follows the chunk, or lie past the file, so a sound whose index
    // lies there binds nothing and stays silent, and the others bind.
    const uint32_t count = size >= 4 ? Archive_U32(chunk) : 0;
    const uint32_t words = size >= 4 ? (size - 4) / 4 : 0;
    if (!AudioGroups.HasGroups())
        for (CAudioSound* sound : AudioSounds)
            if (sound) sound->group = 0;
    for (CAudioSound* sound : AudioSounds) {
        if (!sound || sound->group != group) continue;
        sound->entry = nullptr;
        sound->entryLength = 0;
        if (sound->audoIndex < 0) continue;
        const auto index = static_cast<uint32_t>(sound->audoIndex);
        if (index >= count || index >= words) continue;
        const uint32_t offset = Archive_U32(chunk + 4 + 4 * index);
        if (offset == 0) continue;
        // An entry is read as far as its block holds it: a length that runs
        // past the archive or group file would read outside it. An entry
        // without room for its length word holds nothing.
        if (offset > baseLength || baseLength - offset < 4) continue;
        const uint32_t length = Archive_U32(base + offset);
        const uint32_t held = baseLength - offset - 4;
        sound->entry = base + offset;
        sound->entryLength = length < held ? length : held;
    }
    return true;
}

void Audio_PrepareSound(CAudioSound* sound, int32_t group)
{
    if (AudioDisabled || !sound || !sound->entry) return;
    if (!AudioGroups.HasGroups())
        sound->group = 0;
    else if (sound->group != group)
        return;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!EntryBytes(sound, &bytes, &length)) return;
    if (sound->streamed) {
        KW_FREE(sound->path);
        sound->path = nullptr;
        return;
    }
    if (sound->decodeOnLoad) {
        sound->data = bytes;
        sound->dataLength = length;
        sound->alBuffer = static_cast<int32_t>(DecompressOgg(sound));
        return;
    }
    if (sound->compressed) {
        sound->data = bytes;
        sound->dataLength = length;
        return;
    }
    alGetError();
    const ALuint buffer = alutCreateBufferFromFileImage(bytes, static_cast<ALsizei>(length));
    if (alutGetError() != ALUT_ERROR_NO_ERROR) return;
    if (alGetError() == AL_NO_ERROR) sound->alBuffer = static_cast<int32_t>(buffer);
}

void Audio_PrepareSounds()
{
    if (AudioDisabled || !AudioNewSystem) return;
    AudioGroups.AssignSounds(AudioSounds);
    for (CAudioSound* sound : AudioSounds) {
        // A close asked for meanwhile ends the start-up: the rest is not decoded.
        if (OS_CloseSignalled()) return;
        Audio_PrepareSound(sound, 0);
    }
}

void Audio_PrepareGroupSounds(int32_t group)
{
    for (CAudioSound* sound : AudioSounds)
        if (sound && sound->group == group) Audio_PrepareSound(sound, group);
}

int32_t Audio_FindSoundByName(const char* name)
{
    if (!name) return -1;
    for (size_t i = AudioSoundNames.size(); i-- > 0;)
        if (AudioSoundNames[i] && std::strcmp(AudioSoundNames[i], name) == 0) return static_cast<int32_t>(i);
    return -1;
}

int32_t Audio_SoundNameCount() { return static_cast<int32_t>(AudioSoundNames.size()); }

const char* Audio_GetSoundName(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(AudioSoundNames.size())) return nullptr;
    return AudioSoundNames[index];
}
