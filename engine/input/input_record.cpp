#include "engine/input/input_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/player_notice.h"
#include "engine/input/io_state.h"
#include "engine/services/file_io.h"
#include "engine/services/save_area_guard.h"

namespace {

std::FILE* file = nullptr;
bool recording = false;
bool playingBack = false;

// Little-endian packing of the frame's fields in their order.
struct Writer {
    uint8_t* p;
    void Bytes(const void* data, size_t n)
    {
        std::memcpy(p, data, n);
        p += n;
    }
    void U16(uint16_t v)
    {
        *p++ = uint8_t(v);
        *p++ = uint8_t(v >> 8);
    }
    void S32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i) *p++ = uint8_t(u >> (8 * i));
    }
};

struct Reader {
    const uint8_t* p;
    void Bytes(void* data, size_t n)
    {
        std::memcpy(data, p, n);
        p += n;
    }
    uint16_t U16()
    {
        const uint16_t v = uint16_t(p[0] | p[1] << 8);
        p += 2;
        return v;
    }
    int32_t S32()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t(p[i]) << (8 * i);
        p += 4;
        return int32_t(u);
    }
};

}  // namespace

void InputFrame_Encode(const KeyMouseState& s, uint8_t frame[INPUT_FRAME_SIZE])
{
    Writer w{frame};
    w.U16(s.lastChar);
    for (uint16_t c : s.keyboardString) w.U16(c);
    w.S32(s.lastKey);
    w.S32(s.currentKey);
    w.Bytes(s.keyDown, 256);
    w.Bytes(s.keyReleased, 256);
    w.Bytes(s.keyPressed, 256);
    for (int32_t v : s.lastMouseButton) w.S32(v);
    for (int32_t v : s.currentMouseButton) w.S32(v);
    w.Bytes(s.mouseDown, 30);
    w.Bytes(s.mouseReleased, 30);
    w.Bytes(s.mousePressed, 30);
    w.Bytes(s.wheelUp, 10);
    w.Bytes(s.wheelDown, 10);
    w.S32(s.cursorScreen[0]);
    w.S32(s.cursorScreen[1]);
    w.S32(s.mouseX);
    w.S32(s.mouseY);
}

void InputFrame_Decode(const uint8_t frame[INPUT_FRAME_SIZE], KeyMouseState& s)
{
    Reader r{frame};
    s.lastChar = r.U16();
    for (uint16_t& c : s.keyboardString) c = r.U16();
    s.lastKey = r.S32();
    s.currentKey = r.S32();
    r.Bytes(s.keyDown, 256);
    r.Bytes(s.keyReleased, 256);
    r.Bytes(s.keyPressed, 256);
    for (int32_t& v : s.lastMouseButton) v = r.S32();
    for (int32_t& v : s.currentMouseButton) v = r.S32();
    r.Bytes(s.mouseDown, 30);
    r.Bytes(s.mouseReleased, 30);
    r.Bytes(s.mousePressed, 30);
    r.Bytes(s.wheelUp, 10);
    r.Bytes(s.wheelDown, 10);
    s.cursorScreen[0] = r.S32();
    s.cursorScreen[1] = r.S32();
    s.mouseX = r.S32();
    s.mouseY = r.S32();
}

namespace {

std::string recordPath;

void SayCannot(bool playback, const char* path, const char* reason)
{
    RunnerConsole->Print("%s %s: %s; live input stays on\n", playback ? "Cannot play back input from" : "Cannot record input to",
                         path, reason);
    // A recording the player asked for and will not get is worth telling.
    if (!playback) PlayerNotice_Post("Cannot record input to %s: %s", path, reason);
}

// The recording goes only into a regular file: a FIFO nobody reads would
// block the game at its first full pipe, and a device (/dev/full) takes
// nothing. Opened without blocking and checked on the opened file, then
// emptied.
std::FILE* OpenRecordFile(const char* path)
{
    // Mend (lost data): a recording into the save folder emptied the game's
    // save before it was read, or, from a second copy that had just said it
    // would not save, replaced the first copy's save with input frames; one
    // into the running game's data file emptied it, and the game never
    // started again. Asked of the guard every file the command line names
    // for writing passes, before the file is opened, which would make it.
    if (const char* refusal = SaveArea_CommandLineFileRefusal(CMDLINE_FILE_RECORDING, path, true)) {
        SayCannot(false, path, refusal);
        return nullptr;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat st;
        // A FIFO without a reader refuses a non-blocking writer (ENXIO).
        SayCannot(false, path, stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)
                                   ? "not a regular file"
                                   : std::generic_category().message(error).c_str());
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SayCannot(false, path, "not a regular file");
        close(fd);
        return nullptr;
    }
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        SayCannot(false, path, std::generic_category().message(errno).c_str());
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        SayCannot(false, path, std::generic_category().message(errno).c_str());
        close(fd);
    }
    return file;
}

}  // namespace

void IO_OpenRecordOrPlayback()
{
    IO_CloseRecordOrPlayback();
    recording = playingBack = false;
    if (!InputRecording && !InputPlayback) return;
    // The two options share one file name: the later one's (the command line
    // gives both the last name). Playback wins over recording.
    const bool playback = InputPlayback;
    const char* path = playback ? InputPlaybackPath : InputRecordPath;
    // Mend: a recording or playback asked for and not made went unsaid (no
    // file named, or one that cannot be opened), and the player took a run
    // that recorded nothing for a recorded one. Each is said, once, and the
    // run keeps its live input.
    if (!path || !*path) {
        RunnerConsole->Print("%s: no file named; live input stays on\n",
                             playback ? "Cannot play back input" : "Cannot record input");
        return;
    }
    // The name is the user's own, from the command line: it is opened as
    // given (relative to the working folder), not mapped like a script's name.
    if (playback) {
        // Playback reads only a regular file (a folder reads nothing, a FIFO
        // would block the start).
        errno = 0;
        if (File_CanOpen(path)) file = File_OpenUtf8(path, "rb");
        if (!file) {
            // Without the file the run keeps its live input. Mend: a socket,
            // which refuses every open, was said to be "No such device or
            // address"; it is no readable file, as a FIFO is not.
            const int error = errno;
            struct stat st;
            const bool noFile = error == 0 || error == EINVAL || (stat(path, &st) == 0 && !S_ISREG(st.st_mode));
            SayCannot(true, path, noFile ? "not a readable file" : std::generic_category().message(error).c_str());
            return;
        }
    } else {
        file = OpenRecordFile(path);
        if (!file) return;
        recordPath = path;
    }
    playingBack = playback;
    recording = !playback;
    // Unbuffered: every frame is on disk when its step ends, even if the run crashes.
    std::setvbuf(file, nullptr, _IONBF, 0);
}

void IO_CloseRecordOrPlayback()
{
    if (file) std::fclose(file);
    file = nullptr;
}

bool InputPlaybackActive() { return playingBack; }

bool InputRecordOrPlaybackOpen() { return file != nullptr; }

void IO_RecordFrame()
{
    if (!recording || !file) return;
    uint8_t frame[INPUT_FRAME_SIZE];
    InputFrame_Encode(StepInput, frame);
    errno = 0;
    if (std::fwrite(frame, 1, sizeof frame, file) == sizeof frame && std::fflush(file) == 0) return;
    // A file that takes no more (a full disk, a file of the system's) stops
    // the recording, said once; the game goes on.
    const int error = errno ? errno : EIO;
    RunnerConsole->Print("Cannot record input to %s: %s; recording stopped\n", recordPath.c_str(),
                         std::generic_category().message(error).c_str());
    PlayerNotice_Post("Cannot record input to %s: %s; recording stopped", recordPath.c_str(),
                      std::generic_category().message(error).c_str());
    IO_CloseRecordOrPlayback();
    recording = false;
}

void IO_PlaybackFrame()
{
    if (!file || std::feof(file)) return;
    // A short last frame changes only the fields the file still holds.
    uint8_t frame[INPUT_FRAME_SIZE];
    InputFrame_Encode(StepInput, frame);
    uint8_t read[INPUT_FRAME_SIZE];
    const size_t n = std::fread(read, 1, sizeof read, file);
    std::memcpy(frame, read, n);
    InputFrame_Decode(frame, StepInput);
}
