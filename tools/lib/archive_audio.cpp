#include "tools/lib/archive_audio.h"

#include <lame.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// Writes an AUDO body at the builder's position (offsets absolute).
void WriteEntries(ArchiveBuilder& b, const std::vector<std::vector<uint8_t>>& entries)
{
    b.U32(uint32_t(entries.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < entries.size(); ++i) slots.push_back(b.Placeholder());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        b.Align4();
        b.Patch(slots[i], b.Here());
        b.U32(uint32_t(entries[i].size()));
        b.Bytes(entries[i].data(), entries[i].size());
    }
    b.Align4();
}

}  // namespace

void ArchiveAudio_Add(ArchiveDescription& archive, const AudioDescription& audio)
{
    archive.chunkWriters["SOND"] = [audio](ArchiveBuilder& b) {
        b.U32(uint32_t(audio.sounds.size()));
        std::vector<uint32_t> slots;
        for (size_t i = 0; i < audio.sounds.size(); ++i) slots.push_back(b.Placeholder());
        for (size_t i = 0; i < audio.sounds.size(); ++i) {
            if (!audio.sounds[i]) continue;
            const SoundDescription& s = *audio.sounds[i];
            b.Patch(slots[i], b.Here());
            b.StringRef(s.name);
            b.I32(s.kind);
            b.StringRef(s.extension, true);
            b.StringRef(s.fileName, true);
            b.U32(0);
            b.F32(s.volume);
            b.F32(0.0f);
            b.I32(s.group);
            b.I32(s.audoIndex);
        }
    };
    archive.chunkWriters["AUDO"] = [audio](ArchiveBuilder& b) { WriteEntries(b, audio.entries); };
    archive.chunkWriters["AGRP"] = [audio](ArchiveBuilder& b) {
        // No groups: the chunk is empty (length 0), not a count of 0; the
        // loader never acts on an empty chunk.
        if (audio.groups.empty()) return;
        b.U32(uint32_t(audio.groups.size()));
        std::vector<uint32_t> slots;
        for (size_t i = 0; i < audio.groups.size(); ++i) slots.push_back(b.Placeholder());
        for (size_t i = 0; i < audio.groups.size(); ++i) {
            b.Patch(slots[i], b.Here());
            b.StringRef(audio.groups[i]);
        }
    };
}

std::vector<uint8_t> ArchiveAudio_GroupFile(const std::vector<std::vector<uint8_t>>& entries)
{
    ArchiveBuilder b;
    b.Bytes("FORM", 4);
    b.U32(0);
    b.Bytes("AUDO", 4);
    const uint32_t length = b.Placeholder();
    WriteEntries(b, entries);
    b.Patch(length, b.Here() - 16);
    b.Patch(4, b.Here() - 8);
    return b.bytes;
}

std::vector<int16_t> ArchiveAudio_Tone(double frequency, double seconds, int32_t rate, int32_t channels,
                                       double amplitude)
{
    const auto frames = size_t(seconds * rate);
    std::vector<int16_t> samples;
    samples.reserve(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const auto v = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * double(i) / rate)));
        for (int32_t c = 0; c < channels; ++c) samples.push_back(v);
    }
    return samples;
}

std::vector<uint8_t> ArchiveAudio_Wav(const std::vector<int16_t>& samples, int32_t rate, int32_t channels)
{
    std::vector<uint8_t> out;
    const auto dataBytes = uint32_t(samples.size() * 2);
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, uint16_t(channels));
    PutU32(out, uint32_t(rate));
    PutU32(out, uint32_t(rate * channels * 2));
    PutU16(out, uint16_t(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, uint16_t(s));
    return out;
}

std::vector<uint8_t> ArchiveAudio_EncodeOgg(const std::vector<int16_t>& samples, int32_t rate, int32_t channels)
{
    char wavPath[] = "/tmp/kwaudio-XXXXXX";
    const int fd = mkstemp(wavPath);
    if (fd < 0) return {};
    close(fd);
    const std::string wav = wavPath;
    const std::string ogg = wav + ".ogg";
    {
        const std::vector<uint8_t> image = ArchiveAudio_Wav(samples, rate, channels);
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    // Both paths are our own temporary names: nothing from outside reaches the command.
    // A fixed stream serial number: the same samples give the same bytes.
    const std::string command = "oggenc -Q -q 4 -s 1 -o '" + ogg + "' '" + wav + "' 2>/dev/null";
    std::vector<uint8_t> result;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(ogg, std::ios::binary);
        result.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(wav.c_str());
    std::remove(ogg.c_str());
    return result;
}

std::vector<uint8_t> ArchiveAudio_EncodeMp3(const std::vector<int16_t>& samples, int32_t rate, int32_t channels,
                                            int32_t kbps)
{
    if (channels != 1 && channels != 2) return {};
    lame_global_flags* lame = lame_init();
    if (!lame) return {};
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    // No tag frame: the image is the audio frames alone.
    lame_set_bWriteVbrTag(lame, 0);
    std::vector<uint8_t> out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    const int frames = static_cast<int>(samples.size() / size_t(channels));
    // The encoder's own bound for one call: 1.25 x samples + 7200 bytes.
    std::vector<uint8_t> chunk(size_t(frames) * 5 / 4 + 7200);
    int n = channels == 1 ? lame_encode_buffer(lame, samples.data(), samples.data(), frames, chunk.data(),
                                               static_cast<int>(chunk.size()))
                          : lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data()), frames,
                                                           chunk.data(), static_cast<int>(chunk.size()));
    if (n >= 0) out.insert(out.end(), chunk.begin(), chunk.begin() + n);
    const int tail = n >= 0 ? lame_encode_flush(lame, chunk.data(), static_cast<int>(chunk.size())) : -1;
    if (tail >= 0) out.insert(out.end(), chunk.begin(), chunk.begin() + tail);
    lame_close(lame);
    if (n < 0 || tail < 0) out.clear();
    return out;
}
