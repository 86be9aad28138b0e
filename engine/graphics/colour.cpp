#include "engine/graphics/colour.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

uint8_t ToByte(double x)
{
    double v = std::trunc(x * 255.0 + 0.5);
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

uint32_t Colour_UnitToByte(double x)
{
    if (x > 1.0) return 255;
    if (x < 0.0) return 0;
    // Mend: NaN passes both tests, and turning it into an integer is
    // undefined; it gives the byte 0, as the truncation of a 32-bit
    // processor does once the word keeps its low byte.
    if (x != x) return 0;
    return static_cast<uint32_t>(x * 255.0);
}

uint32_t Colour_ToARGB(uint32_t colour, uint32_t alpha)
{
    return Channel(colour, 0) << 16 | Channel(colour, 8) << 8 | Channel(colour, 16) | (alpha & 0xFF) << 24;
}

uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alpha)
{
    return (alpha & 0xFF) << 24 | (colour & 0xFFFFFF);
}

uint32_t Colour_LerpRGB(uint32_t a, uint32_t b, double t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double v = std::nearbyint(Channel(a, shift) * (1.0 - t) + Channel(b, shift) * t);
        result |= (static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFF) << shift;
    }
    return result;
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, double t)
{
    return Colour_LerpRGB(a, b, t);
}

ColourTriple Colour_ToHSV(uint32_t colour)
{
    double r = Channel(colour, 0), g = Channel(colour, 8), b = Channel(colour, 16);
    double largest = std::max({r, g, b}), smallest = std::min({r, g, b});
    double v = largest / 255.0, d = largest - smallest;
    double s = largest == 0.0 ? 0.0 : d / largest;
    double h = 0.0;
    if (s != 0.0) {
        if (r == largest) h = 60.0 * (g - b) / d;
        else if (g != largest) h = 60.0 * (r - g) / d + 240.0;
        else h = 60.0 * (b - r) / d + 120.0;
        if (h < 0.0) h += 360.0;
    }
    auto clampByte = [](double x) { return static_cast<uint8_t>(std::clamp(std::trunc(x), 0.0, 255.0)); };
    return ColourTriple{clampByte(h * 255.0 / 360.0 + 0.5), clampByte(s * 255.0 + 0.5), clampByte(v * 255.0 + 0.5)};
}

uint32_t Colour_FromHSV(ColourTriple hsv)
{
    double s = hsv.b1 / 255.0, v = hsv.b2 / 255.0;
    double r = v, g = v, b = v;
    if (s != 0.0) {
        double h = hsv.b0 * 360.0 / 255.0;
        if (h == 360.0) h = 0.0;
        h /= 60.0;
        int i = static_cast<int>(h);
        double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
        }
    }
    return uint32_t{ToByte(r)} | uint32_t{ToByte(g)} << 8 | uint32_t{ToByte(b)} << 16;
}

ColourTriple Colour_MakeTriple(uint8_t a, uint8_t b, uint8_t c)
{
    return ColourTriple{a, b, c};
}

ColourTriple Colour_MakeTripleReversed(uint8_t a, uint8_t b, uint8_t c)
{
    return ColourTriple{c, b, a};
}

uint32_t Colour_PackTriple(ColourTriple bytes)
{
    return uint32_t{bytes.b0} << 16 | uint32_t{bytes.b1} << 8 | bytes.b2;
}
