// The audio system on an OpenAL Soft loopback device: sources advance only
// as the test renders their mix, so voice lifetimes are exact and the mixed
// samples can be measured. The test runs in a temporary folder that stands
// for the program directory (streamed music and audio group files).
#pragma once

#include <AL/al.h>
#include <AL/alut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/options.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/launch_switches.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_audio.h"

constexpr int32_t kRate = 44100;

// The loudest sample from `from` on.
inline int32_t Peak(const std::vector<int16_t>& samples, size_t from = 0)
{
    int32_t peak = 0;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(int32_t(samples[i])));
    return peak;
}

// Upward zero crossings of the left channel per second.
inline double Frequency(const std::vector<int16_t>& samples)
{
    int32_t crossings = 0;
    for (size_t i = 2; i < samples.size(); i += 2)
        if (samples[i - 2] < 0 && samples[i] >= 0) ++crossings;
    return crossings / (double(samples.size() / 2) / kRate);
}

// Calls a built-in by name, registering its group first when the table does
// not have it yet.
inline RValue CallNamedBuiltin(const char* name, std::vector<RValue> args, void (*registerGroup)())
{
    int index = Code_Function_Find(name);
    if (index < 0) {
        registerGroup();
        index = Code_Function_Find(name);
    }
    EXPECT_GE(index, 0) << name;
    RValue result = Value_Undefined();
    if (index >= 0) Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
}

inline RValue Text(const char* text)
{
    RValue value = Value_Undefined();
    Value_SetString(&value, text);
    return value;
}

// A sound record of the given kind whose data is AUDO entry audo.
inline SoundDescription Sound(const std::string& name, int32_t kind, int32_t audo, const std::string& file = "")
{
    SoundDescription s;
    s.name = name;
    s.kind = kind;
    s.audoIndex = audo;
    s.fileName = file;
    return s;
}

// Emitters and the listener live until the program ends (a quit keeps them):
// a test that made them frees them, so that the next test's first emitter is
// emitter 0 again.
inline void Audio_FreeEmittersAndListener()
{
    for (CAudioEmitter* emitter : AudioEmitters) delete emitter;
    AudioEmitters.clear();
    delete AudioListener;
    AudioListener = nullptr;
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() / ("kwaudio-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        AudioDisabled = false;
        GameOptions.flags |= 4;
        Audio_InstallServices();
        // Media devices and their alias numbers live for the process: each
        // test starts without them, as a new process would.
        Mci_CloseAll();
        Mp3_ResetAliasNumber();
        ASSERT_TRUE(AudioDevice_OpenLoopback(kRate));
        ASSERT_TRUE(alutInitWithoutContext(nullptr, nullptr));
        AudioNewSystem = true;
        AudioSourceCount = 128;
        Audio_Init();
    }

    void TearDown() override
    {
        Audio_Quit();
        Audio_FreeEmittersAndListener();
        alutExit();
        Mci_CloseAll();
        Mp3_ResetAliasNumber();
        AudioDevice_Close();
        TestArchive_Unload();
        GameOptions.flags &= ~4u;
        AudioNewSystem = false;
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    // Loads an archive holding the sounds and prepares them.
    void LoadSounds(const AudioDescription& audio)
    {
        ArchiveDescription archive = TestArchive_Basic();
        ArchiveAudio_Add(archive, audio);
        ASSERT_TRUE(TestArchive_Load(archive).walk);
        Audio_PrepareSounds();
    }

    // Sound 0 in the default group, sound 1 in group 1 ("grp_music"), whose
    // file audiogroup1.dat holds its data.
    void LoadASoundInGroupOne()
    {
        const std::vector<uint8_t> wav = ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, kRate, 1), kRate, 1);
        WriteFile("audiogroup1.dat", ArchiveAudio_GroupFile({{}, wav}));
        AudioDescription audio;
        audio.groups = {"audiogroup_default", "grp_music"};
        SoundDescription inGroup = Sound("snd_group", 101, 1);
        inGroup.group = 1;
        audio.sounds = {Sound("snd_main", 101, 0), inGroup};
        audio.entries = {wav, {}};
        LoadSounds(audio);
    }

    // One WAV sound per tone length, ids 0.. in order.
    void LoadWavSounds(const std::vector<double>& seconds, double frequency = 441.0)
    {
        AudioDescription audio;
        for (size_t i = 0; i < seconds.size(); ++i) {
            SoundDescription sound;
            sound.name = "snd_" + std::to_string(i);
            sound.audoIndex = int32_t(i);
            audio.sounds.push_back(sound);
            audio.entries.push_back(ArchiveAudio_Wav(ArchiveAudio_Tone(frequency, seconds[i], kRate, 1), kRate, 1));
        }
        LoadSounds(audio);
    }

    // Renders the mix (stereo frames) and answers the samples.
    static std::vector<int16_t> Render(int32_t frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        AudioDevice_Render(out.data(), frames);
        return out;
    }

    static ALint SourceState(int32_t instance)
    {
        for (CAudioVoice* voice : AudioVoices) {
            if (voice->instanceId != instance) continue;
            ALint state = 0;
            alGetSourcei(Audio_VoiceSource(voice), AL_SOURCE_STATE, &state);
            return state;
        }
        return 0;
    }

    static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path previousFolder;
    std::filesystem::path folder;
};

// The rates a fade takes its frames from that have no whole frame rate (the
// fades' mend counts a millisecond a frame there), each row set up in turn
// in a room of its own; the room, the mode and the game clock come back
// after.
class FadeRates {
public:
    struct Rate {
        const char* what;
        bool layers;
        int32_t roomSpeed;
        double clockFps;
    };
    static constexpr Rate Rows[] = {
        {"a room of speed 0", false, 0, 0},
        {"a game clock of half a frame a second", true, 30, 0.5},
        {"a game clock of more frames a second than an int holds", true, 30, 1e10},
    };
    ~FadeRates()
    {
        ActiveRoom = savedRoom;
        LayersMode = savedLayers;
        MainGameClock = savedClock;
    }
    void Use(const Rate& rate)
    {
        room.speed = rate.roomSpeed;
        ActiveRoom = &room;
        LayersMode = rate.layers;
        MainGameClock.SetFPS(rate.clockFps);
    }

private:
    CRoomData* const savedRoom = ActiveRoom;
    const bool savedLayers = LayersMode;
    const GameClock savedClock = MainGameClock;
    CRoomData room;
};
