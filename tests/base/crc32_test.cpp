#include "engine/base/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/graphics/message_box.h"
#include "engine/os/message_box.h"

namespace {

TEST(Crc32, KnownTextsGiveTheComplementOfThePublishedCrc)
{
    struct Case {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {
        {"abc", 0xCADBBE3Du},
        {"123456789", 0x340BC6D9u},  // ~0xCBF43926, the standard check value
        {"", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRC32_String(c.text), c.crc) << c.text;
        EXPECT_EQ(CRC32_Buffer(c.text, std::char_traits<char>::length(c.text)), c.crc) << c.text;
    }
    EXPECT_EQ(CRC32_String(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_Buffer(nullptr, 0), 0xFFFFFFFFu);
}

TEST(Crc32, AgreesWithZlibOnArbitraryBytes)
{
    std::vector<unsigned char> bytes(4099);
    uint32_t seed = 12345;
    for (unsigned char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    bytes[17] = 0;  // a zero byte does not end a buffer
    for (size_t length : {size_t(1), size_t(18), bytes.size()})
        EXPECT_EQ(CRC32_Buffer(bytes.data(), length), ~uint32_t(crc32(0, bytes.data(), uInt(length)))) << length;

    EXPECT_EQ(CRC32Table[1], 0x77073096u);
    EXPECT_EQ(CRC32Table[255], 0x2D02EF8Du);
    CRC32_InitTable();
    EXPECT_EQ(CRC32Table[255], 0x2D02EF8Du);
    EXPECT_EQ(CRC32_String("abc"), 0xCADBBE3Du);
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name)) {
            had = true;
            previous = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool had = false;
    std::string previous;
};

TEST(MessageBox, ADisplayIsUsedOnlyWhenOneIsSetAndNotOffscreen)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* offscreen;
        bool hasDisplay;
    };
    const Case cases[] = {
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", "0", true},
        {":0", nullptr, "1", false},
        {nullptr, nullptr, nullptr, false},
        {"", "", nullptr, false},
    };
    for (const Case& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        ScopedEnv offscreen("LAWNSIEGE_OFFSCREEN", c.offscreen);
        EXPECT_EQ(OS_HasDisplay(), c.hasDisplay) << (c.display ? c.display : "-") << " " << (c.offscreen ? c.offscreen : "-");
    }
}

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError)
{
    ScopedEnv offscreen("LAWNSIEGE_OFFSCREEN", "1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Message_ShowBox("Unable to find game!!: data.win"), 1);
    EXPECT_EQ(OS_ShowMessageBox("Fatal Memory Error", "Out of Memory!"), 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Unable to find game!!: data.win\nFatal Memory Error: Out of Memory!\n");
}

}  // namespace
