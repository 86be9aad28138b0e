#include "engine/world/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

WholeFileFault ReadOpened(int fd, const WholeFileReader& reader)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return WholeFileFault::NotAFile;
    const uint64_t length = uint64_t(st.st_size);
    if (reader.checkStart) {
        uint8_t first[8] = {};
        ssize_t got;
        do got = pread(fd, first, sizeof first, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0) return WholeFileFault::StartUnreadable;
        if (!reader.checkStart(first, size_t(got), length, reader.context)) return WholeFileFault::StartRefused;
    }
    uint8_t* data = reader.buffer ? reader.buffer(length, reader.context) : nullptr;
    if (!data) return WholeFileFault::NoBuffer;
    const size_t size = size_t(length);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    if (done == size) return WholeFileFault::None;
    if (!reader.zeroFillShortRead) return WholeFileFault::ShortRead;
    std::memset(data + done, 0, size - done);
    return WholeFileFault::None;
}

}  // namespace

WholeFileFault WholeFile_Read(const char* path, const WholeFileReader& reader)
{
    // Not blocking: a named pipe in the file's place would wait for a writer.
    // The kind is checked on the opened file, so nothing can be swapped in
    // between.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Mend: a socket, which refuses every open (ENXIO), was said to be a
        // file that cannot be read, where it is no regular file at all.
        struct stat st;
        if (stat(path, &st) != 0) return WholeFileFault::Missing;
        return S_ISREG(st.st_mode) ? WholeFileFault::Unreadable : WholeFileFault::NotAFile;
    }
    const WholeFileFault fault = ReadOpened(fd, reader);
    close(fd);
    return fault;
}
