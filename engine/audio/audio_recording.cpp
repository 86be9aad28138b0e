// Capture devices and recorders. Delivering what a recorder captured
// (asynchronous event 73 with a buffer) joins with the buffer module.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/console.h"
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
