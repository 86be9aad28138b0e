// libFuzzer target over the sound file readers: the first byte picks the Ogg
// Vorbis decoder (Tremor through the engine's memory reader) or the WAV
// reader (freealut); the rest is the file image.
// Only the engine's side (the memory reader, the PCM gathering) is built with
// the fuzzer's coverage: Tremor and freealut are the Debian packages' shared
// libraries, called as they are, and their sources are not part of this tree.
// So the corpus grows only by what the engine's code does with an input, and
// the decoders are searched by mutation alone, not steered by their own
// branches.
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
