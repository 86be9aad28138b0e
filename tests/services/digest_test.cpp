#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/services/md5.h"
#include "engine/services/sha1.h"

namespace {

std::string Md5Hex(const std::string& input, size_t part = 0)
{
    Md5Context c;
    Md5_Init(&c);
    if (part == 0) {
        Md5_Update(&c, input.data(), uint32_t(input.size()));
    } else {
        for (size_t i = 0; i < input.size(); i += part)
            Md5_Update(&c, input.data() + i, uint32_t(std::min(part, input.size() - i)));
    }
    Md5_Final(&c);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", c.digest[i]);
    return hex;
}

std::string Sha1Hex(const std::string& input, size_t part = 0, int repeat = 1)
{
    Sha1Context c;
    Sha1_Reset(&c);
    for (int r = 0; r < repeat; ++r) {
        if (part == 0) {
            Sha1_Input(&c, input.data(), uint32_t(input.size()));
        } else {
            for (size_t i = 0; i < input.size(); i += part)
                Sha1_Input(&c, input.data() + i, uint32_t(std::min(part, input.size() - i)));
        }
    }
    EXPECT_EQ(Sha1_Result(&c), 1);
    char hex[41];
    for (int i = 0; i < 5; ++i) std::snprintf(hex + 8 * i, 9, "%08x", c.messageDigest[i]);
    return hex;
}

TEST(Md5, Rfc1321Suite)
{
    struct Case { const char* input; const char* digest; } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Md5Hex(c.input), c.digest) << c.input;
        EXPECT_EQ(Md5Hex(c.input, 3), c.digest) << c.input;
    }
}

TEST(Sha1, Rfc3174Suite)
{
    EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Sha1Hex(std::string(1000000, 'a'), 4096), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(Sha1Hex("0123456701234567012345670123456701234567012345670123456701234567", 0, 10),
              "dea356a2cddd90c7a7ecedc5ebb563934f460452");
}

// Lengths around the padding boundaries, in one call and in uneven parts.
TEST(Digests, PaddingBoundaries)
{
    struct Case { size_t length; const char* md5; const char* sha1; } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65", "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {56, "3b0c8ac703f828b04c6c197006d17218", "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {63, "b06521f39153d618550606be297466d5", "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {64, "014842d480b571495a4a0363793f7367", "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {65, "c743a45e0d2e6a95cb859adae0248435", "11655326c708d70319be2610e8a57d9a5b959d3b"},
    };
    for (const Case& c : cases) {
        std::string input(c.length, 'a');
        EXPECT_EQ(Md5Hex(input), c.md5) << c.length;
        EXPECT_EQ(Md5Hex(input, 7), c.md5) << c.length;
        EXPECT_EQ(Sha1Hex(input), c.sha1) << c.length;
        EXPECT_EQ(Sha1Hex(input, 13), c.sha1) << c.length;
    }
}

TEST(Sha1, ResultTwiceThenInputCorrupts)
{
    Sha1Context c;
    Sha1_Reset(&c);
    Sha1_Input(&c, "abc", 3);
    ASSERT_EQ(Sha1_Result(&c), 1);
    uint32_t first = c.messageDigest[0];
    EXPECT_EQ(Sha1_Result(&c), 1);
    EXPECT_EQ(c.messageDigest[0], first);
    Sha1_Input(&c, "d", 1);
    EXPECT_EQ(c.corrupted, 1);
    EXPECT_EQ(Sha1_Result(&c), 0);
}

}  // namespace
