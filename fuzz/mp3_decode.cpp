// libFuzzer target over the MP3 decoder (libmpg123 through the engine's
// memory reader): a whole decode, then a seek into the middle and a decode
// from there, as the music player does when it repeats or is sought.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/mp3_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    std::vector<int16_t> pcm;
    int32_t channels = 0, rate = 0;
    Mp3_DecodeMemory(data, size, &pcm, &channels, &rate);
    Mp3Decoder decoder;
    std::string reason;
    if (!decoder.Open(std::vector<uint8_t>(data, data + size), &reason)) return 0;
    decoder.SeekFrame(decoder.LengthFrames() / 2);
    std::vector<int16_t> block(1024 * 2);
    for (int i = 0; i < 64 && decoder.Read(block.data(), 1024) > 0; ++i) {
    }
    return 0;
}
