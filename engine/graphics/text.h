// Script text with the current font: the drawing state (font, alignments),
// splitting into lines at '#', carriage returns and line feeds, wrapping at
// a width, measuring, and drawing plain, transformed and with colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFontKW;

extern int32_t TextFont;     // -1: the built-in default font
extern int32_t TextHAlign;   // 0 left, 1 centre, 2 right
extern int32_t TextVAlign;   // 0 top, 1 middle, 2 bottom

void Text_SetFont(int32_t font);
void Text_SetHAlign(int32_t value);
void Text_SetVAlign(int32_t value);
void Text_ResetState();
// The font in use: the current one when it exists, else the built-in font.
CFontKW* Text_CurrentFont();
CFontKW* Text_DefaultFont();
// Deletes the built-in font and resets the state.
void Text_Shutdown();

// Lines of 16-bit characters; width < 0: no wrapping.
std::vector<std::u16string> Text_SplitLines(const char* text, double width, const CFontKW* font);
int32_t Text_Width(const char* text, double width);
int32_t Text_Height(const char* text, double separation, double width);
void Text_Draw(float x, float y, const char* text, double separation, double width);
void Text_DrawTransformed(float x, float y, const char* text, double separation, double width, float xscale,
                          float yscale, float angle);
void Text_DrawTransformedColour(float x, float y, const char* text, double separation, double width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);
void Text_DrawColour(float x, float y, const char* text, double separation, double width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
