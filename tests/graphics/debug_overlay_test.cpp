// The debug overlay on the null device: its text and font, the bar drawn at
// the end of the scene with the game's states put back afterwards, the
// panel's switches and tap sequences, the audio views, and the virtual
// buttons drawn through its drawing state.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/base/launch_switches.h"
#include "engine/base/player_notice.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/debug_overlay.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/matrix.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"
#include "engine/world/archive.h"
#include "tests/graphics/null_fixture.h"

namespace {

class DebugOverlayTest : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        savedFlags = DebugOverlayFlags;
        DebugOverlayFlags = 0;
        savedWidth = SavedWindowedWidth, savedHeight = SavedWindowedHeight;
        SavedWindowedWidth = 640, SavedWindowedHeight = 480;
        DebugOverlay_ResetTaps();
        PlayerNotice_Clear();
    }
    void TearDown() override
    {
        PlayerNotice_Clear();
        DebugOverlayFlags = savedFlags;
        SavedWindowedWidth = savedWidth, SavedWindowedHeight = savedHeight;
        NullGraphicsTest::TearDown();
    }
    struct Drawn {
        uint32_t type;
        std::vector<VertexPCT> vertices;
    };
    std::vector<Drawn> Submitted()
    {
        Batch_Submit();
        std::vector<Drawn> out;
        for (const NullCall& c : device->calls) {
            if (c.kind != NULLCALL_DRAW) continue;
            Drawn d{c.a, VerticesOf(c)};
            out.push_back(d);
        }
        device->ClearLog();
        return out;
    }
    uint32_t savedFlags = 0;
    int32_t savedWidth = 0, savedHeight = 0;
};

TEST_F(DebugOverlayTest, TextAdvancesByGlyphWidthsWithTabStopsEverySixtyFourPixels)
{
    const OverlayGlyph a = DebugOverlay_Glyph('A');
    ASSERT_GT(a.width, 0);
    EXPECT_EQ(DebugOverlay_TextWidth("AA", 10), 2 * a.width);
    EXPECT_EQ(DebugOverlay_TextWidth("AAAA", 3), 3 * a.width);   // the count limits
    EXPECT_EQ(DebugOverlay_Glyph(31).width, 0);
    EXPECT_GT(DebugOverlay_Glyph(136).width, 0);                  // the font reaches code 136

    DebugOverlay_BeginDraw();
    // Positions are truncated first; a tab moves to the next multiple of 64; a
    // space only advances.
    const float width = DebugOverlay_DrawText(3.7f, 5.2f, 1, 1, 0xFF0000FFu, "A\tB C", 100);
    DebugOverlay_EndDraw();
    const float b = 64.0f + DebugOverlay_Glyph('B').width;
    EXPECT_FLOAT_EQ(width, b + DebugOverlay_Glyph(' ').width + DebugOverlay_Glyph('C').width - 3.0f);
    std::vector<VertexPCT> v;
    for (const Drawn& d : Submitted()) v.insert(v.end(), d.vertices.begin(), d.vertices.end());
    ASSERT_EQ(v.size(), 18u);   // three glyphs; the tab's and the space's room is given back
    EXPECT_FLOAT_EQ(v[0].x, 3);
    EXPECT_FLOAT_EQ(v[0].y, 5);
    EXPECT_FLOAT_EQ(v[1].x, 3 + a.width);
    EXPECT_FLOAT_EQ(v[2].y, 5 + a.height);
    EXPECT_FLOAT_EQ(v[0].u, a.x / 256.0f);
    EXPECT_FLOAT_EQ(v[2].v, (a.y + a.height) / 128.0f);
    EXPECT_EQ(v[0].colour, 0xFFFF0000u);   // engine red in the device's order
    EXPECT_FLOAT_EQ(v[6].x, 64);
    EXPECT_FLOAT_EQ(v[12].x, b + DebugOverlay_Glyph(' ').width);
}

TEST_F(DebugOverlayTest, TheFontImageHoldsEveryGlyphInsideItsCell)
{
    std::vector<uint32_t> image(size_t(OVERLAY_FONT_WIDTH) * OVERLAY_FONT_HEIGHT);
    DebugOverlay_BuildFontImage(image.data());
    for (int32_t code = OVERLAY_FONT_FIRST; code <= OVERLAY_FONT_LAST; ++code) {
        const OverlayGlyph g = DebugOverlay_Glyph(code);
        ASSERT_LE(g.x + g.width, OVERLAY_FONT_WIDTH) << code;
        ASSERT_LE(g.y + g.height, OVERLAY_FONT_HEIGHT) << code;
        int32_t lit = 0;
        for (int32_t y = g.y; y < g.y + g.height; ++y)
            for (int32_t x = g.x; x < g.x + g.width; ++x) lit += image[size_t(y * OVERLAY_FONT_WIDTH + x)] != 0;
        if (code == ' ') EXPECT_EQ(lit, 0);
        else EXPECT_GT(lit, 0) << code;
    }
}

TEST_F(DebugOverlayTest, TheBarDrawsAtTheEndOfTheSceneAndTheGamesStatesComeBack)
{
    Matrix44 projection, view;
    Matrix_Get(MATRIX_PROJECTION, &projection);
    Matrix_Get(MATRIX_VIEW, &view);
    GpuState_SetRender(RS_ZTESTENABLE, 1);
    GpuState_SetRender(RS_CULLMODE, 2);
    DebugOverlay_BeginDraw();
    EXPECT_EQ(GpuState_GetRender(RS_ZTESTENABLE), 0u);
    DebugOverlay_FillRect(0, 0, 4, 4, 0xFFFFFFFFu);
    DebugOverlay_EndDraw();
    Matrix44 after;
    Matrix_Get(MATRIX_PROJECTION, &after);
    EXPECT_EQ(std::memcmp(&after, &projection, sizeof after), 0);
    Matrix_Get(MATRIX_VIEW, &after);
    EXPECT_EQ(std::memcmp(&after, &view, sizeof after), 0);
    EXPECT_EQ(GpuState_GetRender(RS_ZTESTENABLE), 1u);
    EXPECT_EQ(GpuState_GetRender(RS_CULLMODE), 2u);
    device->ClearLog();

    Device_EndScene();
    EXPECT_TRUE(Submitted().empty());   // no flags: nothing drawn

    Device_BeginScene();
    DebugOverlayFlags = OVERLAY_BAR;
    device->ClearLog();
    Device_EndScene();
    std::vector<Drawn> drawn = Submitted();
    ASSERT_FALSE(drawn.empty());
    bool ticks = false;
    for (const Drawn& d : drawn)
        if (d.type == DEVPRIM_LINELIST) {
            ticks = true;
            ASSERT_EQ(d.vertices.size(), 10u);
            EXPECT_FLOAT_EQ(d.vertices[2].x, 160);   // a quarter of the 640-pixel bar
            EXPECT_FLOAT_EQ(d.vertices[8].x, 640);
        }
    EXPECT_TRUE(ticks);
    Device_BeginScene();
}

// The frame's end puts the world transform back to identity and blending on,
// whether or not the overlay shows anything: a script that leaves a
// translation or blending off at the end of one frame does not draw the next
// under it.
TEST_F(DebugOverlayTest, TheFrameEndResetsTheWorldAndBlendingWithTheOverlayOffOrOn)
{
    const struct {
        const char* what;
        uint32_t flags;
    } rows[] = {
        {"overlay off", 0},
        {"frame bar on", OVERLAY_BAR},
        {"panel on", OVERLAY_PANEL},
    };
    if (Code_Function_Find("gpu_set_blendenable") < 0) {
        const bool layers = LayersMode;
        LayersMode = false;
        D3D_RegisterBuiltins();
        LayersMode = true;  // the gpu_* names as well
        D3D_RegisterBuiltins();
        LayersMode = layers;
    }
    if (Code_Function_Find("draw_rectangle") < 0) Graphic_RegisterBuiltins();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DebugOverlayFlags = row.flags;
        Call("d3d_transform_set_translation", {Value_Real(100), Value_Real(50), Value_Real(0)});
        Call("gpu_set_blendenable", {Value_Real(0)});
        RValue world = Call("matrix_get", {Value_Real(MATRIX_WORLD)});
        ASSERT_EQ(Value_ArrayElementOrNull(&world, ArrayIndex_Make(0, 12))->real, 100);
        ASSERT_EQ(Call("gpu_get_blendenable").real, 0);
        Value_Free(&world);
        ASSERT_TRUE(Frame_End(true));
        ASSERT_TRUE(Frame_Begin());
        world = Call("matrix_get", {Value_Real(MATRIX_WORLD)});
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_EQ(Value_ArrayElementOrNull(&world, ArrayIndex_Make(0, i))->real, i % 5 == 0 ? 1 : 0) << i;
        Value_Free(&world);
        EXPECT_EQ(Call("gpu_get_blendenable").real, 1);
        // The next frame's drawing reaches the device under them.
        Call("draw_rectangle", {Value_Real(0), Value_Real(0), Value_Real(4), Value_Real(4), Value_Real(0)});
        Batch_Submit();
        EXPECT_EQ(device->transforms[DEVTS_WORLD][12], 0.0f);
        EXPECT_EQ(device->renderStates[DEVRS_ALPHABLENDENABLE], 1u);
    }
}

// The clock the notices' seconds are read from, set by the rows.
int64_t noticeNow = 0;
int64_t NoticeClock() { return noticeNow; }

// The notices' parts in one frame: the backing's vertices, and the boxes of
// the letters (their own colour) and of their outline (black).
struct NoticeFrame {
    std::vector<VertexPCT> backing;
    std::vector<std::array<float, 4>> letters;  // left, top, right, bottom of each glyph
    float outlineTop = 1e9f, outlineBottom = -1e9f, outlineLeft = 1e9f, outlineRight = -1e9f;
    bool glyphBeforeBacking = false;
};

constexpr uint32_t DeviceOrderOf(uint32_t c) { return (c & 0xFF00FF00u) | (c & 0xFF) << 16 | (c >> 16 & 0xFF); }

TEST_F(DebugOverlayTest, APlayerNoticeGoesToStandardErrorAndOnTheNextFramesAtTheFootOfTheWindow)
{
    testing::internal::CaptureStderr();
    PlayerNotice_Post("Save failed: %s: %s", "/save/lssavefile.sav", "No space left on device");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Save failed: /save/lssavefile.sav: No space left on device\n");

    // With no overlay switched on, the frame's end draws the line, outlined,
    // over the game's picture, at the window's foot.
    device->ClearLog();
    Device_EndScene();
    std::vector<VertexPCT> glyphs;
    for (const Drawn& d : Submitted())
        if (d.type == DEVPRIM_TRIANGLELIST) glyphs.insert(glyphs.end(), d.vertices.begin(), d.vertices.end());
    const std::string text = "Save failed: /save/lssavefile.sav: No space left on device";
    const size_t shown = size_t(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
    ASSERT_GE(glyphs.size(), 6 * shown);
    float top = 1e9f, bottom = -1e9f;
    for (const VertexPCT& v : glyphs) top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    EXPECT_GT(top, float(BackBufferHeight) * 0.75f);
    EXPECT_LE(bottom, float(BackBufferHeight));
    Device_BeginScene();
}

// A notice stays its seconds, counted from the first frame that shows it,
// whether the frames come fast or slow; a frame that took longer than a
// second (the game held by a box, a long load) counts as one second, so that
// the notice is not used up unseen.
TEST_F(DebugOverlayTest, APlayerNoticeStaysItsSecondsWithFramesFastOrSlow)
{
    const struct {
        const char* what;
        int64_t frameMicros;
        int64_t stallAt, stallMicros;  // one frame that long after the frame at stallAt
        int64_t lastsMicros;           // from the first frame that shows it to the first that does not
    } rows[] = {
        {"250 frames a second", 4000, -1, 0, PLAYER_NOTICE_SECONDS * 1000000LL + 4000},
        {"60 frames a second", 16667, -1, 0, (PLAYER_NOTICE_SECONDS * 1000000LL / 16667 + 1) * 16667 + 16667},
        {"10 frames a second", 100000, -1, 0, PLAYER_NOTICE_SECONDS * 1000000LL + 100000},
        {"2 frames a second", 500000, -1, 0, PLAYER_NOTICE_SECONDS * 1000000LL + 500000},
        {"a 6-second frame after 2 seconds", 100000, 2000000, 6000000,
         PLAYER_NOTICE_SECONDS * 1000000LL + 5000000 + 100000},
    };
    PlayerNotice_SetClock(NoticeClock);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PlayerNotice_Clear();
        noticeNow = 777000000;  // any clock
        testing::internal::CaptureStderr();
        PlayerNotice_Post("the save is damaged; it is kept as %s", "/save/lssavefile.sav.damaged-1");
        testing::internal::GetCapturedStderr();
        // Frames before the window shows any (a long start-up) take nothing of it.
        noticeNow += 30000000;
        const int64_t first = noticeNow;
        int64_t lastShown = -1, firstGone = -1;
        for (int32_t frame = 0; frame < 100000 && firstGone < 0; ++frame) {
            device->ClearLog();
            Device_EndScene();
            const bool drawn = !Submitted().empty();
            Device_BeginScene();
            if (drawn) lastShown = noticeNow;
            else firstGone = noticeNow;
            const bool stall = row.stallAt >= 0 && noticeNow - first == row.stallAt;
            noticeNow += stall ? row.stallMicros : row.frameMicros;
        }
        ASSERT_GE(firstGone, 0) << "never gone";
        EXPECT_EQ(firstGone - first, row.lastsMicros);
        EXPECT_EQ(firstGone - lastShown, row.frameMicros) << "shown in every frame up to then";
    }
    PlayerNotice_SetClock(nullptr);
}

// At every window size the letters are at least a 36th of the window's height
// (crisp: the font's pixels scaled whole), as far as rows of 40 letters fit
// its width; a notice wider than the window goes on over more rows, broken
// between words or, in a path, after a '/'. A dark band across the window's
// foot, drawn first, holds them all.
TEST_F(DebugOverlayTest, ANoticeGrowsWithTheWindowAndKeepsInsideIt)
{
    const std::string shortLine = "Save failed: /save/lssavefile.sav: No space left on device";
    const std::string longLine = "Another copy of the game is using the save folder /home/player/.local/share/"
                                 "Lawnsiege: this copy will not save.";
    const std::string pathLine = "the save is damaged; it is kept as /home/a-player-with-a-long-name/.local/share/"
                                 "Lawnsiege/asyncsavegroup/lssavefile.sav.damaged-1 and the keys it still holds "
                                 "are loaded";
    const struct {
        int32_t w, h;
        const std::string& text;
        int32_t scale;  // of the font's pixels
        size_t rows;
    } rows[] = {
        {640, 360, shortLine, 2, 2},
        {1280, 720, shortLine, 3, 1},
        {1920, 1080, shortLine, 5, 1},
        {1863, 1048, longLine, 5, 3},
        {1920, 1080, pathLine, 5, 4},
        {3840, 2160, pathLine, 9, 4},
        {1280, 1440, longLine, 5, 4},  // tall: the width holds the size
        {300, 720, longLine, 1, 3},    // narrow: never smaller than the font itself
    };
    const int32_t savedW = BackBufferWidth, savedH = BackBufferHeight;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + ": " + row.text);
        BackBufferWidth = row.w, BackBufferHeight = row.h;
        PlayerNotice_Clear();
        testing::internal::CaptureStderr();
        PlayerNotice_Post("%s", row.text.c_str());
        testing::internal::GetCapturedStderr();
        device->ClearLog();
        Device_EndScene();
        NoticeFrame f;
        for (const Drawn& d : Submitted()) {
            if (d.type != DEVPRIM_TRIANGLELIST) continue;
            for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6) {
                const VertexPCT& a = d.vertices[i];
                if (a.colour == PLAYER_NOTICE_BACKING) {
                    f.backing.insert(f.backing.end(), d.vertices.begin() + long(i), d.vertices.begin() + long(i) + 6);
                    continue;
                }
                f.glyphBeforeBacking = f.glyphBeforeBacking || f.backing.empty();
                std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
                for (size_t k = i; k < i + 6; ++k)
                    box = {std::min(box[0], d.vertices[k].x), std::min(box[1], d.vertices[k].y),
                           std::max(box[2], d.vertices[k].x), std::max(box[3], d.vertices[k].y)};
                if (a.colour == DeviceOrderOf(PLAYER_NOTICE_COLOUR)) {
                    f.letters.push_back(box);
                } else {
                    EXPECT_EQ(a.colour, 0xFF000000u);
                    f.outlineLeft = std::min(f.outlineLeft, box[0]), f.outlineTop = std::min(f.outlineTop, box[1]);
                    f.outlineRight = std::max(f.outlineRight, box[2]);
                    f.outlineBottom = std::max(f.outlineBottom, box[3]);
                }
            }
        }
        Device_BeginScene();
        // Every letter is the font's 6 x 9 cell (seven rows down to the line,
        // two below it) at the row's scale, on whole pixels.
        const auto s = float(row.scale);
        ASSERT_FALSE(f.letters.empty());
        std::vector<float> rowTops;
        for (const auto& box : f.letters) {
            EXPECT_FLOAT_EQ(box[2] - box[0], 6 * s);
            EXPECT_FLOAT_EQ(box[3] - box[1], 9 * s);
            EXPECT_EQ(box[0], std::trunc(box[0]));
            EXPECT_EQ(box[1], std::trunc(box[1]));
            if (std::find(rowTops.begin(), rowTops.end(), box[1]) == rowTops.end()) rowTops.push_back(box[1]);
        }
        EXPECT_EQ(rowTops.size(), row.rows);
        // The letters' 7 rows are at least a 36th of the height, where rows
        // of 40 letters fit the width.
        if (row.w >= 40 * 6 * row.h / 252) {
            EXPECT_GE(7 * s, float(row.h) / 36);
        }
        // Every letter and its outline lie inside the window.
        EXPECT_GE(f.outlineLeft, 0);
        EXPECT_LE(f.outlineRight, float(row.w));
        EXPECT_LE(f.outlineBottom, float(row.h));
        // One dark quad across the window's foot, drawn first, holds the
        // outlined letters with a margin of two scaled pixels.
        ASSERT_EQ(f.backing.size(), 6u);
        EXPECT_FALSE(f.glyphBeforeBacking);
        EXPECT_GE(PLAYER_NOTICE_BACKING >> 24, 0xC0u);
        EXPECT_EQ(PLAYER_NOTICE_BACKING & 0xFFFFFFu, 0u);
        float backTop = 1e9f, backBottom = -1e9f, backLeft = 1e9f, backRight = -1e9f;
        for (const VertexPCT& v : f.backing)
            backTop = std::min(backTop, v.y), backBottom = std::max(backBottom, v.y),
            backLeft = std::min(backLeft, v.x), backRight = std::max(backRight, v.x);
        EXPECT_EQ(backLeft, 0);
        EXPECT_EQ(backRight, float(row.w));
        EXPECT_EQ(backBottom, float(row.h));
        EXPECT_LE(backTop, f.outlineTop - 2 * s);
        EXPECT_GE(backBottom, f.outlineBottom + 2 * s);
        EXPECT_LE(backLeft, f.outlineLeft - 2 * s);
    }
    BackBufferWidth = savedW, BackBufferHeight = savedH;
}

// Several notices at once: each starts a row of its own, oldest on top, the
// newest nearest the foot; those that would fill more than three quarters of
// the window give way, the oldest first, and the newest is always shown.
TEST_F(DebugOverlayTest, SeveralNoticesStackAboveTheFootNewestLowest)
{
    const int32_t savedW = BackBufferWidth, savedH = BackBufferHeight;
    const std::string pathLine = "the save is damaged; it is kept as /home/player/.local/share/Lawnsiege/"
                                 "asyncsavegroup/lssavefile.sav.damaged-1 and the keys it still holds are loaded";
    const struct {
        int32_t w, h;
        int32_t notices;
        size_t rows;
        std::string firsts;  // the first letter of each row, top to bottom
    } rows[] = {
        {1920, 1080, 3, 12, "0/ll1/ll2/ll"},
        {640, 360, 4, 8, "2/la3/la"},  // four would reach past three quarters
        {300, 132, 4, 4, "3/ak"},      // a second would reach past three quarters by half a pixel
        {300, 40, 4, 4, "3/ak"},       // the newest alone, higher than the window
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        BackBufferWidth = row.w, BackBufferHeight = row.h;
        PlayerNotice_Clear();
        testing::internal::CaptureStderr();
        for (int32_t i = 0; i < row.notices; ++i) PlayerNotice_Post("%d %s", i, pathLine.c_str());
        testing::internal::GetCapturedStderr();
        device->ClearLog();
        Device_EndScene();
        // The leftmost letter of each row: its top, its left and its glyph's corner in the font.
        std::map<float, std::array<float, 3>> firstOfRow;
        for (const Drawn& d : Submitted())
            for (size_t i = 0; d.type == DEVPRIM_TRIANGLELIST && i + 6 <= d.vertices.size(); i += 6) {
                const VertexPCT& v = d.vertices[i];
                if (v.colour != DeviceOrderOf(PLAYER_NOTICE_COLOUR)) continue;
                auto found = firstOfRow.find(v.y);
                if (found == firstOfRow.end() || v.x < found->second[0]) firstOfRow[v.y] = {v.x, v.u, v.v};
            }
        Device_BeginScene();
        std::string firsts;
        for (const auto& [top, letter] : firstOfRow)
            for (int32_t code = OVERLAY_FONT_FIRST; code <= OVERLAY_FONT_LAST; ++code) {
                const OverlayGlyph g = DebugOverlay_Glyph(code);
                if (g.x / 256.0f == letter[1] && g.y / 128.0f == letter[2]) {
                    firsts += char(code);
                    break;
                }
            }
        EXPECT_EQ(firstOfRow.size(), row.rows);
        EXPECT_EQ(firsts, row.firsts);
    }
    BackBufferWidth = savedW, BackBufferHeight = savedH;
}

TEST_F(DebugOverlayTest, PanelCloseAndMenuSwitches)
{
    DebugOverlayFlags = OVERLAY_PANEL | OVERLAY_MENU | OVERLAY_BAR;
    DebugOverlay_HandleRelease(40, 20);   // the FPS line
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_PANEL | OVERLAY_MENU);
    DebugOverlay_HandleRelease(40, 20);
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_PANEL | OVERLAY_MENU | OVERLAY_BAR);
    DebugOverlay_HandleRelease(40, 40);   // the AUDIO line
    EXPECT_TRUE(DebugOverlayFlags & OVERLAY_AUDIO);
    DebugOverlay_HandleRelease(300, 300);   // elsewhere: nothing
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_PANEL | OVERLAY_MENU | OVERLAY_BAR | OVERLAY_AUDIO);
    DebugOverlay_HandleRelease(600, 88);   // CLOSE
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_BAR | OVERLAY_AUDIO);

    // The frame's drawing takes a release where the mouse is now: the step
    // took it on the FPS line, it has moved on to CLOSE since.
    const KeyMouseState savedStep = StepInput, savedLive = LiveInput;
    const int32_t savedX = LiveMouseX, savedY = LiveMouseY;
    DebugOverlayFlags = OVERLAY_PANEL | OVERLAY_MENU | OVERLAY_BAR;
    LiveMouseX = 40, LiveMouseY = 20;
    IO_Update();  // past the first snapshot, which starts from the step's state
    IO_OnMouseDown(1, 40, 20);
    IO_OnMouseUp(1, 40, 20);
    IO_Update();
    LiveMouseX = 600, LiveMouseY = 88;
    DebugOverlay_Draw();
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_BAR);

    // Mend: with a back buffer of no size the release is taken where it is
    // (the scaling divided by that size).
    const int32_t savedW = BackBufferWidth, savedH = BackBufferHeight;
    BackBufferWidth = BackBufferHeight = 0;
    DebugOverlayFlags = OVERLAY_PANEL;
    IO_OnMouseDown(1, 600, 88);
    IO_OnMouseUp(1, 600, 88);
    IO_Update();
    DebugOverlay_Draw();
    EXPECT_EQ(DebugOverlayFlags, 0u);
    BackBufferWidth = savedW, BackBufferHeight = savedH;
    StepInput = savedStep, LiveInput = savedLive;
    LiveMouseX = savedX, LiveMouseY = savedY;
}

TEST_F(DebugOverlayTest, TapSequencesOpenThePanelAndTheMenu)
{
    // Cell centres of the 10 x 10 grid over 640 x 480.
    auto tap = [](int32_t column, int32_t row) { DebugOverlay_HandleRelease(column * 64 + 32, row * 48 + 24); };
    const int32_t panel[7][2] = {{0, 0}, {9, 0}, {0, 0}, {9, 0}, {0, 9}, {9, 9}, {0, 9}};
    for (int i = 0; i < 6; ++i) tap(panel[i][0], panel[i][1]);
    DebugOverlay_HandleRelease(-200, 10);   // outside the grid: neither advances nor resets
    EXPECT_EQ(DebugOverlayFlags, 0u);
    tap(panel[6][0], panel[6][1]);
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_PANEL);

    const int32_t menu[8][2] = {{0, 0}, {0, 0}, {9, 0}, {9, 0}, {9, 9}, {9, 9}, {0, 9}, {0, 9}};
    for (int i = 0; i < 5; ++i) tap(menu[i][0], menu[i][1]);
    tap(5, 5);   // a wrong cell starts again
    for (int i = 0; i < 7; ++i) tap(menu[i][0], menu[i][1]);
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_PANEL);
    tap(menu[7][0], menu[7][1]);
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_PANEL | OVERLAY_MENU);

    // Mend: in a window of 80 x 100 the close button lies in the cell of the
    // menu's seventh tap, so closing the panel there leaves a count of 7,
    // past the panel's sequence; that sequence then starts again (its next
    // tap was read past its end and seven taps no longer opened the panel).
    SavedWindowedWidth = 80, SavedWindowedHeight = 100;
    auto small = [](int32_t column, int32_t row) { DebugOverlay_HandleRelease(column * 8 + 4, row * 10 + 5); };
    DebugOverlayFlags = OVERLAY_PANEL;
    for (int i = 0; i < 6; ++i) small(menu[i][0], menu[i][1]);
    DebugOverlay_HandleRelease(4, 90);   // CLOSE, in the cell (0, 9)
    EXPECT_EQ(DebugOverlayFlags, 0u);
    for (int i = 0; i < 7; ++i) small(panel[i][0], panel[i][1]);
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_PANEL);
}

TEST_F(DebugOverlayTest, VisibleVirtualButtonsAreWhiteRectanglesMappedFromTheGuiToTheWindow)
{
    IO_CreateVirtualButtons();
    const int32_t savedClientW = ClientWidth, savedClientH = ClientHeight;
    const int32_t savedGuiW = GuiWidth, savedGuiH = GuiHeight;
    ClientWidth = 640, ClientHeight = 480;
    VirtualButtons[0] = VirtualButton{VB_IN_USE | VB_VISIBLE, 0, 10, 20, 42, 36, 32, 16, 0, 0, 65, 0};
    VirtualButtons[1] = VirtualButton{VB_IN_USE, 1, 0, 0, 50, 50, 50, 50, 0, 0, 66, 0};   // hidden
    struct Case {
        int32_t guiW, guiH;
        bool letterbox;
        float sx, sy, ex, ey;
    } cases[] = {
        {-1, -1, false, 10, 20, 42, 36},    // no GUI size: the window's
        {320, 240, false, 20, 40, 84, 72},  // half the window: doubled
        // A 320 x 480 application surface in 640 x 480 sits 160 pixels in.
        {320, 480, true, 160 + 10, 20, 160 + 42, 36},
        // Without a GUI size the GUI lies over the whole window, the bands
        // too, at a pixel a unit (the mend of the GUI beside bands): the
        // button is drawn at the window's own pixels, where it is hit, not
        // squeezed into the picture beside the bands.
        {-1, -1, true, 10, 20, 42, 36},
    };
    const int32_t savedBackW = BackBufferWidth, savedBackH = BackBufferHeight;
    BackBufferWidth = 640, BackBufferHeight = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.guiW) + (c.letterbox ? " beside bands" : ""));
        GuiWidth = c.guiW, GuiHeight = c.guiH;
        KeepAspectRatio = c.letterbox;
        AppSurfaceWidth = c.letterbox ? 320 : -1;
        AppSurfaceHeight = c.letterbox ? 480 : -1;
        IO_DrawVirtualButtons();
        std::vector<Drawn> drawn = Submitted();
        ASSERT_EQ(drawn.size(), 1u);
        const std::vector<VertexPCT>& v = drawn[0].vertices;
        ASSERT_EQ(v.size(), 6u);
        const float xs[6] = {c.sx, c.ex, c.ex, c.ex, c.sx, c.sx}, ys[6] = {c.sy, c.sy, c.ey, c.ey, c.ey, c.sy};
        for (int k = 0; k < 6; ++k) {
            EXPECT_FLOAT_EQ(v[size_t(k)].x, xs[k]) << c.guiW << " " << k;
            EXPECT_FLOAT_EQ(v[size_t(k)].y, ys[k]) << c.guiW << " " << k;
            EXPECT_EQ(v[size_t(k)].colour, 0xFFFFFFFFu);
        }
        // The rectangle drawn is where the button is hit: its first and last
        // window pixels reach the button's first and last GUI pixels.
        int32_t gx = 0, gy = 0;
        IO_WindowToGui(int32_t(v[0].x), int32_t(v[0].y), &gx, &gy);
        EXPECT_EQ(gx, 10);
        EXPECT_EQ(gy, 20);
        IO_WindowToGui(int32_t(v[2].x) - 1, int32_t(v[2].y) - 1, &gx, &gy);
        EXPECT_EQ(gx, 41);
        EXPECT_EQ(gy, 35);
    }
    BackBufferWidth = savedBackW, BackBufferHeight = savedBackH;
    KeepAspectRatio = false;
    AppSurfaceWidth = AppSurfaceHeight = -1;
    VirtualButtons[0].flags = VB_IN_USE;   // none visible: nothing drawn
    IO_DrawVirtualButtons();
    EXPECT_TRUE(Submitted().empty());
    ClientWidth = savedClientW, ClientHeight = savedClientH;
    GuiWidth = savedGuiW, GuiHeight = savedGuiH;
    IO_FreeVirtualButtons();
}

}  // namespace

// The audio views on OpenAL Soft's loopback device, where a source plays
// until its mix is rendered.
TEST_F(DebugOverlayTest, TheAudioViewsShowPlayingSourcesAndTheSyncCount)
{
    ASSERT_TRUE(AudioDevice_OpenLoopback(44100));
    ALuint source = 0, buffer = 0;
    alGenSources(1, &source);
    alGenBuffers(1, &buffer);
    std::vector<int16_t> silence(4410, 0);
    alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), ALsizei(silence.size() * 2), 44100);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcePlay(source);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    ASSERT_EQ(state, AL_PLAYING);
    const std::vector<uint32_t> savedSources = AudioSources;
    const int32_t savedCount = AudioSourceCount;
    AudioSources = {source};
    AudioSourceCount = 1;

    DebugOverlay_BeginDraw();
    Audio_DrawDebugOverlay();
    DebugOverlay_EndDraw();
    // One white box for the one queued buffer, right of the columns, and the
    // red position bar at its start.
    const float w3 = float(DebugOverlay_TextWidth("MMM", 3)), w5 = float(DebugOverlay_TextWidth("MMMMM", 5));
    const float w8 = float(DebugOverlay_TextWidth("MMMMMMMM", 8));
    // Columns at 10, then + w8 (buffer), + w8 (processed), + w3 (queued),
    // + w3 (gain), + w5 (offset); the boxes from the offset column + w8.
    const float box = 10 + w8 + w8 + w3 + w3 + w5 + w8;
    std::vector<Drawn> strips;
    for (const Drawn& d : Submitted())
        if (d.type == DEVPRIM_TRIANGLESTRIP) strips.push_back(d);
    ASSERT_EQ(strips.size(), 2u);
    ASSERT_EQ(strips[0].vertices.size(), 4u);
    ASSERT_EQ(strips[1].vertices.size(), 4u);
    EXPECT_FLOAT_EQ(strips[0].vertices[1].x, box);
    EXPECT_FLOAT_EQ(strips[0].vertices[1].y, 100);
    EXPECT_FLOAT_EQ(strips[0].vertices[3].x, box + 100);
    // A row is the overlay's line height high: 14.
    float bottom = 0;
    for (const VertexPCT& v : strips[0].vertices) bottom = std::max(bottom, v.y);
    EXPECT_FLOAT_EQ(bottom, 114);
    EXPECT_EQ(strips[0].vertices[0].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(strips[1].vertices[1].x, box);
    EXPECT_FLOAT_EQ(strips[1].vertices[3].x, box + 1);
    EXPECT_EQ(strips[1].vertices[0].colour, 0xFF0000FFu);

    // The sync view: nothing for group -1; the count alone for a group that does not exist.
    Audio_SyncGroupDebug(-1);
    DebugOverlay_BeginDraw();
    Audio_DrawSyncDebug();
    DebugOverlay_EndDraw();
    EXPECT_TRUE(Submitted().empty());
    Audio_SyncGroupDebug(7);
    EXPECT_EQ(DebugOverlayFlags, OVERLAY_AUDIO_SYNC);
    DebugOverlay_BeginDraw();
    Audio_DrawSyncDebug();
    DebugOverlay_EndDraw();
    std::vector<Drawn> text = Submitted();
    ASSERT_FALSE(text.empty());
    for (const Drawn& d : text) EXPECT_EQ(d.type, uint32_t(DEVPRIM_TRIANGLELIST));
    Audio_SyncGroupDebug(-1);

    AudioSources = savedSources;
    AudioSourceCount = savedCount;
    alSourceStop(source);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    AudioDevice_Close();
}
