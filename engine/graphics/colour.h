// Colour conversions shared by the drawing code. Engine colours keep red in
// the low byte (0x00BBGGRR); device colours are ARGB words.
#pragma once

#include <cstdint>

struct ColourTriple {
    uint8_t b0, b1, b2;
};

// 255 above 1, 0 below 0, else truncate(x * 255).
uint32_t Colour_UnitToByte(double x);
// Engine colour and alpha byte to a device colour.
uint32_t Colour_ToARGB(uint32_t colour, uint32_t alpha);
// (alpha << 24) | (colour & 0xFFFFFF), channels as they are.
uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alpha);
// Per channel nint(a * (1 - t) + b * t) (halves to even); 24-bit result.
uint32_t Colour_LerpRGB(uint32_t a, uint32_t b, double t);
uint32_t Colour_Merge(uint32_t a, uint32_t b, double t);
// Hue, saturation and value bytes; hue 255 stands for 360 degrees.
ColourTriple Colour_ToHSV(uint32_t colour);
uint32_t Colour_FromHSV(ColourTriple hsv);
ColourTriple Colour_MakeTriple(uint8_t a, uint8_t b, uint8_t c);
ColourTriple Colour_MakeTripleReversed(uint8_t a, uint8_t b, uint8_t c);
uint32_t Colour_PackTriple(ColourTriple bytes);
