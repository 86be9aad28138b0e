#include "engine/graphics/debug_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/builtin_font_glyphs.h"
#include "engine/assets/options.h"
#include "engine/base/launch_switches.h"
#include "engine/base/player_notice.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_timer.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/matrix.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/world/archive.h"
#include "engine/world/game_step.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

void (*DebugOverlay_AudioView)() = nullptr;
void (*DebugOverlay_AudioSyncView)() = nullptr;

namespace {

// Our own font: the 5 x 7 design of the built-in font in cells of 8 x 13,
// 32 cells a row; each glyph advances 6 pixels and is 9 high, its last two
// rows below the baseline (the descenders of g, j, p, q, y and ';'). Codes
// past 126 show an empty box. The space is 12 high: the overlay's line
// height is its height + 2, the 14 the audio views step their rows by.
constexpr int32_t kCellW = 8, kCellH = 13, kCellsPerRow = 32, kGlyphW = 6, kGlyphH = BuiltinFontRowCount;
constexpr int32_t kSpaceH = 12;
static_assert(kGlyphH < kCellH && kSpaceH < kCellH, "a blank row between the glyphs of two rows of cells");

constexpr OverlayGlyph GlyphAt(int32_t i)
{
    return OverlayGlyph{uint8_t(i % kCellsPerRow * kCellW), uint8_t(i / kCellsPerRow * kCellH), kGlyphW,
                        uint8_t(i == 0 ? kSpaceH : kGlyphH)};
}

template <size_t... I>
constexpr auto MakeGlyphs(std::index_sequence<I...>)
{
    return std::array<OverlayGlyph, sizeof...(I)>{GlyphAt(int32_t(I))...};
}

constexpr auto kGlyphs = MakeGlyphs(std::make_index_sequence<OVERLAY_FONT_LAST - OVERLAY_FONT_FIRST + 1>());

BackendTexture* fontTexture = nullptr;

struct Saved {
    uint32_t ztest, cull, lighting, fog;
    Matrix44 view, projection;
} saved;

// Tap sequences over a 10 x 10 grid of the game area: column, row, tolerance.
struct Tap {
    uint8_t column, row, tolerance;
};
constexpr Tap kPanelTaps[7] = {{0, 0, 1}, {9, 0, 1}, {0, 0, 1}, {9, 0, 1}, {0, 9, 1}, {9, 9, 1}, {0, 9, 1}};
constexpr Tap kMenuTaps[8] = {{0, 0, 1}, {0, 0, 1}, {9, 0, 1}, {9, 0, 1}, {9, 9, 1}, {9, 9, 1}, {0, 9, 1}, {0, 9, 1}};
int32_t tapsMatched = 0;

// Engine colour (red in the low byte) to the device's order, alpha kept.
uint32_t DeviceOrder(uint32_t c) { return (c & 0xFF00FF00u) | (c & 0xFF) << 16 | (c >> 16 & 0xFF); }

void Quad(float x0, float y0, float x1, float y1, float z, uint32_t colour)
{
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PCT, 6));
    if (!v) return;
    v[0] = {x0, y0, z, colour, 0, 0};
    v[1] = {x1, y0, z, colour, 0, 0};
    v[2] = {x1, y1, z, colour, 0, 0};
    v[3] = {x1, y1, z, colour, 0, 0};
    v[4] = {x0, y1, z, colour, 0, 0};
    v[5] = {x0, y0, z, colour, 0, 0};
}

float PrintV(float x, float y, uint32_t colour, const char* format, va_list args)
{
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    return DebugOverlay_DrawText(x, y, 1.0f, 1.0f, colour, text, int32_t(sizeof text));
}

void DrawBars()
{
    if (WaitingForDebugger) return;
    const float w = float(Window_GetSavedWidth());
    auto X = [w](int64_t t) { return float(t) / 66666.664f * w; };
    Quad(0, 10, X(FramePresentMicros), 20, 0.5f, 0xFFFFFFFFu);
    for (int32_t i = 0; i < FrameSectionsUsed; ++i) {
        const FrameSection& s = FrameSections[i];
        Quad(X(s.start - FrameTimerStart), 10, X(s.end - FrameTimerStart), 20, 0.5f, DeviceOrder(s.colour));
    }
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_LINELIST, nullptr, FORMAT_PCT, 10));
    if (!v) return;
    const int32_t q = int32_t(w) / 4;
    for (int32_t i = 0; i < 5; ++i) {
        v[i * 2] = {float(q * i), 8, 0.4f, 0xFFFFFFFFu, 0, 0};
        v[i * 2 + 1] = {float(q * i), 20, 0.4f, 0xFFFFFFFFu, 0, 0};
    }
}

void DrawPanel()
{
    const float w = float(Window_GetSavedWidth());
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLESTRIP, nullptr, FORMAT_PCT, 4));
    if (v) {
        v[0] = {0, 100, 0, 0xC0000000u, 0, 0};
        v[1] = {0, 0, 0, 0xC0000000u, 0, 0};
        v[2] = {w, 100, 0, 0xC0000000u, 0, 0};
        v[3] = {w, 0, 0, 0xC0000000u, 0, 0};
    }
    const uint32_t white = 0xFFFFFFFFu;
    DebugOverlay_PrintCentred(40, w, white, "Vantoo Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908",
                              ObjectTagSeen ? '*' : ' ');
    if (GameName && *GameName)
        DebugOverlay_PrintCentred(54, w, white, "Game : %s v%d.%d", GameName, GameOptions.versionMajor,
                                  GameOptions.versionMinor);
    DebugOverlay_Print(w - 80, 80, white, "CLOSE");
    if (DebugOverlayFlags & OVERLAY_MENU) {
        DebugOverlay_Print(10, 10, white, (DebugOverlayFlags & OVERLAY_BAR) ? "FPS : ON" : "FPS : OFF");
        DebugOverlay_Print(10, 30, white, (DebugOverlayFlags & OVERLAY_AUDIO) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}

// The player's notices, at a size a player reads at every window size: the
// overlay's font scaled by whole pixels (crisp) so that its letters are at
// least a 36th of the window's height, as far as rows of 40 letters still fit
// its width. A notice wider than the window goes on over more rows, broken
// between words (a path, which has no space, after a '/').
constexpr int32_t kNoticeHeightPerScale = 36 * 7;  // the letters are 7 pixels of the font
constexpr int32_t kNoticeNarrowestRow = 40;

int32_t NoticeScale(int32_t width, int32_t height)
{
    const int32_t byHeight = (height + kNoticeHeightPerScale - 1) / kNoticeHeightPerScale;
    // The row, its margins on both sides (4 scaled pixels each) included.
    const int32_t byWidth = width / (kGlyphW * kNoticeNarrowestRow + 8);
    return std::max(1, std::min(byHeight, byWidth));
}

// Appends the rows of one notice, each at most `room` font pixels wide.
void WrapNotice(const char* text, int32_t room, std::vector<std::string>* rows)
{
    std::string rest(text, strnlen(text, 512));
    while (!rest.empty()) {
        size_t fit = 0;
        for (int32_t used = 0; fit < rest.size(); ++fit) {
            used += DebugOverlay_TextWidth(&rest[fit], 1);
            if (used > room) break;
        }
        if (fit == rest.size()) {
            rows->push_back(rest);
            return;
        }
        size_t cut = rest.rfind(' ', fit), next = cut + 1;  // the space itself is dropped
        if (cut == std::string::npos || cut == 0) {
            cut = fit > 1 ? rest.rfind('/', fit - 1) : std::string::npos;
            cut = cut == std::string::npos || cut == 0 ? std::max<size_t>(fit, 1) : cut + 1;
            next = cut;
        }
        rows->push_back(rest.substr(0, cut));
        rest.erase(0, std::min(next, rest.size()));
        const size_t word = rest.find_first_not_of(' ');
        rest.erase(0, word == std::string::npos ? rest.size() : word);
    }
}

// The notices at the foot of the window on a dark band across its width,
// which keeps them legible over any picture, a light one too; the frame
// counts towards each notice's seconds. The newest notices are shown whole
// in at most three quarters of the window's height (the newest always).
void DrawNotices(int32_t count, const char (*lines)[512])
{
    const int32_t width = BackBufferWidth > 0 ? BackBufferWidth : Window_GetSavedWidth();
    const int32_t height = BackBufferHeight > 0 ? BackBufferHeight : Window_GetSavedHeight();
    const float scale = float(NoticeScale(width, height));
    // Rows as close as the letters allow (the line height, the space's, is
    // the audio views' wider step).
    const float margin = 4 * scale, rowHeight = float(kGlyphH + 2) * scale, gap = rowHeight / 2;
    const int32_t room = std::max(kGlyphW, int32_t((float(width) - 2 * margin) / scale));
    // Rows of each notice, newest first, while they fit.
    std::vector<std::vector<std::string>> shown;
    float bandHeight = 2 * margin - 2 * scale;  // the last row's spacing below its letters is the margin's
    for (int32_t i = count - 1; i >= 0; --i) {
        std::vector<std::string> rows;
        WrapNotice(lines[i], room, &rows);
        const float more = float(rows.size()) * rowHeight + (shown.empty() ? 0 : gap);
        if (!shown.empty() && bandHeight + more > 0.75f * float(height)) break;
        bandHeight += more;
        shown.push_back(std::move(rows));
    }
    const float top = float(height) - bandHeight;
    Quad(0, top, float(width), float(height), 0.5f, PLAYER_NOTICE_BACKING);
    float y = top + margin;
    for (auto notice = shown.rbegin(); notice != shown.rend(); ++notice) {
        for (const std::string& row : *notice) {
            for (const float dy : {-scale, scale})
                for (const float dx : {-scale, scale})
                    DebugOverlay_DrawText(margin + dx, y + dy, scale, scale, 0xFF000000u, row.c_str(), 512);
            DebugOverlay_DrawText(margin, y, scale, scale, PLAYER_NOTICE_COLOUR, row.c_str(), 512);
            y += rowHeight;
        }
        y += gap;
    }
    PlayerNotice_FrameDrawn();
}

// The game area: the room, or view 0's port when the room's views are on
// and it is visible, or the back buffer without a room.
void GameArea(int32_t* w, int32_t* h)
{
    *w = BackBufferWidth, *h = BackBufferHeight;
    if (!ActiveRoom) return;
    *w = ActiveRoom->width, *h = ActiveRoom->height;
    const RoomView* view = ActiveRoom->views[0];
    if (ActiveRoom->viewsEnabled && view && view->visible) *w = view->portW, *h = view->portH;
}

void HandleInput()
{
    if (!IO_MouseReleased(1, 0)) return;
    // Where the mouse is now, not where the step took it.
    const int32_t x = LiveMouseX, y = LiveMouseY;
    int32_t gw = 0, gh = 0;
    GameArea(&gw, &gh);
    // Mend: a back buffer of no size (a game header without a window size)
    // leaves the position as it is; the scaling divided by it.
    const int32_t mx = BackBufferWidth > 0 ? int32_t(int64_t(gw) * x / BackBufferWidth) : x;
    const int32_t my = BackBufferHeight > 0 ? int32_t(int64_t(gh) * y / BackBufferHeight) : y;
    DebugOverlay_HandleRelease(mx, my);
}

}  // namespace

float DebugOverlayLineHeight = float(kGlyphs[0].height) + 2.0f;   // the space glyph's height + 2

OverlayGlyph DebugOverlay_Glyph(int32_t code)
{
    if (code < OVERLAY_FONT_FIRST || code > OVERLAY_FONT_LAST) return OverlayGlyph{0, 0, 0, 0};
    return kGlyphs[size_t(code - OVERLAY_FONT_FIRST)];
}

void DebugOverlay_BuildFontImage(uint32_t* pixels)
{
    std::memset(pixels, 0, sizeof(uint32_t) * OVERLAY_FONT_WIDTH * OVERLAY_FONT_HEIGHT);
    for (int32_t i = 0; i <= OVERLAY_FONT_LAST - OVERLAY_FONT_FIRST; ++i) {
        const OverlayGlyph& g = kGlyphs[size_t(i)];
        for (int32_t row = 0; row < kGlyphH; ++row) {
            uint8_t bits = 0;
            if (i < 95) bits = BuiltinFontRows[i][row];
            else if (row < 7) bits = (row == 0 || row == 6) ? 0x1F : 0x11;   // no design: a box on the baseline
            for (int32_t col = 0; col < 5; ++col)
                if (bits & (0x10 >> col)) pixels[(g.y + row) * OVERLAY_FONT_WIDTH + g.x + col] = 0xFFFFFFFFu;
        }
    }
}

// The font texture is made where the overlay's drawing state is first set
// up: at the first frame's end, or before it where virtual buttons are drawn.
// It takes no slot of the texture table, so the ids a game gets are the same.
void DebugOverlay_Init()
{
    if (fontTexture || !GfxDevice) return;
    std::vector<uint32_t> pixels(size_t(OVERLAY_FONT_WIDTH) * OVERLAY_FONT_HEIGHT);
    DebugOverlay_BuildFontImage(pixels.data());
    fontTexture = BackendTexture_CreateBuiltinImage(pixels.data(), OVERLAY_FONT_WIDTH, OVERLAY_FONT_HEIGHT);
}

void DebugOverlay_Free()
{
    if (fontTexture) BackendTexture_Free(fontTexture);
    fontTexture = nullptr;
    tapsMatched = 0;
}

void DebugOverlay_Draw()
{
    FrameTimer_EndFrame();   // closes Total, measures the frame and counts it
    if (!GfxDevice) return;
    HandleInput();
    const uint32_t flags = DebugOverlayFlags;
    char notices[PLAYER_NOTICE_LINES][512];
    const int32_t noticeCount = PlayerNotice_Lines(notices);
    // Drawn or not, the overlay's bracket ends every frame: it leaves the
    // world transform at identity and blending on for the next one.
    DebugOverlay_BeginDraw();
    if (flags & OVERLAY_BAR) {
        DrawBars();
        DebugOverlay_PrintOutlined(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)", FpsLast, TextureSwapCount,
                                   BatchDrawCalls);
    }
    if (flags & OVERLAY_PANEL) DrawPanel();
    if ((flags & OVERLAY_AUDIO) && DebugOverlay_AudioView) DebugOverlay_AudioView();
    if ((flags & OVERLAY_AUDIO_SYNC) && DebugOverlay_AudioSyncView) DebugOverlay_AudioSyncView();
    if (noticeCount > 0) DrawNotices(noticeCount, notices);
    DebugOverlay_EndDraw();
}

void DebugOverlay_BeginDraw()
{
    DebugOverlay_Init();
    Batch_Submit();
    saved.ztest = GpuState_GetRender(RS_ZTESTENABLE);
    saved.cull = GpuState_GetRender(RS_CULLMODE);
    saved.lighting = GpuState_GetRender(RS_LIGHTING);
    saved.fog = GpuState_GetRender(RS_FOGENABLE);
    Matrix_Get(MATRIX_PROJECTION, &saved.projection);
    Matrix_Get(MATRIX_VIEW, &saved.view);
    const float W = float(BackBufferWidth > 0 ? BackBufferWidth : 1);
    const float H = float(BackBufferHeight > 0 ? BackBufferHeight : 1);
    Matrix44 view, projection, world;
    Matrix_BuildTranslation(&view, -float(BackBufferWidth / 2) - 1.0f / W, 1.0f / H - float(BackBufferHeight / 2),
                            16000.0f);
    Matrix_Set(MATRIX_VIEW, &view);
    Matrix_BuildOrtho(&projection, W, -H, 1.0f, 32000.0f);
    Matrix_Set(MATRIX_PROJECTION, &projection);
    GpuState_SetRender(RS_CULLMODE, 0);
    GpuState_SetRender(RS_ZTESTENABLE, 0);
    GpuState_SetRender(RS_LIGHTING, 0);
    GpuState_SetRender(RS_FOGENABLE, 0);
    GpuState_SetRender(RS_BLENDENABLE, 1);
    Matrix_Identity(&world);
    Matrix_Set(MATRIX_WORLD, &world);
}

void DebugOverlay_EndDraw()
{
    Batch_Submit();
    GpuState_SetRender(RS_CULLMODE, saved.cull);
    GpuState_SetRender(RS_ZTESTENABLE, saved.ztest);
    GpuState_SetRender(RS_LIGHTING, saved.lighting);
    GpuState_SetRender(RS_FOGENABLE, saved.fog);
    GpuState_SetRender(RS_BLENDENABLE, 1);
    // The saved projection already carries the half-pixel shift: put it back
    // as it was, not shifted a second time.
    const bool shift = HalfPixelOffset;
    HalfPixelOffset = false;
    Matrix_Set(MATRIX_PROJECTION, &saved.projection);
    HalfPixelOffset = shift;
    Matrix_Set(MATRIX_VIEW, &saved.view);
}

void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour)
{
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLESTRIP, nullptr, FORMAT_PCT, 4));
    if (!v) return;
    v[0] = {x, y + height, 0, colour, 0, 0};
    v[1] = {x, y, 0, colour, 0, 0};
    v[2] = {x + width, y + height, 0, colour, 0, 0};
    v[3] = {x + width, y, 0, colour, 0, 0};
}

float DebugOverlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                            int32_t count)
{
    if (!text) return 0;
    const int32_t n = int32_t(strnlen(text, size_t(count > 0 ? count : 0)));
    if (n == 0) return 0;
    float cx = std::trunc(x);
    const float cy = std::trunc(y);
    const float startX = cx;
    const uint32_t device = DeviceOrder(colour);
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, fontTexture, FORMAT_PCT, n * 6));
    int32_t used = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto c = uint8_t(text[i]);
        if (c == '\t') {
            cx = std::trunc((cx + 63.0f) / 64.0f) * 64.0f;
            continue;
        }
        // Control codes have no glyph and take no room.
        if (c < OVERLAY_FONT_FIRST) continue;
        const OverlayGlyph& g = kGlyphs[size_t(c > OVERLAY_FONT_LAST ? 0 : c - OVERLAY_FONT_FIRST)];
        const float gw = g.width * xScale;
        if (c == ' ' || c > OVERLAY_FONT_LAST || !v) {
            cx += gw;
            continue;
        }
        const float x1 = cx + gw, y1 = cy + g.height * yScale;
        const float u0 = g.x / 256.0f, v0 = g.y / 128.0f;
        const float u1 = (g.x + g.width) / 256.0f, v1 = (g.y + g.height) / 128.0f;
        VertexPCT* q = v + used;
        q[0] = {cx, cy, 0.7f, device, u0, v0};
        q[1] = {x1, cy, 0.7f, device, u1, v0};
        q[2] = {x1, y1, 0.7f, device, u1, v1};
        q[3] = {x1, y1, 0.7f, device, u1, v1};
        q[4] = {cx, y1, 0.7f, device, u0, v1};
        q[5] = {cx, cy, 0.7f, device, u0, v0};
        used += 6;
        cx = x1;
    }
    if (v && used < n * 6) Batch_Unreserve(n * 6 - used);
    return cx - startX;
}

float DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const float w = PrintV(x, y, colour, format, args);
    va_end(args);
    return w;
}

float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const int32_t n = int32_t(sizeof text);
    DebugOverlay_DrawText(x - 1, y - 1, 1, 1, outline, text, n);
    DebugOverlay_DrawText(x + 1, y - 1, 1, 1, outline, text, n);
    DebugOverlay_DrawText(x - 1, y + 1, 1, 1, outline, text, n);
    DebugOverlay_DrawText(x + 1, y + 1, 1, 1, outline, text, n);
    return DebugOverlay_DrawText(x, y, 1, 1, colour, text, n) + 2;
}

float DebugOverlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const int32_t n = int32_t(sizeof text);
    const float x = (width + 1 - float(DebugOverlay_TextWidth(text, n))) / 2;
    return DebugOverlay_DrawText(x, y, 1, 1, colour, text, n);
}

int32_t DebugOverlay_TextWidth(const char* text, int32_t count)
{
    int32_t w = 0;
    for (int32_t i = 0; text && i < count && text[i]; ++i) {
        const auto c = uint8_t(text[i]);
        if (c < OVERLAY_FONT_FIRST) continue;
        w += kGlyphs[size_t(c > OVERLAY_FONT_LAST ? 0 : c - OVERLAY_FONT_FIRST)].width;
    }
    return w;
}

void DebugOverlay_HandleRelease(int32_t mx, int32_t my)
{
    const int32_t w = Window_GetSavedWidth();
    if (DebugOverlayFlags & OVERLAY_PANEL) {
        if (w - 80 < mx && mx < w - 16 && 81 <= my && my <= 95) DebugOverlayFlags &= ~(OVERLAY_PANEL | OVERLAY_MENU);
        if (DebugOverlayFlags & OVERLAY_MENU) {
            if (11 <= mx && mx <= 73 && 11 <= my && my <= 25) DebugOverlayFlags ^= OVERLAY_BAR;
            else if (10 < mx && mx < 74 && 30 < my && my < 46) DebugOverlayFlags ^= OVERLAY_AUDIO;
            return;
        }
        if (DebugOverlay_MatchTapSequence(1, mx, my)) DebugOverlayFlags |= OVERLAY_MENU;
        return;
    }
    if (DebugOverlay_MatchTapSequence(0, mx, my)) DebugOverlayFlags |= OVERLAY_PANEL;
}

bool DebugOverlay_MatchTapSequence(int32_t sequence, int32_t mx, int32_t my)
{
    const Tap* taps = sequence == 0 ? kPanelTaps : kMenuTaps;
    const int32_t length = sequence == 0 ? 7 : 8;
    const float sw = float(Window_GetSavedWidth()), sh = float(Window_GetSavedHeight());
    if (sw <= 0 || sh <= 0) return false;
    const int32_t column = int32_t(float(mx) / sw * 10.0f), row = int32_t(float(my) / sh * 10.0f);
    if (column < 0 || column > 9 || row < 0 || row > 9) return false;
    // Mend: the count is shared by both sequences. One the menu's longer
    // sequence carried past the panel's end (its last tap can be the release
    // that closes the panel) starts the sequence again; the next expected tap
    // was read past the sequence, and the panel could not be opened.
    if (tapsMatched >= length) tapsMatched = 0;
    const Tap& next = taps[tapsMatched];
    if (std::abs(column - next.column) <= next.tolerance && std::abs(row - next.row) <= next.tolerance) {
        if (++tapsMatched == length) {
            tapsMatched = 0;
            return true;
        }
        return false;
    }
    tapsMatched = 0;
    return false;
}

void DebugOverlay_ResetTaps() { tapsMatched = 0; }
