// Colour conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/colour.h"

namespace {

TEST(Colour, Conversions)
{
    EXPECT_EQ(Colour_ToARGB(0x0000FF, 0x80), 0x80FF0000u);
    EXPECT_EQ(Colour_SetAlphaByte(0xAB123456, 0x7F), 0x7F123456u);
    EXPECT_EQ(Colour_UnitToByte(0.999), 254u);
    EXPECT_EQ(Colour_UnitToByte(2), 255u);
    EXPECT_EQ(Colour_UnitToByte(-1), 0u);
    EXPECT_EQ(Colour_UnitToByte(std::nan("")), 0u) << "the NaN mend";
    EXPECT_EQ(Colour_Merge(0x000000, 0xFFFFFF, 0.5), 0x808080u);  // 127.5 goes to the even 128
    EXPECT_EQ(Colour_PackTriple(Colour_MakeTripleReversed(1, 2, 3)), 0x030201u);
}

TEST(Colour, Hsv)
{
    struct Case {
        uint32_t colour;
        uint8_t h, s, v;
    } cases[] = {{0x0000FF, 0, 255, 255}, {0xFF0000, 170, 255, 255}, {0xFFFFFF, 0, 0, 255}, {0x00FF00, 85, 255, 255}};
    for (const Case& c : cases) {
        ColourTriple hsv = Colour_ToHSV(c.colour);
        EXPECT_EQ(hsv.b0, c.h) << std::hex << c.colour;
        EXPECT_EQ(hsv.b1, c.s);
        EXPECT_EQ(hsv.b2, c.v);
    }
    EXPECT_EQ(Colour_FromHSV(Colour_MakeTriple(0, 0, 128)), 0x808080u);
    EXPECT_EQ(Colour_FromHSV(Colour_MakeTriple(0, 255, 255)), 0x0000FFu);
}

}  // namespace
