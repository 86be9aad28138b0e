#include "engine/audio/mp3_decoder.h"

#include <mpg123.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

mpg123_ssize_t ReadImage(void* handle, void* out, size_t count)
{
    auto* decoder = static_cast<Mp3Decoder*>(handle);
    if (decoder->fd >= 0) {
        for (;;) {
            const ssize_t n = read(decoder->fd, out, count);
            if (n >= 0 || errno != EINTR) return n;
        }
    }
    const size_t left = decoder->image.size() - std::min(decoder->readPos, decoder->image.size());
    const size_t n = std::min(count, left);
    if (n) std::memcpy(out, decoder->image.data() + decoder->readPos, n);
    decoder->readPos += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekImage(void* handle, off_t offset, int whence)
{
    auto* decoder = static_cast<Mp3Decoder*>(handle);
    if (decoder->fd >= 0) return lseek(decoder->fd, offset, whence);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(decoder->readPos);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(decoder->image.size());
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(decoder->image.size())) return -1;
    decoder->readPos = static_cast<size_t>(target);
    return static_cast<off_t>(target);
}

bool LibraryReady()
{
    // Since 1.27 the call does nothing; older libraries need it once.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

}  // namespace

Mp3Decoder::~Mp3Decoder()
{
    if (handle) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
    if (fd >= 0) close(fd);
}

bool Mp3Decoder::Open(std::vector<uint8_t> bytes, std::string* reason)
{
    image = std::move(bytes);
    readPos = 0;
    if (image.empty()) {
        *reason = "the file is empty";
        return false;
    }
    return Start(reason);
}

bool Mp3Decoder::OpenFile(int file, std::string* reason)
{
    fd = file;
    return Start(reason);
}

bool Mp3Decoder::Start(std::string* reason)
{
    int error = MPG123_OK;
    if (!LibraryReady() || !(handle = mpg123_new(nullptr, &error))) {
        *reason = std::string("the MP3 decoder cannot start: ") + mpg123_plain_strerror(error);
        return false;
    }
    // No printing on stderr, no resampling: the output takes the file's rate.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(handle, ReadImage, SeekImage, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, this) != MPG123_OK) {
        *reason = std::string("the MP3 decoder cannot read the file: ") + mpg123_strerror(handle);
        return false;
    }
    long fileRate = 0;
    int fileChannels = 0, encoding = 0;
    if (mpg123_getformat(handle, &fileRate, &fileChannels, &encoding) != MPG123_OK || fileRate <= 0 ||
        (fileChannels != 1 && fileChannels != 2)) {
        *reason = "the file holds no MPEG audio stream";
        return false;
    }
    rate = static_cast<int32_t>(fileRate);
    channels = fileChannels;
    // The exact length needs every frame header; the scan reads them without
    // decoding and leaves the stream at its start.
    mpg123_scan(handle);
    const off_t length = mpg123_length(handle);
    lengthFrames = length > 0 ? static_cast<int64_t>(length) : 0;
    mpg123_seek(handle, 0, SEEK_SET);
    return true;
}

int32_t Mp3Decoder::Read(int16_t* out, int32_t frames)
{
    if (!handle || frames <= 0) return 0;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    size_t filled = 0;
    const size_t wanted = frameBytes * static_cast<size_t>(frames);
    // A decoder that answers nothing three times in a row has met data it
    // cannot pass; the stream ends there.
    int idle = 0;
    while (filled < wanted && idle < 3) {
        size_t done = 0;
        const int result =
            mpg123_read(handle, reinterpret_cast<unsigned char*>(out) + filled, wanted - filled, &done);
        filled += done;
        idle = done ? 0 : idle + 1;
        if (result == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            mpg123_getformat(handle, &newRate, &newChannels, &encoding);
            // One queue plays one format: a stream that changes it ends here.
            if (newRate != rate || newChannels != channels) break;
            continue;
        }
        if (result != MPG123_OK) break;
    }
    return static_cast<int32_t>(filled / frameBytes);
}

bool Mp3Decoder::SeekFrame(int64_t frame)
{
    if (!handle) return false;
    frame = std::clamp<int64_t>(frame, 0, lengthFrames);
    return mpg123_seek(handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

bool Mp3_DecodeMemory(const uint8_t* data, size_t length, std::vector<int16_t>* pcm, int32_t* channels,
                      int32_t* rate)
{
    pcm->clear();
    Mp3Decoder decoder;
    std::string reason;
    if (!decoder.Open(std::vector<uint8_t>(data, data + length), &reason)) return false;
    *channels = decoder.Channels();
    *rate = decoder.Rate();
    std::vector<int16_t> block(4096 * static_cast<size_t>(decoder.Channels()));
    while (const int32_t frames = decoder.Read(block.data(), 4096))
        pcm->insert(pcm->end(), block.begin(), block.begin() + frames * decoder.Channels());
    return true;
}
