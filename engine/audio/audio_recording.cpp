// Capture devices and recorders; what a recorder captured reaches the game
// as asynchronous event 73 with a buffer.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/services/async_requests.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"

namespace {

struct AudioRecorder {
    int32_t sampleRate = 16000;
    ALenum format = AL_FORMAT_MONO16;
    std::string deviceName;
    bool recording = false;
    ALCdevice* device = nullptr;
};

std::vector<std::string> CaptureDeviceNames;
std::vector<AudioRecorder*> Recorders;

}  // namespace

int32_t Audio_GetRecorderCount()
{
    CaptureDeviceNames.clear();
    const ALCchar* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    while (names && *names) {
        CaptureDeviceNames.emplace_back(names);
        names += std::strlen(names) + 1;
    }
    return static_cast<int32_t>(CaptureDeviceNames.size());
}

int32_t Audio_GetRecorderInfo(int32_t index)
{
    const auto count = static_cast<int32_t>(CaptureDeviceNames.size());
    if (index < 0 || index > count) {
        RunnerConsole->Print("audio_get_recorder_info: device %d not available\n", index);
        return -1;
    }
    if (index == count) {
        RunnerConsole->Print("audio_get_recorder_info: device %d no longer attached\n", index);
        return -1;
    }
    const char* none = nullptr;
    return DsMap_CreateFromPairs(5, "name", 0.0, CaptureDeviceNames[index].c_str(), "index", double(index), none,
                                 "data_format", 4.0, none, "sample_rate", 16000.0, none, "channels", 0.0, none);
}

int32_t Audio_StartRecording(int32_t index)
{
    const auto count = static_cast<int32_t>(CaptureDeviceNames.size());
    if (index < 0 || index > count) {
        RunnerConsole->Print("audio_start_recording: device %d out of range\n", index);
        return -1;
    }
    if (index == count) {
        RunnerConsole->Print("audio_start_recording: device %d not available\n", index);
        return -1;
    }
    const std::string& name = CaptureDeviceNames[index];
    size_t slot = 0;
    while (slot < Recorders.size() && !(Recorders[slot] && Recorders[slot]->deviceName == name)) ++slot;
    if (slot == Recorders.size()) {
        slot = 0;
        while (slot < Recorders.size() && Recorders[slot]) ++slot;
        if (slot == Recorders.size()) Recorders.push_back(nullptr);
        ALCdevice* device = alcCaptureOpenDevice(name.c_str(), 16000, AL_FORMAT_MONO16, 32000);
        Audio_CheckALError("alcCaptureOpenDevice");
        if (!device) {
            RunnerConsole->Print("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
            return -1;
        }
        auto* recorder = new AudioRecorder();
        recorder->device = device;
        recorder->deviceName = name;
        Recorders[slot] = recorder;
    } else if (Recorders[slot]->recording) {
        RunnerConsole->Print("audio_start_recording: device %d already recording\n", index);
        return -1;
    }
    alcCaptureStart(Recorders[slot]->device);
    Audio_CheckALError("alcCaptureStart");
    Recorders[slot]->recording = true;
    return static_cast<int32_t>(slot);
}

int32_t Audio_StopRecording(int32_t index)
{
    AudioRecorder* recorder =
        index >= 0 && index < static_cast<int32_t>(Recorders.size()) ? Recorders[index] : nullptr;
    if (!recorder || !recorder->recording) {
        RunnerConsole->Print("audio_stop_recording : recorder %d is not currently recording\n", index);
        return -1;
    }
    alcCaptureStop(recorder->device);
    alcCaptureCloseDevice(recorder->device);
    delete recorder;
    Recorders[index] = nullptr;
    return 0;
}

int32_t Audio_PostRecorded(int32_t channelIndex, int32_t samples,
                           void (*fill)(void* context, uint8_t* into, int32_t samples), void* context)
{
    if (samples <= 0) return -1;
    const int32_t bytes = 2 * samples;
    const int32_t id = Buffer_Create(bytes, BUFFER_FAST, 0);
    Buffer* buffer = Buffer_Get(id);
    if (!buffer) return -1;
    fill(context, buffer->data, samples);
    buffer->usedSize = std::min(bytes, buffer->size);
    const char* none = nullptr;
    AsyncEvent_PostWithBuffer(DsMap_CreateFromPairs(3, "buffer_id", double(id), none, "channel_index",
                                                    double(channelIndex), none, "data_len", double(bytes), none),
                              id, ASYNC_EVENT_AUDIO_RECORDING);
    return id;
}

void Audio_TickRecorders()
{
    for (size_t slot = 0; slot < Recorders.size(); ++slot) {
        AudioRecorder* recorder = Recorders[slot];
        if (!recorder || !recorder->recording) continue;
        ALCint samples = 0;
        alcGetIntegerv(recorder->device, ALC_CAPTURE_SAMPLES, 1, &samples);
        // Delivered in blocks of more than a tenth of a second.
        if (double(samples) / recorder->sampleRate <= 0.1) continue;
        Audio_PostRecorded(
            int32_t(slot), samples,
            [](void* device, uint8_t* into, int32_t count) {
                alcCaptureSamples(static_cast<ALCdevice*>(device), into, count);
            },
            recorder->device);
    }
}
