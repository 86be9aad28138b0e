// libFuzzer target over the sound file readers: the first byte picks the Ogg
// Vorbis decoder (Tremor through the engine's memory reader) or the WAV
// reader (freealut); the rest is the file image.
#include <AL/alut.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/ogg_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool alutReady = alutInitWithoutContext(nullptr, nullptr);
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* image = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    if (data[0] & 1) {
        std::vector<int16_t> pcm;
        int32_t channels = 0, rate = 0;
        Ogg_DecodeMemory(image, length, &pcm, &channels, &rate);
    } else if (alutReady) {
        ALenum format;
        ALsizei bytes;
        ALfloat frequency;
        void* samples = alutLoadMemoryFromFileImage(image, static_cast<ALsizei>(length), &format, &bytes, &frequency);
        std::free(samples);
        alutGetError();
    }
    return 0;
}
