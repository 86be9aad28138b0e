// The media-command interpreter: parses the command texts, keeps the open
// mpegvideo devices by alias and streams each one's MP3 on its own OpenAL
// source, refilled from the main thread.
#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mci_audio.h"
#include "engine/audio/mp3_decoder.h"
#include "engine/services/file_io.h"

namespace {

constexpr int32_t BufferCount = 4;
constexpr int32_t BufferFrames = 8192;  // four of them hold 0.74 s at 44.1 kHz: frame hitches do not starve

enum class Mode { Stopped, Playing, Paused };

struct Mp3Device {
    std::string alias;
    uint32_t id = 0;  // the device's number: every open takes the next one
    Mp3Decoder decoder;
    ALuint source = 0;
    ALuint buffers[BufferCount] = {};
    int64_t bufferStart[BufferCount] = {};  // the file frame each queued buffer begins at
    int32_t bufferLength[BufferCount] = {};
    std::vector<int32_t> queue;  // buffer indices in play order
    std::vector<int32_t> spare;
    Mode mode = Mode::Stopped;
    bool repeat = false;
    bool decoderEnded = false;
    int64_t position = 0;  // the file frame playing continues from, when not playing
    int32_t volume = 1000;
    std::vector<int16_t> pcm;

    ~Mp3Device()
    {
        if (!source) return;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(BufferCount, buffers);
        alGetError();
    }
};

std::vector<std::unique_ptr<Mp3Device>> Devices;
uint32_t LastDeviceId = 0;
std::string Sent[64];
int32_t SentCount = 0;

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Words of a command; a double-quoted part is one word without its quotes.
std::vector<std::string> Words(const char* command)
{
    std::vector<std::string> words;
    const char* p = command;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (!*p) break;
        std::string word;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"') word += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') word += *p++;
        }
        words.push_back(word);
    }
    return words;
}

Mp3Device* Find(const std::string& alias)
{
    const std::string key = Lower(alias);
    for (auto& device : Devices)
        if (Lower(device->alias) == key) return device.get();
    return nullptr;
}

int64_t MsToFrames(const Mp3Device& d, int64_t ms) { return ms * d.decoder.Rate() / 1000; }
int64_t FramesToMs(const Mp3Device& d, int64_t frames) { return frames * 1000 / std::max(1, d.decoder.Rate()); }

// The file frame being heard: the first queued buffer's start plus how far
// the source is into the queue.
int64_t PlayingFrame(const Mp3Device& d)
{
    if (d.queue.empty()) return d.position;
    ALint offset = 0;
    alGetSourcei(d.source, AL_SAMPLE_OFFSET, &offset);
    int64_t left = offset;
    for (int32_t b : d.queue) {
        if (left < d.bufferLength[b]) return d.bufferStart[b] + left;
        left -= d.bufferLength[b];
    }
    const int32_t last = d.queue.back();
    return d.bufferStart[last] + d.bufferLength[last];
}

void Unqueue(Mp3Device& d, bool all)
{
    ALint processed = 0;
    if (all) {
        alSourceStop(d.source);
        processed = static_cast<ALint>(d.queue.size());
    } else {
        alGetSourcei(d.source, AL_BUFFERS_PROCESSED, &processed);
    }
    for (ALint i = 0; i < processed && !d.queue.empty(); ++i) {
        ALuint buffer = d.buffers[d.queue.front()];
        alSourceUnqueueBuffers(d.source, 1, &buffer);
        d.spare.push_back(d.queue.front());
        d.queue.erase(d.queue.begin());
    }
    alGetError();
}

// Decodes into the spare buffers and queues them; at the end of the stream a
// repeating device starts again from the top.
void Fill(Mp3Device& d)
{
    const int32_t channels = d.decoder.Channels();
    d.pcm.resize(static_cast<size_t>(BufferFrames) * static_cast<size_t>(channels));
    while (!d.spare.empty() && !d.decoderEnded) {
        int64_t start = d.position;
        int32_t frames = d.decoder.Read(d.pcm.data(), BufferFrames);
        if (frames == 0 && d.repeat && d.decoder.LengthFrames() > 0) {
            d.decoder.SeekFrame(0);
            start = 0;
            frames = d.decoder.Read(d.pcm.data(), BufferFrames);
        }
        if (frames == 0) {
            d.decoderEnded = true;
            break;
        }
        const int32_t b = d.spare.back();
        d.spare.pop_back();
        alBufferData(d.buffers[b], channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, d.pcm.data(),
                     frames * channels * static_cast<ALsizei>(sizeof(int16_t)), d.decoder.Rate());
        alSourceQueueBuffers(d.source, 1, &d.buffers[b]);
        d.bufferStart[b] = start;
        d.bufferLength[b] = frames;
        d.position = start + frames;  // where the next buffer begins
        d.queue.push_back(b);
    }
    alGetError();
}

// Moves a playing device on: gives back what was heard, decodes more,
// restarts a source that ran dry, and stops a device whose stream ended.
void Update(Mp3Device& d)
{
    if (d.mode != Mode::Playing || !d.source) return;
    Unqueue(d, false);
    Fill(d);
    ALint state = 0;
    alGetSourcei(d.source, AL_SOURCE_STATE, &state);
    if (d.queue.empty()) {
        d.mode = Mode::Stopped;
        d.position = d.decoder.LengthFrames();
    } else if (state != AL_PLAYING) {
        alSourcePlay(d.source);
    }
}

// Stops playing and keeps the place as the one to continue from.
void Halt(Mp3Device& d, int64_t frame)
{
    Unqueue(d, true);
    d.mode = Mode::Stopped;
    d.position = std::clamp<int64_t>(frame, 0, d.decoder.LengthFrames());
    d.decoder.SeekFrame(d.position);
    d.decoderEnded = false;
}

// Gives the device a source and its buffers on the open audio output: when it
// is opened, and again once the output that held its last ones was closed and
// another opened (a game ended and the next one began). False without an
// output.
bool Attach(Mp3Device& d)
{
    if (d.source) return true;
    if (!alcGetCurrentContext()) return false;
    alGetError();
    alGenSources(1, &d.source);
    if (alGetError() != AL_NO_ERROR) {
        d.source = 0;
        return false;
    }
    alGenBuffers(BufferCount, d.buffers);
    // Music is heard as it is, wherever the listener stands.
    alSourcei(d.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(d.source, AL_POSITION, 0, 0, 0);
    alSourcef(d.source, AL_ROLLOFF_FACTOR, 0);
    alSourcef(d.source, AL_GAIN, static_cast<float>(d.volume) / 1000.0f);
    alGetError();
    d.queue.clear();
    d.spare.clear();
    for (int32_t b = BufferCount - 1; b >= 0; --b) d.spare.push_back(b);
    return true;
}

// The audio output closes: the device gives its source and buffers back to
// it and stays open, as an open media device stays for the whole process. It
// keeps its mode and the place it was heard at; a playing one plays on from
// there once it has an output again.
void Detach(Mp3Device& d)
{
    if (!d.source) return;
    if (d.mode != Mode::Stopped) {
        const int64_t frame = PlayingFrame(d);
        Unqueue(d, true);
        d.position = frame;
        d.decoder.SeekFrame(frame);
        d.decoderEnded = false;
    }
    alSourceStop(d.source);
    alSourcei(d.source, AL_BUFFER, 0);
    alDeleteSources(1, &d.source);
    alDeleteBuffers(BufferCount, d.buffers);
    alGetError();
    d.source = 0;
    std::fill(std::begin(d.buffers), std::end(d.buffers), 0u);
    d.queue.clear();
    d.spare.clear();
}

void Answer(char* answer, size_t size, const std::string& text)
{
    if (!answer || !size) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(answer, text.data(), n);
    answer[n] = 0;
}

// Opens the file for the decoder, which reads it as it plays (a file of any
// size; one that gives fewer bytes than its size plays what it gives); an
// error code when it cannot be had.
uint32_t OpenFile(const std::string& path, int* out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? MCI_ERROR_FILE_NOT_FOUND : MCI_ERROR_NOT_A_FILE;
    struct stat st;
    uint8_t first = 0;
    ssize_t got = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do got = pread(fd, &first, 1, 0);
        while (got < 0 && errno == EINTR);
    }
    if (got <= 0) {
        close(fd);
        return got == 0 ? uint32_t(MCI_ERROR_EMPTY_FILE) : uint32_t(MCI_ERROR_NOT_A_FILE);
    }
    *out = fd;
    return 0;
}

bool EndsWithMp3(const std::string& path)
{
    return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".mp3";
}

uint32_t Open(const std::vector<std::string>& w)
{
    if (w.size() < 2) return MCI_ERROR_BAD_PARAMETER;
    const std::string target = w[1];
    std::string type, alias = target;
    for (size_t i = 2; i < w.size(); ++i) {
        const std::string key = Lower(w[i]);
        if ((key == "type" || key == "alias") && i + 1 < w.size())
            (key == "type" ? type : alias) = w[++i];
        else if (key != "shareable")
            return MCI_ERROR_BAD_PARAMETER;
    }
    type = Lower(type);
    if (type.empty() && EndsWithMp3(target)) type = "mpegvideo";
    if (type != "mpegvideo") return MCI_ERROR_UNKNOWN_TYPE;
    if (Find(alias)) return MCI_ERROR_ALIAS_IN_USE;
    char path[4096];
    Path_ToOnDisk(path, sizeof path, target.c_str());
    int fd = -1;
    if (const uint32_t error = OpenFile(path, &fd)) return error;
    auto device = std::make_unique<Mp3Device>();
    std::string reason;
    if (!device->decoder.OpenFile(fd, &reason)) return MCI_ERROR_NOT_MP3;
    if (!Attach(*device)) return MCI_ERROR_NO_OUTPUT;
    device->alias = alias;
    device->id = ++LastDeviceId;
    Devices.push_back(std::move(device));
    return 0;
}

uint32_t Set(Mp3Device& d, const std::vector<std::string>& w)
{
    (void)d;
    std::string rest;
    for (size_t i = 2; i < w.size(); ++i) rest += (rest.empty() ? "" : " ") + Lower(w[i]);
    if (rest == "time format milliseconds" || rest == "time format ms") return 0;
    if (rest == "seek exactly on" || rest == "seek exactly off") return 0;  // seeks are always exact
    return MCI_ERROR_BAD_PARAMETER;
}

uint32_t Play(Mp3Device& d, const std::vector<std::string>& w)
{
    bool repeat = false;
    for (size_t i = 2; i < w.size(); ++i) {
        if (Lower(w[i]) == "repeat")
            repeat = true;
        else
            return MCI_ERROR_BAD_PARAMETER;
    }
    d.repeat = repeat;
    if (d.mode == Mode::Paused) {
        alSourcePlay(d.source);
        d.mode = Mode::Playing;
    } else if (d.mode == Mode::Stopped) {
        if (d.position >= d.decoder.LengthFrames()) Halt(d, 0);
        d.decoderEnded = false;
        d.mode = Mode::Playing;
    }
    d.decoderEnded = false;  // a repeat asked for now goes on past the end
    Update(d);
    alGetError();
    return 0;
}

uint32_t Seek(Mp3Device& d, const std::vector<std::string>& w)
{
    if (w.size() != 4 || Lower(w[2]) != "to") return MCI_ERROR_BAD_PARAMETER;
    const std::string where = Lower(w[3]);
    if (where == "start") {
        Halt(d, 0);
    } else if (where == "end") {
        Halt(d, d.decoder.LengthFrames());
    } else {
        char* end = nullptr;
        const long long ms = std::strtoll(where.c_str(), &end, 10);
        if (where.empty() || *end) return MCI_ERROR_BAD_PARAMETER;
        if (ms < 0 || ms > FramesToMs(d, d.decoder.LengthFrames())) return MCI_ERROR_OUT_OF_RANGE;
        Halt(d, MsToFrames(d, ms));
    }
    return 0;
}

uint32_t Status(Mp3Device& d, const std::vector<std::string>& w, char* answer, size_t size)
{
    if (w.size() != 3) return MCI_ERROR_BAD_PARAMETER;
    const std::string item = Lower(w[2]);
    if (item == "mode") {
        Answer(answer, size, d.mode == Mode::Playing ? "playing" : d.mode == Mode::Paused ? "paused" : "stopped");
    } else if (item == "length") {
        Answer(answer, size, std::to_string(FramesToMs(d, d.decoder.LengthFrames())));
    } else if (item == "position") {
        const int64_t frame = d.mode == Mode::Stopped ? d.position : PlayingFrame(d);
        Answer(answer, size, std::to_string(FramesToMs(d, frame)));
    } else if (item == "volume") {
        Answer(answer, size, std::to_string(d.volume));
    } else {
        return MCI_ERROR_BAD_PARAMETER;
    }
    return 0;
}

uint32_t SetAudio(Mp3Device& d, const std::vector<std::string>& w)
{
    if (w.size() != 5 || Lower(w[2]) != "volume" || Lower(w[3]) != "to") return MCI_ERROR_BAD_PARAMETER;
    char* end = nullptr;
    const long level = std::strtol(w[4].c_str(), &end, 10);
    if (w[4].empty() || *end) return MCI_ERROR_BAD_PARAMETER;
    if (level < 0 || level > 1000) return MCI_ERROR_OUT_OF_RANGE;
    d.volume = static_cast<int32_t>(level);
    alSourcef(d.source, AL_GAIN, static_cast<float>(level) / 1000.0f);
    alGetError();
    return 0;
}

void Close(Mp3Device* device)
{
    Devices.erase(std::remove_if(Devices.begin(), Devices.end(), [&](auto& d) { return d.get() == device; }),
                  Devices.end());
}

uint32_t Execute(const char* command, char* answer, size_t size)
{
    std::vector<std::string> w = Words(command);
    // Every command is done when it returns: waiting changes nothing, and
    // there is no window to notify.
    bool waited = false;
    while (w.size() > 2 && (Lower(w.back()) == "wait" || Lower(w.back()) == "notify")) {
        waited = waited || Lower(w.back()) == "wait";
        w.pop_back();
    }
    if (w.empty()) return MCI_ERROR_UNKNOWN_COMMAND;
    const std::string verb = Lower(w[0]);
    static const char* const Verbs[] = {"open", "close", "play", "pause", "resume", "stop",
                                        "seek", "set", "status", "setaudio"};
    if (std::none_of(std::begin(Verbs), std::end(Verbs), [&](const char* v) { return verb == v; }))
        return MCI_ERROR_UNKNOWN_COMMAND;
    if (w.size() < 2) return MCI_ERROR_BAD_PARAMETER;
    // No CD drive here.
    if (Lower(w[1]) == "cdaudio") return MCI_ERROR_NO_DEVICE;
    if (verb == "open") {
        for (size_t i = 2; i + 1 < w.size(); ++i)
            if (Lower(w[i]) == "type" && Lower(w[i + 1]) == "cdaudio") return MCI_ERROR_NO_DEVICE;
        return Open(w);
    }
    if (verb == "close" && Lower(w[1]) == "all") {
        Mci_CloseAll();
        return 0;
    }
    Mp3Device* device = Find(w[1]);
    if (!device) return MCI_ERROR_NOT_OPEN;
    // Closing and asking need no output; the rest act on the device's source.
    if (!Attach(*device) && verb != "close" && verb != "status") return MCI_ERROR_NO_OUTPUT;
    Update(*device);
    if (verb == "close") {
        if (w.size() != 2) return MCI_ERROR_BAD_PARAMETER;
        Close(device);
        return 0;
    }
    if (verb == "play") return waited ? MCI_ERROR_BAD_PARAMETER : Play(*device, w);
    if (verb == "set") return Set(*device, w);
    if (verb == "status") return Status(*device, w, answer, size);
    if (verb == "setaudio") return SetAudio(*device, w);
    if (verb == "seek") return Seek(*device, w);
    if (w.size() != 2) return MCI_ERROR_BAD_PARAMETER;
    if (verb == "pause") {
        if (device->mode == Mode::Playing) {
            alSourcePause(device->source);
            device->mode = Mode::Paused;
        }
    } else if (verb == "resume") {
        if (device->mode == Mode::Paused) {
            alSourcePlay(device->source);
            device->mode = Mode::Playing;
            Update(*device);  // one paused while the output closed has nothing queued yet
        }
    } else {  // stop
        if (device->mode != Mode::Stopped) Halt(*device, PlayingFrame(*device));
    }
    alGetError();
    return 0;
}

}  // namespace

uint32_t Mci_SendString(const char* command, char* answer, size_t answerSize)
{
    Sent[SentCount % 64] = command ? command : "";
    ++SentCount;
    if (answer && answerSize) answer[0] = 0;
    return Execute(command ? command : "", answer, answerSize);
}

void Mci_GetErrorString(uint32_t error, char* text, size_t size)
{
    const char* message = "Unknown media device error.";
    switch (error) {
    case 0: message = "The command was carried out."; break;
    case MCI_ERROR_NO_DEVICE: message = "The media device is not available."; break;
    case MCI_ERROR_UNKNOWN_COMMAND: message = "The command is not known."; break;
    case MCI_ERROR_BAD_PARAMETER: message = "The command has a parameter the device does not know."; break;
    case MCI_ERROR_NOT_OPEN: message = "No device is open under that name."; break;
    case MCI_ERROR_ALIAS_IN_USE: message = "The alias is already in use by another open device."; break;
    case MCI_ERROR_FILE_NOT_FOUND: message = "The file was not found."; break;
    case MCI_ERROR_NOT_A_FILE: message = "The path does not name a readable file."; break;
    case MCI_ERROR_EMPTY_FILE: message = "The file is empty."; break;
    case MCI_ERROR_NOT_MP3: message = "The file is not an MP3 file: it holds no MPEG audio stream."; break;
    case MCI_ERROR_NO_OUTPUT: message = "No audio output is open."; break;
    case MCI_ERROR_OUT_OF_RANGE: message = "The value is out of range."; break;
    case MCI_ERROR_UNKNOWN_TYPE: message = "The device type is not known (MP3 files play as mpegvideo)."; break;
    default: break;
    }
    if (text && size) std::snprintf(text, size, "%s", message);
}

void Mci_Tick()
{
    for (auto& device : Devices)
        if (device->mode == Mode::Playing && Attach(*device)) Update(*device);
}

void Mci_CloseAll() { Devices.clear(); }

void Mci_ReleaseOutput()
{
    for (auto& device : Devices) Detach(*device);
}

uint32_t Mci_GetDeviceID(const char* alias)
{
    const Mp3Device* device = alias ? Find(alias) : nullptr;
    return device ? device->id : 0;
}

int32_t Mci_OpenCount() { return static_cast<int32_t>(Devices.size()); }

const char* Mci_SentCommand(int32_t back)
{
    if (back < 0 || back >= SentCount || back >= 64) return nullptr;
    return Sent[(SentCount - 1 - back) % 64].c_str();
}

void Mci_ClearSent() { SentCount = 0; }
