#include "engine/audio/legacy_sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/os/window.h"
#include "engine/services/directory_services.h"
#include "engine/services/file_io.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

struct HardwareSound {
    ALuint buffer = 0;
    ALuint sources[4] = {0, 0, 0, 0};
    int32_t next = 0;
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
};

struct HardwareEntry {
    bool used = false;
    int32_t kind = 0;
    HardwareSound* sound = nullptr;
    bool released = false;  // its sound forgot it while it played: freed once silent
};

struct CLegacySound {
    int32_t kind = -1;
    std::string extension;
    std::string fileName;
    std::vector<uint8_t> data;  // the file's bytes, for sounds added from files
    bool preload = true;
    double volume = 1.0;
    int32_t hardwareIndex = -1;
    const uint8_t* entry = nullptr;
    uint32_t entryLength = 0;  // the bytes of the entry's image the archive holds
    int32_t audoIndex = -1;
};

std::vector<CLegacySound*> Sounds;
std::vector<std::string*> Names;
std::vector<HardwareEntry> Hardware;
float MasterVolume = 1.0f;
std::string MusicFileName;      // the file the music plays, none once the music was stopped
std::string CurrentMusicSound;  // the file name of the sound that started it, until that sound is stopped
float MusicVolume = 1.0f;
float MusicFadeStep = 0.0f;
int32_t MusicFadeFrames = 0;

CLegacySound* Get(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(Sounds.size())) return nullptr;
    return Sounds[index];
}

HardwareSound* Load(const uint8_t* bytes, uint32_t length)
{
    // Mend: an error another call left pending would be read below as the
    // load's own, and a good sound would get no hardware sound. It is printed
    // first, as the hardware prints the errors of its calls, and the load goes
    // on. (Without a context none is pending: the read would only tell of the
    // missing context, which the load reports itself.)
    if (alcGetCurrentContext()) SoundHardware_SayErrors();
    const ALuint buffer = alutCreateBufferFromFileImage(bytes, static_cast<ALsizei>(length));
    if (ALenum e = alutGetError(); e != ALUT_ERROR_NO_ERROR) {
        RunnerConsole->Print("ALUT error on load %08x(%d) : %s\n", e, e, alutGetErrorString(e));
        return nullptr;
    }
    if (ALenum e = alGetError()) {
        RunnerConsole->Print("AL error on load %08x(%d)\n", e, e);
        return nullptr;
    }
    auto* sound = new HardwareSound();
    sound->buffer = buffer;
    alGenSources(4, sound->sources);
    SoundHardware_SayErrors();
    for (ALuint source : sound->sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        SoundHardware_SayErrors();
    }
    return sound;
}

int32_t AddSlot(int32_t kind, HardwareSound* sound)
{
    // Kind 3 is music played by file name: its slot is a music slot, so that
    // volume changes reach the music.
    if (kind == 3) kind = 1;
    for (size_t i = 0; i < Hardware.size(); ++i) {
        if (!Hardware[i].used) {
            Hardware[i] = {true, kind, sound, false};
            return static_cast<int32_t>(i);
        }
    }
    Hardware.push_back({true, kind, sound, false});
    return static_cast<int32_t>(Hardware.size() - 1);
}

void SetVolumeOf(CLegacySound* sound, double volume, int32_t milliseconds)
{
    const int32_t handle = sound->hardwareIndex;
    if (handle < 0 || handle >= static_cast<int32_t>(Hardware.size())) return;
    const int32_t frames = Audio_FadeFrames(milliseconds);
    if (Hardware[handle].kind == 1) {
        MusicFadeStep = static_cast<float>((volume - MusicVolume) / frames);
        MusicFadeFrames = frames;
    } else if (HardwareSound* hw = Hardware[handle].sound) {
        hw->fadeStep = static_cast<float>((volume - hw->volume) / frames);
        hw->fadeFrames = frames;
    }
}

void Prepare(CLegacySound* sound)
{
    if (sound->kind != 0 && sound->extension.rfind(".mp3", 0) == 0) {
        sound->hardwareIndex = AddSlot(sound->kind, nullptr);
    } else if (sound->kind >= 0 && sound->kind != 3) {
        if (sound->entry) {
            sound->hardwareIndex =
                AddSlot(sound->kind, sound->kind == 1 ? nullptr : Load(sound->entry + 4, sound->entryLength));
        } else if (!sound->data.empty()) {
            sound->hardwareIndex =
                AddSlot(sound->kind, Load(sound->data.data(), static_cast<uint32_t>(sound->data.size())));
        } else {
            return;
        }
    } else if (sound->kind == 3) {
        sound->hardwareIndex = AddSlot(3, nullptr);
    }
    if (sound->hardwareIndex >= 0) SetVolumeOf(sound, sound->volume, 0);
}

int32_t Handle(CLegacySound* sound)
{
    if (sound->hardwareIndex == -1 && !AudioDisabled) Prepare(sound);
    return sound->hardwareIndex;
}

bool EndsWith(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

void StopHardware(HardwareSound* sound)
{
    if (!sound) return;
    alSourceStopv(4, sound->sources);
    SoundHardware_SayErrors();
}

void StopMusic()
{
    MusicFileName.clear();
    Mp3_StopAndClose();
}

void FreeHardware(HardwareSound* sound)
{
    if (!sound) return;
    alSourceStopv(4, sound->sources);
    alDeleteSources(4, sound->sources);
    alDeleteBuffers(1, &sound->buffer);
    delete sound;
}

bool PlayingHardware(const HardwareSound* sound)
{
    if (!sound) return false;
    for (ALuint source : sound->sources) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        SoundHardware_SayErrors();
        if (state == AL_PLAYING) return true;
    }
    return false;
}

// The sound forgets its hardware slot; a playing sound plays on. Forgetting
// the index alone would leave the buffer and four sources behind for every
// discard, replace or delete, so the slot is given back at once when silent,
// else by the tick once it falls silent.
void Release(CLegacySound* sound)
{
    const int32_t handle = sound->hardwareIndex;
    sound->hardwareIndex = -1;
    if (handle < 0 || handle >= static_cast<int32_t>(Hardware.size())) return;
    if (PlayingHardware(Hardware[handle].sound)) {
        Hardware[handle].released = true;
        return;
    }
    FreeHardware(Hardware[handle].sound);
    Hardware[handle] = HardwareEntry();
    alGetError();
}

void Destroy(CLegacySound* sound)
{
    if (!sound) return;
    Release(sound);
    delete sound;
}

// Reads the file a script names, once it exists as named: the save area
// first, then the program folder. A file that exists as named but is in
// neither (named outside both) counts as missing: read into nothing, it would
// be a sound added with no data, a failed load reported as a success.
// Whether it exists is asked of the name as every script file name is taken,
// its "\" as "/" and each part in the case it has on disk: asked raw, a name
// with "\" or in another case than the file's never existed, and the sound
// was missing where both readings find it.
bool ReadSoundFile(const char* path, std::vector<uint8_t>* bytes)
{
    if (!path || !*path) return false;
    char onDisk[FILE_PATH_CAPACITY];
    Path_ToOnDisk(onDisk, sizeof onDisk, path);
    if (!File_Exists(onDisk)) return false;
    uint32_t size = 0;
    char* data = File_ReadFromSaveArea(path, &size);
    if (!data) data = File_ReadFromProgramDir(path, &size);
    if (!data) return false;
    bytes->assign(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size);
    MemoryManager_FreeBlock(data);
    return true;
}

bool LoadFromFile(CLegacySound* sound, const char* path, int32_t kind, bool preload)
{
    *sound = CLegacySound();
    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(path, &bytes)) return false;
    char* extension = Path_GetExtension(path);
    char* fileName = Path_GetFileName(path);
    sound->extension = extension ? extension : "";
    sound->fileName = fileName ? fileName : "";
    MemoryManager_FreeBlock(extension);
    MemoryManager_FreeBlock(fileName);
    sound->data = std::move(bytes);
    sound->kind = kind;
    sound->preload = preload;
    if (preload && !AudioDisabled) Prepare(sound);
    return true;
}

}  // namespace

void SoundHardware_SayErrors()
{
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) RunnerConsole->Print("AL Error : %08x(%d)\n", e, e);
    if (const ALenum e = alutGetError(); e != ALUT_ERROR_NO_ERROR)
        RunnerConsole->Print("ALUT Error : %s\n", alutGetErrorString(e));
}

bool Sound_Init(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    RunnerConsole->Print("Sound_Init()\n");
    if (size < 4) return Archive_Fault("SOND: the chunk is too short");
    const uint32_t count = Archive_U32(chunk);
    if (count > (size - 4) / 4) return Archive_Fault("SOND: %u sounds do not fit the chunk", count);
    Sound_ClearAll();
    Sounds.assign(count, nullptr);
    Names.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Archive_U32(chunk + 4 + 4 * i);
        if (offset == 0) continue;
        if (!Archive_InRange(offset, 36)) return Archive_Fault("SOND: sound %u lies outside", i);
        const uint8_t* record = ArchiveBase + offset;
        bool ok = true;
        const char* name = Archive_String(Archive_U32(record), &ok);
        const char* extension = Archive_String(Archive_U32(record + 8), &ok);
        const char* fileName = Archive_String(Archive_U32(record + 12), &ok);
        if (!ok) return false;
        auto* sound = new CLegacySound();
        sound->kind = static_cast<int32_t>(Archive_U32(record + 4));
        sound->extension = extension ? extension : "";
        sound->fileName = fileName ? fileName : "";
        float volume;
        const uint32_t word = Archive_U32(record + 20);
        std::memcpy(&volume, &word, 4);
        sound->volume = volume;
        sound->preload = Archive_U32(record + 28) != 0;
        sound->audoIndex = static_cast<int32_t>(Archive_U32(record + 32));
        Sounds[i] = sound;
        Names[i] = new std::string(name ? name : "");
    }
    return true;
}

bool Wave_Init(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    RunnerConsole->Print("Wave_Init()\n");
    // The entry table and the entries are read as far as the chunk and the
    // archive hold them, as the new system binds them: a sound whose index
    // lies past the table binds nothing, and an entry cut by the archive's end
    // holds what the archive holds (reading on would read outside it).
    const uint32_t count = size >= 4 ? Archive_U32(chunk) : 0;
    const uint32_t words = size >= 4 ? (size - 4) / 4 : 0;
    for (CLegacySound* sound : Sounds) {
        if (!sound || sound->audoIndex < 0) continue;
        const auto index = static_cast<uint32_t>(sound->audoIndex);
        if (index >= count || index >= words) continue;
        const uint32_t offset = Archive_U32(chunk + 4 + 4 * index);
        if (offset == 0 || !Archive_InRange(offset, 4)) continue;
        const uint32_t length = Archive_U32(ArchiveBase + offset);
        const uint32_t held = ArchiveLength - offset - 4;
        sound->entry = ArchiveBase + offset;
        sound->entryLength = length < held ? length : held;
    }
    return true;
}

void Sound_ClearAll()
{
    // Mend: the sound that started the music is known by its record's file
    // name; with every record gone it is none of them, and a later game's
    // sound of that file name would be asked of and stopped as music it never
    // started.
    CurrentMusicSound.clear();
    for (CLegacySound* sound : Sounds) Destroy(sound);
    for (std::string* name : Names) delete name;
    Sounds.clear();
    Names.clear();
}

bool Sound_PrepareAll()
{
    if (AudioDisabled) return true;
    for (CLegacySound* sound : Sounds) {
        // A close asked for meanwhile ends the start-up: the rest is not decoded.
        if (OS_CloseSignalled()) break;
        if (sound && sound->preload && sound->hardwareIndex == -1) Prepare(sound);
    }
    return true;
}

void Sound_FreeAll()
{
    Sound_ClearAll();
    for (HardwareEntry& entry : Hardware) FreeHardware(entry.sound);
    Hardware.clear();
    alGetError();
}

int32_t Sound_Count() { return static_cast<int32_t>(Sounds.size()); }
bool Sound_Exists(int32_t index) { return Get(index) != nullptr; }

const char* Sound_GetName(int32_t index)
{
    return Get(index) && Names[index] ? Names[index]->c_str() : "<undefined>";
}

int32_t Sound_FindByName(const char* name)
{
    for (size_t i = 0; name && i < Sounds.size(); ++i)
        if (Sounds[i] && Names[i] && *Names[i] == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t Sound_Add(const char* path, int32_t kind, bool preload)
{
    auto* sound = new CLegacySound();
    Sounds.push_back(sound);
    Names.push_back(new std::string(path ? path : ""));
    const int32_t index = static_cast<int32_t>(Sounds.size() - 1);
    return LoadFromFile(sound, path, kind, preload) ? index : -1;
}

bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload)
{
    if (index < 0 || index >= static_cast<int32_t>(Sounds.size())) return false;
    Destroy(Sounds[index]);
    Sounds[index] = new CLegacySound();
    return LoadFromFile(Sounds[index], path, kind, preload);
}

bool Sound_Delete(int32_t index)
{
    CLegacySound* sound = Get(index);
    if (!sound) return false;
    Destroy(sound);
    delete Names[index];
    Sounds[index] = nullptr;
    Names[index] = nullptr;
    return true;
}

int32_t LegacySound_GetKind(int32_t index)
{
    const CLegacySound* sound = Get(index);
    return sound ? sound->kind : -1;
}

bool LegacySound_GetPreload(int32_t index)
{
    const CLegacySound* sound = Get(index);
    return sound && sound->preload;
}

void LegacySound_Discard(int32_t index)
{
    if (CLegacySound* sound = Get(index)) Release(sound);
}

void LegacySound_Restore(int32_t index)
{
    // A sound that is already prepared keeps its slot rather than taking a second one.
    CLegacySound* sound = Get(index);
    if (sound && sound->hardwareIndex == -1 && !AudioDisabled) Prepare(sound);
}

int32_t LegacySound_GetHandle(int32_t index)
{
    CLegacySound* sound = Get(index);
    return sound ? Handle(sound) : -1;
}

bool LegacySound_Play(int32_t index, bool loop)
{
    CLegacySound* sound = Get(index);
    if (!sound) return false;
    const int32_t handle = Handle(sound);
    if (AudioDisabled) return true;
    if (EndsWith(sound->fileName, ".mp3") || EndsWith(sound->fileName, ".mid") || EndsWith(sound->fileName, ".midi")) {
        std::string file = sound->fileName;
        if (!EndsWith(file, ".mp3")) file = file.substr(0, file.rfind('.')) + ".mp3";
        if (!MusicFileName.empty()) StopMusic();
        MusicFileName = file;
        Mp3_Open(file.c_str(), loop, MusicVolume);
        CurrentMusicSound = sound->fileName;
    } else if (handle >= 0 && handle < static_cast<int32_t>(Hardware.size()) && Hardware[handle].sound) {
        HardwareSound* hw = Hardware[handle].sound;
        const ALuint source = hw->sources[hw->next];
        hw->next = (hw->next + 1) % 4;
        alSourcef(source, AL_GAIN, hw->volume * MasterVolume);
        SoundHardware_SayErrors();
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        SoundHardware_SayErrors();
        alSourcePlay(source);
        SoundHardware_SayErrors();
    }
    LegacySound_SetVolume(index, sound->volume, 1, false);
    return true;
}

bool LegacySound_Stop(int32_t index)
{
    CLegacySound* sound = Get(index);
    if (!sound) return false;
    const int32_t handle = Handle(sound);
    if (!CurrentMusicSound.empty() && sound->fileName == CurrentMusicSound) {
        StopMusic();
        CurrentMusicSound.clear();
    } else if (handle >= 0 && handle < static_cast<int32_t>(Hardware.size())) {
        StopHardware(Hardware[handle].sound);
    }
    return true;
}

bool LegacySound_IsPlaying(int32_t index)
{
    CLegacySound* sound = Get(index);
    if (!sound) return false;
    const int32_t handle = Handle(sound);
    if (!CurrentMusicSound.empty() && sound->fileName == CurrentMusicSound) return Mp3_IsPlaying();
    if (handle < 0 || handle >= static_cast<int32_t>(Hardware.size())) return false;
    return PlayingHardware(Hardware[handle].sound);
}

bool LegacySound_SetVolume(int32_t index, double volume, int32_t milliseconds, bool store)
{
    CLegacySound* sound = Get(index);
    if (!sound) return false;
    if (store) sound->volume = volume;
    Handle(sound);
    SetVolumeOf(sound, volume, milliseconds);
    return true;
}

void LegacySound_StopAll()
{
    for (HardwareEntry& entry : Hardware) StopHardware(entry.sound);
    StopMusic();
}

void Sound_SetMasterVolume(float volume) { MasterVolume = volume; }

void LegacySound_ResetHardwareState()
{
    MusicFileName.clear();
    MasterVolume = 1.0f;
    MusicVolume = 1.0f;
    MusicFadeStep = 0.0f;
    MusicFadeFrames = 0;
}

int32_t LegacySound_HardwareSlotsInUse()
{
    int32_t used = 0;
    for (const HardwareEntry& entry : Hardware) used += entry.used ? 1 : 0;
    return used;
}

void LegacySound_Tick()
{
    for (HardwareEntry& entry : Hardware) {
        if (entry.released && !PlayingHardware(entry.sound)) {
            FreeHardware(entry.sound);
            entry = HardwareEntry();
        }
        HardwareSound* hw = entry.sound;
        if (!hw || hw->fadeFrames <= 0) continue;
        float volume = hw->volume + hw->fadeStep;
        hw->volume = volume < 0 ? 0.0f : (volume > 1 ? 1.0f : volume);
        --hw->fadeFrames;
        for (ALuint source : hw->sources) {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            SoundHardware_SayErrors();
            if (state != AL_PLAYING) continue;
            alSourcef(source, AL_GAIN, hw->volume * MasterVolume);
            SoundHardware_SayErrors();
        }
    }
    if (MusicFadeFrames > 0) {
        --MusicFadeFrames;
        MusicVolume += MusicFadeStep;
        Mp3_SetVolume(MusicVolume);
    }
}
