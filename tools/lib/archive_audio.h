// Sound content for writer-built archives: the SOND records, the AUDO entries
// (whole WAV or Ogg Vorbis file images), the AGRP groups, audio group files,
// generated tones as WAV images, and Ogg images made by the separate encoder
// (oggenc from vorbis-tools; the engine itself never links an encoder), and
// MP3 images encoded with libmp3lame (music of the legacy sound system).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/lib/archive_writer.h"

struct SoundDescription {
    std::string name;          // the asset's name (snd_hit)
    int32_t kind = 101;        // 100 streamed Ogg file, 101 WAV, 102 Ogg in memory, 103 Ogg decoded on load
    std::string extension = ".wav";
    std::string fileName;      // the sound's file name ("" = none)
    float volume = 1.0f;
    int32_t group = 0;
    int32_t audoIndex = 0;
};

struct AudioDescription {
    std::vector<std::optional<SoundDescription>> sounds;  // nullopt: empty slot
    std::vector<std::vector<uint8_t>> entries;            // AUDO entries (empty: offset 0)
    std::vector<std::string> groups;                      // AGRP group names (none: an empty chunk)
};

// Installs writers for SOND, AUDO and AGRP into the archive description.
void ArchiveAudio_Add(ArchiveDescription& archive, const AudioDescription& audio);

// An audio group file: 8 header bytes, then an AUDO chunk whose entry offsets
// count from the file's start. Entry i holds entries[i] (empty: offset 0).
std::vector<uint8_t> ArchiveAudio_GroupFile(const std::vector<std::vector<uint8_t>>& entries);

// 16-bit PCM samples of a sine tone (interleaved when stereo).
std::vector<int16_t> ArchiveAudio_Tone(double frequency, double seconds, int32_t rate, int32_t channels,
                                       double amplitude = 0.5);
// A RIFF WAVE image of 16-bit PCM samples.
std::vector<uint8_t> ArchiveAudio_Wav(const std::vector<int16_t>& samples, int32_t rate, int32_t channels);
// An Ogg Vorbis image of the samples made by oggenc; empty when the encoder
// is missing or fails.
std::vector<uint8_t> ArchiveAudio_EncodeOgg(const std::vector<int16_t>& samples, int32_t rate, int32_t channels);
// An MP3 image (MPEG-1 layer III at the bit rate in kbit/s) of the samples,
// encoded with libmp3lame; empty when the encoder refuses them.
std::vector<uint8_t> ArchiveAudio_EncodeMp3(const std::vector<int16_t>& samples, int32_t rate, int32_t channels,
                                            int32_t kbps = 128);
