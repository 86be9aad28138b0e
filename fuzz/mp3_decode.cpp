// libFuzzer target over the MP3 decoder (libmpg123 through the engine's
// readers): a whole decode from memory, then, from a file read as it plays,
// a seek into the middle and a decode from there, as the music player does
// when it repeats or is sought.
#include <sys/mman.h>
#include <unistd.h>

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
    const int fd = memfd_create("mp3", MFD_CLOEXEC);
    if (fd < 0) return 0;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            close(fd);
            return 0;
        }
        done += size_t(n);
    }
    lseek(fd, 0, SEEK_SET);
    Mp3Decoder decoder;
    std::string reason;
    if (!decoder.OpenFile(fd, &reason)) return 0;
    decoder.SeekFrame(decoder.LengthFrames() / 2);
    std::vector<int16_t> block(1024 * 2);
    for (int i = 0; i < 64 && decoder.Read(block.data(), 1024) > 0; ++i) {
    }
    return 0;
}
