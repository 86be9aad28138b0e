#include "engine/base/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/text_builder.h"

namespace {

std::string Encode(const std::string& bytes)
{
    std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1, '#');
    Base64_Encode(bytes.data(), bytes.size(), out.data());
    EXPECT_EQ(std::strlen(out.data()), out.size() - 1) << "output fills exactly the documented size";
    return out.data();
}

std::string Decode(const char* text, size_t capacity = 256)
{
    std::vector<unsigned char> out(capacity + 1, 0xEE);
    const size_t n = Base64_Decode(text, capacity, out.data(), false);
    EXPECT_EQ(out[capacity], 0xEE) << "wrote past the capacity";
    return std::string(reinterpret_cast<char*>(out.data()), n);
}

TEST(Base64, EncodesAndDecodesTheRfcVectors)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Encode(plain), encoded);
        EXPECT_EQ(Decode(encoded.c_str()), plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(char(255 - i));
    for (size_t length : {254u, 255u, 256u}) {
        const std::string part = bytes.substr(0, length);
        EXPECT_EQ(Decode(Encode(part).c_str(), 300), part) << length;
    }
}

TEST(Base64, DecodingStopsAtPaddingOrTheFirstForeignCharacter)
{
    struct Case {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"Zm Zm", "f"},           // two characters, then a blank
        {"Zm9v!Zm9v", "foo"},
        {"Zm9v=Zm9v", "foo"},
        {"Zg", "f"},              // unpadded partial group
        {"Zm8", "fo"},
        {"Z", ""},                // one character makes no byte
        {"*Zm9v", ""},
        {"Zm9v\xC3\xA9", "foo"},  // bytes above ASCII are never letters
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.bytes) << c.text;
    EXPECT_EQ(Decode(nullptr), "");
}

TEST(Base64, DecodingRespectsTheCapacityAndTheTerminator)
{
    EXPECT_EQ(Decode("Zm9vYmFy", 3), "fo");  // capacity 3: at most 2 bytes
    EXPECT_EQ(Decode("Zm9vYmFy", 1), "");
    EXPECT_EQ(Decode("Zm9vYmFy", 0), "");

    unsigned char out[8];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(Base64_Decode("Zm9vYmFy", 4, out, true), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "foo");
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 0xEE);

    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(Base64_Decode("", 0, out, true), 0u);
    EXPECT_EQ(out[0], 0xEE) << "no room for the terminator";
}

TEST(TextBuilder, AppendGrowsByHalfAndKeepsTheText)
{
    TextBuilder builder;
    TextBuilder_Append(&builder, "0123456789");
    EXPECT_EQ(builder.capacity, 16);  // (10 + 1) * 1.5
    EXPECT_EQ(builder.used, 10);
    EXPECT_STREQ(builder.buffer, "0123456789");
    TextBuilder_Append(&builder, nullptr);
    EXPECT_EQ(builder.used, 10);

    TextBuilder_Append(&builder, "abcdefghij");  // 11 needed, 6 free: 16 * 1.5 = 24 holds 21
    EXPECT_EQ(builder.capacity, 24);
    TextBuilder_Grow(&builder, 40);  // 36 < 60, so 90
    EXPECT_EQ(builder.capacity, 90);
    EXPECT_STREQ(builder.buffer, "0123456789abcdefghij");

    TextBuilder_Free(&builder);
    EXPECT_EQ(builder.buffer, nullptr);
    EXPECT_EQ(builder.used, 0);
    EXPECT_EQ(builder.capacity, 0);
}

TEST(TextBuilder, FormattedAppendsRetryUntilTheWholeTextFits)
{
    TextBuilder builder;
    std::string expected;
    const std::string longText(3000, 'x');
    TextBuilder_Printf(&builder, "%s=%d;", "cpu", 4);
    expected += "cpu=4;";
    TextBuilder_Printf(&builder, "[%s]", longText.c_str());
    expected += "[" + longText + "]";
    TextBuilder_Append(&builder, "%d stays");
    expected += "%d stays";
    TextBuilder_Printf(&builder, "%05.1f", 2.25);
    expected += "002.2";
    // A text the C library cannot convert fails at any size: nothing is added.
    TextBuilder_Printf(&builder, "%ls", L"\u00e9");
    EXPECT_EQ(std::string(builder.buffer), expected);
    EXPECT_EQ(builder.used, int(expected.size()));
    EXPECT_LT(builder.used, builder.capacity);
    TextBuilder_Free(&builder);
}

}  // namespace
