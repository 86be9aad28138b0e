// The audio tick with 128 playing voices on 32 moving emitters, and Ogg
// Vorbis decode speed (Tremor through the engine's memory reader) against the
// oggdec tool on the same file, when the tool is installed.
#include <AL/al.h>
#include <AL/alut.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/ogg_audio.h"
#include "tools/lib/archive_audio.h"

namespace {

constexpr int32_t kRate = 44100;

void StartAudio()
{
    AudioDevice_OpenLoopback(kRate);
    alutInitWithoutContext(nullptr, nullptr);
    AudioNewSystem = true;
    Audio_Init();
    const std::vector<int16_t> tone = ArchiveAudio_Tone(441.0, 1.0, kRate, 1);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * 2), kRate);
    auto* sound = new CAudioSound();
    sound->alBuffer = int32_t(buffer);
    AudioSounds.push_back(sound);
}

void StopAudio()
{
    Audio_Quit();
    for (CAudioEmitter* emitter : AudioEmitters) delete emitter;
    AudioEmitters.clear();
    alutExit();
    AudioDevice_Close();
}

void BM_AudioTick128VoicesOn32MovingEmitters(benchmark::State& state)
{
    StartAudio();
    std::vector<int32_t> emitters;
    for (int i = 0; i < 32; ++i) emitters.push_back(Audio_EmitterCreate());
    for (int v = 0; v < 128; ++v) Audio_PlaySound(emitters[v % 32], 0, 1, 1);
    int32_t playing = 0;
    for (CAudioVoice* voice : AudioVoices) playing += voice->active;
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < emitters.size(); ++i)
            Audio_EmitterSetPosition(emitters[i], 100 * std::cos(t + i), 100 * std::sin(t + i), 0);
        Audio_Tick();
    }
    state.counters["voices"] = playing;
    StopAudio();
}
BENCHMARK(BM_AudioTick128VoicesOn32MovingEmitters)->Unit(benchmark::kMicrosecond);

const std::vector<uint8_t>& TestOgg()
{
    static const std::vector<uint8_t> ogg =
        ArchiveAudio_EncodeOgg(ArchiveAudio_Tone(441.0, 10.0, kRate, 2, 0.4), kRate, 2);
    return ogg;
}

void BM_OggDecodeTremor(benchmark::State& state)
{
    const std::vector<uint8_t>& ogg = TestOgg();
    if (ogg.empty()) {
        state.SkipWithError("oggenc is not installed");
        return;
    }
    std::vector<int16_t> pcm;
    int32_t channels = 0, rate = 0;
    for (auto _ : state) {
        Ogg_DecodeMemory(ogg.data(), uint32_t(ogg.size()), &pcm, &channels, &rate);
        benchmark::DoNotOptimize(pcm.data());
    }
    const double audioSeconds = double(pcm.size()) / channels / rate;
    state.counters["decode_s_per_audio_s"] =
        benchmark::Counter(audioSeconds * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_OggDecodeTremor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the oggdec tool decoding the same file to nothing (its
// process start is included).
void BM_OggDecodeOggdecTool(benchmark::State& state)
{
    const std::vector<uint8_t>& ogg = TestOgg();
    if (ogg.empty() || std::system("command -v oggdec >/dev/null 2>&1") != 0) {
        state.SkipWithError("oggenc or oggdec is not installed");
        return;
    }
    const std::string path = "/tmp/kwbench-" + std::to_string(::getpid()) + ".ogg";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    }
    const std::string command = "oggdec -Q -o /dev/null '" + path + "'";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
    state.counters["decode_s_per_audio_s"] =
        benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                 benchmark::Counter::kInvert);
    std::remove(path.c_str());
}
BENCHMARK(BM_OggDecodeOggdecTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
