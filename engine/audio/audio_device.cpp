#include "engine/audio/audio_device.h"
#include "engine/audio/mci_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/user_environment.h"

namespace {

ALCdevice* Device = nullptr;
ALCcontext* Context = nullptr;
bool Loopback = false;
bool LoopbackAutoAdvance = false;  // the silent fallback: ticks render and drop
int32_t LoopbackRate = 44100;
double LoopbackCarry = 0.0;  // fractional frames owed to the next tick
// The silent output mixes into floats: the same source timing without the
// output limiter and the conversion to 16 bits that integer output adds, and
// the mix is dropped anyway.
std::vector<float> Scratch;

LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT LoopbackSupported = nullptr;
LPALCRENDERSAMPLESSOFT LoopbackRender = nullptr;

bool LoadLoopbackEntries()
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    LoopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    LoopbackSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    LoopbackRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return LoopbackOpen && LoopbackSupported && LoopbackRender;
}

void CloseAtExit() { AudioDevice_Close(); }

// ALSA's error handler and the function that sets it (snd_lib_error_set_handler:
// a null handler puts ALSA's own back, which prints to standard error).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void AlsaSaysNothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA as OpenAL Soft reaches it: the same library, loaded by its name (OpenAL
// Soft loads it so too, and then shares this copy). Null where it is missing,
// and then OpenAL Soft plays through no ALSA either.
AlsaSetErrorHandler AlsaErrorHandlerSetter()
{
    static AlsaSetErrorHandler setter = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        return alsa ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
    }();
    return setter;
}

// Without a sound card the look for the default device had the sound
// libraries print their own lines on standard error (ALSA's eight, OpenAL
// Soft's "(EE) ALCplaybackAlsa_open: ..."), where the console's one line says
// it all. A user who set OpenAL Soft's log level (ALSOFT_LOGLEVEL) hears both
// libraries as they are. Otherwise OpenAL Soft logs nothing: it reads the
// level once, at its first use, which in the program is the look for the
// device (so the level holds for the whole run); and ALSA's messages are
// dropped while the device is looked for, its own handler put back after.
// The level is set in the environment once, as early as the program can
// (AudioDevice_ChooseLibraryLogging): by the look, the graphics library's
// threads run, and setenv may move the environment under a getenv of theirs.
bool LibrariesQuieted()
{
    // The programs the game starts see the user's own setting (none).
    static const bool quiet = UserEnvironment_SetForLibraries("ALSOFT_LOGLEVEL", "0");
    return quiet;
}

bool MakeContext(const ALCint* attributes)
{
    Context = alcCreateContext(Device, attributes);
    if (!Context || !alcMakeContextCurrent(Context)) {
        if (Context) alcDestroyContext(Context);
        Context = nullptr;
        alcCloseDevice(Device);
        Device = nullptr;
        return false;
    }
    // Runs that end by exiting at once (a fatal error, -headless after the
    // room's creation code) skip the shutdown: the device is closed at exit
    // all the same, before the library's own clean-up, which complains of a
    // device left open.
    static bool closeAtExit = false;
    if (!closeAtExit) closeAtExit = std::atexit(CloseAtExit) == 0;
    return true;
}

bool OpenLoopbackDevice(int32_t rate, ALCenum sampleType)
{
    if (!LoadLoopbackEntries()) return false;
    Device = LoopbackOpen(nullptr);
    if (!Device) return false;
    if (!LoopbackSupported(Device, rate, ALC_STEREO_SOFT, sampleType)) {
        alcCloseDevice(Device);
        Device = nullptr;
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, sampleType,
                                 ALC_FREQUENCY, rate, 0};
    if (!MakeContext(attributes)) return false;
    Loopback = true;
    LoopbackRate = rate;
    LoopbackCarry = 0.0;
    return true;
}

}  // namespace

void AudioDevice_ChooseLibraryLogging() { LibrariesQuieted(); }

bool AudioDevice_Open()
{
    if (Context) return true;
    // ALSA's lines are dropped only while the default device is looked for.
    const AlsaSetErrorHandler alsa = LibrariesQuieted() ? AlsaErrorHandlerSetter() : nullptr;
    if (alsa) alsa(AlsaSaysNothing);
    Device = alcOpenDevice(nullptr);
    if (alsa) alsa(nullptr);
    if (Device && MakeContext(nullptr)) {
        Loopback = false;
        return true;
    }
    if (AudioDevice_OpenSilent()) {
        RunnerConsole->Print("No sound device: audio runs silent on the null output\n");
        return true;
    }
    RunnerConsole->Print("No sound device and no null output: audio is off\n");
    return false;
}

bool AudioDevice_OpenLoopback(int32_t rate)
{
    AudioDevice_Close();
    return OpenLoopbackDevice(rate, ALC_SHORT_SOFT);  // rendered by the caller only
}

bool AudioDevice_OpenSilent()
{
    AudioDevice_Close();
    if (!OpenLoopbackDevice(44100, ALC_FLOAT_SOFT) && !OpenLoopbackDevice(44100, ALC_SHORT_SOFT)) return false;
    LoopbackAutoAdvance = true;
    return true;
}

void AudioDevice_Close()
{
    // The media devices' sources belong to this context; the devices stay open.
    if (Context) Mci_ReleaseOutput();
    if (Context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Context);
        Context = nullptr;
    }
    if (Device) {
        alcCloseDevice(Device);
        Device = nullptr;
    }
    Loopback = false;
    LoopbackAutoAdvance = false;
}

bool AudioDevice_IsOpen() { return Context != nullptr; }
bool AudioDevice_IsLoopback() { return Loopback; }

bool AudioDevice_Render(int16_t* out, int32_t frames)
{
    if (!Loopback || !Device || frames <= 0) return false;
    LoopbackRender(Device, out, frames);
    return true;
}

void AudioDevice_AdvanceFrame(double fps)
{
    if (!Loopback || !LoopbackAutoAdvance || !Device) return;
    if (fps <= 0) fps = 30;
    LoopbackCarry += LoopbackRate / fps;
    const auto frames = static_cast<int32_t>(LoopbackCarry);
    LoopbackCarry -= frames;
    if (frames <= 0) return;
    // Room for two channels of floats, or of 16-bit samples when floats were refused.
    Scratch.resize(static_cast<size_t>(frames) * 2);
    LoopbackRender(Device, Scratch.data(), frames);
}

const char* AudioDevice_Name()
{
    if (!Device) return "";
    const ALCchar* name = alcGetString(Device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}
