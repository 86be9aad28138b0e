// MP3 decoding through libmpg123 from a file image held in memory or from an
// open file read as it plays: 16-bit PCM at the file's own rate, mono or
// stereo, with an exact length from a scan of every frame header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct mpg123_handle_struct;

class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Takes the image; false with the reason when it holds no MPEG audio
    // stream the decoder can play.
    bool Open(std::vector<uint8_t> image, std::string* reason);
    // Takes an open file and reads it as the stream plays, as a media
    // device does: a file of any size, and one that gives fewer bytes than
    // its size plays what it gives. The decoder closes the file.
    bool OpenFile(int fd, std::string* reason);
    int32_t Rate() const { return rate; }
    int32_t Channels() const { return channels; }
    int64_t LengthFrames() const { return lengthFrames; }
    // Decodes up to `frames` frames into out (Channels() samples a frame);
    // answers the frames decoded, 0 at the end of the stream or at a fault
    // the decoder cannot pass.
    int32_t Read(int16_t* out, int32_t frames);
    // Moves to a frame of the stream (clamped to its length).
    bool SeekFrame(int64_t frame);

    // The reader libmpg123 calls (public for its callbacks only): the file
    // when there is one, else the image.
    int fd = -1;
    std::vector<uint8_t> image;
    size_t readPos = 0;

private:
    bool Start(std::string* reason);

    mpg123_handle_struct* handle = nullptr;
    int32_t rate = 0;
    int32_t channels = 0;
    int64_t lengthFrames = 0;
};

// Decodes a whole image (the fuzzer and the tests): false when it holds no
// MPEG audio. The PCM of a damaged stream ends where decoding had to stop.
bool Mp3_DecodeMemory(const uint8_t* data, size_t length, std::vector<int16_t>* pcm, int32_t* channels,
                      int32_t* rate);
