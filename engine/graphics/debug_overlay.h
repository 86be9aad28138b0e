// The debug overlay drawn on top of each frame: the frame timer's bar with a
// frames-per-second line, the information panel with its close button, the
// switch menu, and the audio views the audio layer hands in. It has its own
// 2D projection and a small built-in font of our own.
#pragma once

#include <cstdint>

// Overlay flag bits (DebugOverlayFlags).
constexpr uint32_t OVERLAY_PANEL = 1;
constexpr uint32_t OVERLAY_BAR = 2;
constexpr uint32_t OVERLAY_MENU = 8;
constexpr uint32_t OVERLAY_AUDIO = 16;
constexpr uint32_t OVERLAY_AUDIO_SYNC = 32;

// The backing under the player's notices: black at 85 %; their letters are
// pale yellow (engine colour), outlined in black.
constexpr uint32_t PLAYER_NOTICE_BACKING = 0xD8000000u;
constexpr uint32_t PLAYER_NOTICE_COLOUR = 0xFFA0F0FFu;

// The audio views, installed by the audio layer; null draws nothing.
extern void (*DebugOverlay_AudioView)();
extern void (*DebugOverlay_AudioSyncView)();

// The overlay font: glyphs of codes 32 to 136 on a 256 x 128 image.
struct OverlayGlyph {
    uint8_t x, y, width, height;
};
constexpr int32_t OVERLAY_FONT_FIRST = 32, OVERLAY_FONT_LAST = 136;
constexpr int32_t OVERLAY_FONT_WIDTH = 256, OVERLAY_FONT_HEIGHT = 128;
// The glyph of a code; all zero outside the font.
OverlayGlyph DebugOverlay_Glyph(int32_t code);
extern float DebugOverlayLineHeight;

// The overlay font image as 0xAARRGGBB words, white with the glyphs opaque.
void DebugOverlay_BuildFontImage(uint32_t* pixels);

void DebugOverlay_Init();
void DebugOverlay_Free();
// Measures the frame and draws the overlay (from Device_EndScene).
void DebugOverlay_Draw();
void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();
// One rectangle in the colour as given (alpha on top), untextured.
void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour);
// Draws up to count characters; the width covered.
float DebugOverlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                            int32_t count);
float DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
float DebugOverlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t DebugOverlay_TextWidth(const char* text, int32_t count);

// A release of the left mouse button at (mx, my) in game-area pixels: the
// close button, the menu's switches and the tap sequences.
void DebugOverlay_HandleRelease(int32_t mx, int32_t my);
// One release against the tap sequence; true when it completed.
bool DebugOverlay_MatchTapSequence(int32_t sequence, int32_t mx, int32_t my);
void DebugOverlay_ResetTaps();
