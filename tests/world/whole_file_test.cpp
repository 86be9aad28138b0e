// Reading a whole file from outside: what is refused before a byte past the
// start is read, and what a file that reads shorter than its length gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/world/whole_file.h"

namespace {

struct Seen {
    bool refuse = false;
    int checks = 0;
    size_t got = 0;
    uint64_t length = 0;
    std::string first;
    bool asked = false;
    std::vector<uint8_t> bytes;
};

WholeFileReader ReaderFor(Seen* seen, bool zeroFill)
{
    WholeFileReader reader;
    reader.context = seen;
    reader.checkStart = [](const uint8_t* first, size_t got, uint64_t length, void* context) {
        Seen* s = static_cast<Seen*>(context);
        ++s->checks;
        s->got = got;
        s->length = length;
        s->first.assign(reinterpret_cast<const char*>(first), got);
        return !s->refuse;
    };
    reader.buffer = [](uint64_t length, void* context) {
        Seen* s = static_cast<Seen*>(context);
        s->asked = true;
        s->bytes.assign(size_t(length), 0xEE);
        return s->bytes.data();
    };
    reader.zeroFillShortRead = zeroFill;
    return reader;
}

}  // namespace

TEST(WholeFile, TheStartIsCheckedBeforeTheRestIsRead)
{
    char pattern[] = "/tmp/whole_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::ofstream(folder + "/short", std::ios::binary) << "FOR";
    {
        std::ofstream out(folder + "/sixteen", std::ios::binary | std::ios::trunc);
        out.write("FORM\x08\0\0\0GEN8body", 16);
    }
    const struct {
        const char* what;
        std::string path;
        bool refuse;
        WholeFileFault fault;
        int checks;
        size_t got;
        bool asked;
    } rows[] = {
        {"missing", folder + "/nothing", false, WholeFileFault::Missing, 0, 0, false},
        {"named pipe", pipe, false, WholeFileFault::NotAFile, 0, 0, false},
        {"folder", folder, false, WholeFileFault::NotAFile, 0, 0, false},
        {"shorter than a start", folder + "/short", true, WholeFileFault::StartRefused, 1, 3, false},
        {"refused", folder + "/sixteen", true, WholeFileFault::StartRefused, 1, 8, false},
        {"taken", folder + "/sixteen", false, WholeFileFault::None, 1, 8, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Seen seen;
        seen.refuse = row.refuse;
        EXPECT_EQ(WholeFile_Read(row.path.c_str(), ReaderFor(&seen, false)), row.fault);
        EXPECT_EQ(seen.checks, row.checks);
        EXPECT_EQ(seen.asked, row.asked);
        if (row.checks == 0) continue;
        EXPECT_EQ(seen.got, row.got);
        EXPECT_EQ(seen.first, std::string("FORM\x08\0\0\0", 8).substr(0, row.got));
        EXPECT_EQ(seen.length, row.got == 3 ? 3u : 16u);
        if (row.asked) {
            EXPECT_EQ(std::string(seen.bytes.begin(), seen.bytes.end()), std::string("FORM\x08\0\0\0GEN8body", 16));
        }
    }
    std::string command = "rm -rf " + folder;
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// A kernel file: its length a page, its text a few bytes.
TEST(WholeFile, AShortReadIsRefusedOrReadOnAsZeros)
{
    const char* kernelFile = "/sys/devices/system/cpu/online";
    std::string given;
    {
        std::ifstream in(kernelFile, std::ios::binary);
        given.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct stat st;
    if (stat(kernelFile, &st) != 0 || given.empty() || st.st_size <= off_t(given.size()))
        GTEST_SKIP() << kernelFile << " is not a file that reads shorter than its size here";
    for (const bool zeroFill : {false, true}) {
        SCOPED_TRACE(zeroFill ? "read on as zeros" : "refused");
        Seen seen;
        EXPECT_EQ(WholeFile_Read(kernelFile, ReaderFor(&seen, zeroFill)),
                  zeroFill ? WholeFileFault::None : WholeFileFault::ShortRead);
        ASSERT_EQ(seen.bytes.size(), size_t(st.st_size));
        EXPECT_EQ(std::string(seen.bytes.begin(), seen.bytes.begin() + long(given.size())), given);
        if (zeroFill) {
            EXPECT_EQ(std::count(seen.bytes.begin() + long(given.size()), seen.bytes.end(), 0),
                      long(size_t(st.st_size) - given.size()));
        }
    }
}
