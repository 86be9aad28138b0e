// The engine's graphics on the offscreen OpenGL device: frames, the
// letterboxed application surface, read-back and PNG files, fog.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/base/player_notice.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/debug_overlay.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_timer.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/text.h"
#include "engine/graphics/window.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/gl_context.h"
#include "engine/os/window.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"
#include "engine/services/buffer.h"
#include "engine/services/file_io.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Size = 64;

class EngineOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Size, Size));
        room = new CRoomData();
        room->width = room->height = Size;
        ActiveRoom = room;
        Frame_Begin();
    }
    void TearDown() override
    {
        Graphics_ResetForTest();
        ActiveRoom = nullptr;
        delete room;
    }
    // A rectangle of one colour (engine colour, opaque) in the current 2D projection.
    void Rect(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        Texture_DrawTransformed(WhiteTexture, 0, 0, x0, y0, x1 - x0, y1 - y0, 0, colour, 1.0f);
        Batch_Submit();
    }
    uint32_t BackPixel(int32_t x, int32_t y)
    {
        int32_t w = 1, h = 1;
        uint32_t* block = Screen_ReadPixels(Size, Size, x, y, &w, &h);
        uint32_t p = block ? block[0] : 0xDEADBEEF;
        if (block) MemoryManager_FreeBlock(block);
        return p;
    }
    CRoomData* room = nullptr;
};

TEST_F(EngineOnGL, ClearedFrameReadsBackTheRoomColour)
{
    room->showColour = 1;
    room->colour = 0x0000FF;  // red
    Render_DrawFrame();
    EXPECT_EQ(Screen_GetPixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(Screen_GetPixel(Size - 1, Size - 1), 0xFF0000FFu);
}

TEST_F(EngineOnGL, ApplicationSurfaceIsLetterboxed)
{
    // A 2:1 room in a square window: bands of the window colour above and below.
    room->width = Size;
    room->height = Size / 2;
    room->colour = 0x0000FF;
    room->clearDisplay = 1;
    AppSurfaceWidth = Size;
    AppSurfaceHeight = Size / 2;
    KeepAspectRatio = true;
    Window_SetColour(0xFF0000);  // blue
    Render_DrawFrame();
    struct Case {
        int32_t row;
        uint32_t argb;
    } cases[] = {{0, 0xFF0000FF}, {15, 0xFF0000FF}, {16, 0xFFFF0000}, {47, 0xFFFF0000}, {48, 0xFF0000FF}, {63, 0xFF0000FF}};
    for (const Case& c : cases) EXPECT_EQ(BackPixel(Size / 2, c.row), c.argb) << "row " << c.row;
}

TEST_F(EngineOnGL, ReadsFollowTheSurfaceTarget)
{
    int32_t surface = Surface_Create(16, 16, -1);
    Device_Clear(0xFF000000, 1.0f, 7);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Draw_Clear(0xFF00FF00);
    Rect(0, 0, 1, 1, 0x0000FF);
    EXPECT_EQ(Screen_GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Screen_GetPixel(1, 0), 0xFF00FF00u);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Screen_GetPixel(0, 0), 0xFF000000u);
    // A 4 x 4 read at (-2, -2) starts at (0, 0).
    uint32_t* block = BackendTexture_ReadPixels(Texture_GetHandle(Surface_GetTexture(surface)), -2, -2, 4, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0xFFFF0000u);
    EXPECT_EQ(block[1], 0xFF00FF00u);
    MemoryManager_FreeBlock(block);
}

TEST_F(EngineOnGL, ScreenSavesAreOpaque)
{
    RunServices saved = Run_Services;
    Run_Services = RunServices{};
    RunServices_InstallGraphics();
    Device_Clear(0x00804020, 1.0f, 7);  // alpha 0 left in the back buffer
    int32_t w = 0, h = 0;
    uint32_t* pixels = Run_Services.screenReadPixels(&w, &h);
    Run_Services = saved;
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, Size);
    EXPECT_EQ(h, Size);
    EXPECT_EQ(pixels[0], 0xFF204080u);
    EXPECT_EQ(pixels[Size * Size - 1], 0xFF204080u);
    MemoryManager_FreeBlock(pixels);
}

TEST_F(EngineOnGL, InstalledServicesReachFocusTextStateFrameBarAndCameras)
{
    RunServices saved = Run_Services;
    Run_Services = RunServices{};
    RunServices_InstallGraphics();
    const RunServices& s = Run_Services;

    // The step's active-window test follows the window's focus events.
    OsEvent event{};
    event.kind = OSEV_FOCUS_LOST;
    Window_Proc(event);
    EXPECT_FALSE(s.windowActive());
    event.kind = OSEV_FOCUS_GAINED;
    Window_Proc(event);
    EXPECT_TRUE(s.windowActive());

    // The game's end resets the text state and the draw colour.
    TextFont = 3;
    TextHAlign = 2;
    TextVAlign = 1;
    Draw_SetAlpha(0.5f);
    Draw_SetColour(0x00FF00);
    s.textResetState();
    EXPECT_EQ(TextFont, -1);
    EXPECT_EQ(TextHAlign, 0);
    EXPECT_EQ(TextVAlign, 0);
    EXPECT_EQ(Draw_GetColour(), 0xFF000000u);  // opaque black

    // The step's stages are frame-bar sections.
    const int32_t used = FrameSectionsUsed;
    s.overlaySectionBegin("Update", 0xff0000ffu);
    s.overlaySectionEnd();
    ASSERT_EQ(FrameSectionsUsed, used + 1);
    EXPECT_STREQ(FrameSections[used].label, "Update");
    EXPECT_EQ(FrameSections[used].colour, 0xff0000ffu);

    // A camera's corners in room space, the images of the clip-space corners
    // (-1, 1), (1, 1), (1, -1), (-1, -1) (clip y up is room y down here); a
    // view whose rectangle moved is brought up to date first.
    float corners[8];
    EXPECT_FALSE(s.viewCameraCorners(123456, corners));
    ViewCamera* camera = CameraRegistry_Create();
    camera->viewWidth = 32, camera->viewHeight = 16;
    camera->viewX = 8, camera->viewY = 4;
    ViewCamera_Build2D(camera, 24, 12);
    camera->viewX = 10, camera->viewY = 20;
    camera->viewChanged = true;
    ASSERT_TRUE(s.viewCameraCorners(ViewCamera_GetId(camera), corners));
    const float expected[8] = {10, 36, 42, 36, 42, 20, 10, 20};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(corners[k], expected[k], 1e-3) << k;
    CameraRegistry_Destroy(ViewCamera_GetId(camera));
    Run_Services = saved;
}

TEST_F(EngineOnGL, PngWrittenFromASurfaceReadsBackEqual)
{
    int32_t surface = Surface_Create(16, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Draw_Clear(0xFF804020);
    Rect(0, 0, 4, 4, 0x0000FF);
    Rect(12, 6, 16, 8, 0xFF0000);
    ASSERT_TRUE(Surface_ResetTarget());
    TBitmap* grab = Surface_GrabBitmap(surface, 0, 0, 16, 8);
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->GetPixelFormat(), BITMAP_FORMAT_32);
    EXPECT_EQ(grab->GetWidth(), 16);
    EXPECT_EQ(grab->GetHeight(), 8);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    const auto* grabbed = reinterpret_cast<const uint32_t*>(grab->GetScanLine(0, &row, &stride));
    // Device order (B, G, R, A) to the PNG writer's R, G, B, A.
    std::vector<uint8_t> rgba(16 * 8 * 4);
    for (int i = 0; i < 16 * 8; ++i) {
        uint32_t p;
        std::memcpy(&p, grabbed + i, 4);
        rgba[i * 4] = (p >> 16) & 0xFF, rgba[i * 4 + 1] = (p >> 8) & 0xFF, rgba[i * 4 + 2] = p & 0xFF,
        rgba[i * 4 + 3] = p >> 24;
    }
    delete grab;
    EXPECT_EQ(rgba[0], 0xFF);                          // top-left red, the first row on top
    EXPECT_EQ(rgba[(7 * 16 + 15) * 4 + 2], 0xFF);      // bottom-right blue
    EXPECT_EQ(rgba[(0 * 16 + 15) * 4 + 0], 0x20);      // the clear colour elsewhere

    std::string path = ::testing::TempDir() + "surface_" + std::to_string(getpid()) + ".png";
    // A path outside the save area is written only where the user chose it.
    Path_AddToWhitelist(&WriteWhitelist, path.c_str(), false);
    ASSERT_TRUE(write_png_file(path.c_str(), rgba.data(), 16, 8));
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 8u);
    EXPECT_EQ(back, rgba);
    std::remove(path.c_str());
}

TEST_F(EngineOnGL, BufferSurfaceTransfersKeepRowsInOrderAndRefuseWhatDoesNotFit)
{
    int32_t surface = Surface_Create(4, 2, -1);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Draw_Clear(0xFF00FF00);
    Rect(0, 0, 1, 1, 0x0000FF);
    Rect(3, 1, 4, 2, 0xFF0000);
    ASSERT_TRUE(Surface_ResetTarget());
    auto word = [](const Buffer& b, int32_t at) {
        uint32_t w;
        std::memcpy(&w, b.data + at, 4);
        return w;
    };
    // Two rows of 16 bytes from offset 2 with a gap of 3 bytes between them.
    Buffer_Standard out(40, BUFFER_FIXED, 1);
    std::memset(out.data, 0xEE, 40);
    out.GetSurface(surface, 2, 3);
    EXPECT_EQ(word(out, 2), 0xFFFF0000u);    // red, top-left
    EXPECT_EQ(word(out, 6), 0xFF00FF00u);
    EXPECT_EQ(out.data[18], 0xEE);           // the gap is left alone
    EXPECT_EQ(word(out, 21), 0xFF00FF00u);
    EXPECT_EQ(word(out, 33), 0xFF0000FFu);   // blue, bottom-right
    EXPECT_EQ(out.data[37], 0xEE);

    // 37 bytes are needed from offset 2 with that gap; a negative offset or gap reaches outside.
    struct Case {
        int32_t size, offset, gap;
    } refused[] = {{36, 2, 3}, {40, -1, 0}, {40, 0, -4}, {40, 9, 0}};
    for (const Case& c : refused) {
        Buffer_Standard b(c.size, BUFFER_FIXED, 1);
        std::memset(b.data, 0xEE, size_t(c.size));
        b.GetSurface(surface, c.offset, c.gap);
        for (int32_t i = 0; i < c.size; ++i) ASSERT_EQ(b.data[i], 0xEE) << c.size << " " << c.offset << " " << c.gap;
    }
    // Writes need 32 bytes from the offset.
    const Case refusedWrites[] = {{33, 2, 0}, {40, -1, 0}};
    for (const Case& c : refusedWrites) {
        Buffer_Standard b(c.size, BUFFER_FIXED, 1);
        std::memset(b.data, 0xEE, size_t(c.size));
        b.SetSurface(surface, c.offset);
    }
    uint32_t* block = BackendTexture_ReadPixels(Texture_GetHandle(Surface_GetTexture(surface)), 0, 0, 4, 2);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0xFFFF0000u);   // the refused writes changed nothing
    MemoryManager_FreeBlock(block);

    // One block of 4 x 2 pixels from offset 4, written over the whole surface.
    Buffer_Standard in(36, BUFFER_FIXED, 1);
    const uint32_t pixels[8] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008};
    std::memcpy(in.data + 4, pixels, sizeof pixels);
    in.SetSurface(surface, 4);
    block = BackendTexture_ReadPixels(Texture_GetHandle(Surface_GetTexture(surface)), 0, 0, 4, 2);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], pixels[i]) << i;
    MemoryManager_FreeBlock(block);
    Surface_Free(surface, true);
}

TEST_F(EngineOnGL, FogUnderThe2DProjectionMeasuresDistanceFromTheEye)
{
    Device_SetViewport(0, 0, Size, Size);
    View_SetProjection2D(0, 0, Size, Size, 0);
    // 2D vertices lie 16000 from the eye: half way between start and end.
    D3D_SetFog(true, 0xFF0000, 15000, 17000);
    Rect(0, 0, Size, Size, 0x0000FF);
    uint32_t p = BackPixel(10, 10);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 3);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 3);
    D3D_SetFog(false, 0, 0, 0);
}

// The frame a window of w x h shows with one player's notice drawn at its
// end over a picture of one colour: its pixels as read back, opaque.
std::vector<uint32_t> FrameWithNotice(int32_t w, int32_t h, const char* text, uint32_t picture)
{
    std::vector<uint32_t> pixels;
    Graphics_ResetForTest();
    EXPECT_TRUE(OffscreenGL_StartInWindow(w, h));
    EXPECT_EQ(BackBufferWidth, w);
    EXPECT_EQ(BackBufferHeight, h);
    Frame_Begin();
    Device_Clear(picture, 1.0f, 7);
    PlayerNotice_Clear();
    testing::internal::CaptureStderr();
    PlayerNotice_Post("%s", text);
    testing::internal::GetCapturedStderr();
    Device_EndScene();
    int32_t rw = w, rh = h;
    uint32_t* block = Screen_ReadPixels(w, h, 0, 0, &rw, &rh);
    if (block && rw == w && rh == h)
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) pixels.push_back(block[i] | 0xFF000000u);
    if (block) MemoryManager_FreeBlock(block);
    Device_BeginScene();
    PlayerNotice_Clear();
    OffscreenGL_Stop();
    return pixels;
}

// The notices' letters as read back.
constexpr uint32_t NoticeLetters = 0xFF000000u | (PLAYER_NOTICE_COLOUR & 0xFF) << 16 | (PLAYER_NOTICE_COLOUR & 0xFF00) |
                                   (PLAYER_NOTICE_COLOUR >> 16 & 0xFF);

// A player's notice read from the pixels at three window sizes, drawn at the
// frame's end over a picture of the letters' own colour (where letters
// without a backing of their own would not show at all): the letters are at
// least 2.5 % of the window's height, crisp (each of their pixels the
// letters' colour), and the dark backing lies round them and under them
// across the window, the picture above it untouched.
TEST(PlayerNoticeOnGL, TheLettersReadAtEveryWindowSizeOverAnyPicture)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    const ClientSizeKept kept;
    const uint32_t letters = NoticeLetters;
    for (const auto& [w, h] : {std::pair{640, 360}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::vector<uint32_t> frame =
            FrameWithNotice(w, h, "Save failed: /save/lssavefile.sav: No space left on device", PLAYER_NOTICE_COLOUR);
        ASSERT_EQ(frame.size(), size_t(w) * size_t(h));
        const int32_t rw = w;
        const auto at = [&frame, rw](int32_t x, int32_t y) { return frame[size_t(y) * size_t(rw) + size_t(x)]; };
        // The rows holding letters, and the rows of the backing: from the
        // foot up to the first row of the picture's own colour, in the left
        // quarter of the window, where the rows of letters begin.
        const int32_t quarter = w / 4;
        int32_t lettersTop = h, lettersBottom = -1, backingTop = h;
        for (int32_t y = h - 1; y >= 0; --y) {
            bool letterHere = false, pictureAll = true;
            for (int32_t x = 0; x < quarter; ++x) {
                const uint32_t p = at(x, y);
                pictureAll = pictureAll && p == letters;
                letterHere = letterHere || p == letters;
            }
            if (pictureAll) break;
            backingTop = y;
            if (letterHere) lettersTop = y, lettersBottom = std::max(lettersBottom, y);
        }
        ASSERT_GT(lettersBottom, 0) << "no letters";
        // The letters of the first row ("Save failed", capitals and tall
        // letters in it): the rows from its top that hold letter pixels.
        int32_t letterHeight = 0;
        for (int32_t y = lettersTop; y <= lettersBottom; ++y, ++letterHeight) {
            bool letterHere = false;
            for (int32_t x = 0; x < quarter && !letterHere; ++x) letterHere = at(x, y) == letters;
            if (!letterHere) break;
        }
        EXPECT_GE(letterHeight, 0.025 * h);
        EXPECT_LT(backingTop, lettersTop) << "the backing reaches above the letters";
        EXPECT_GT(h - 1, lettersBottom) << "the backing reaches below the letters";
        // In the backing every pixel is a letter's or dark (the picture at
        // 15 %, or the outline), across the whole width.
        int32_t dark = 0, letter = 0, other = 0;
        for (int32_t y = backingTop; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = at(x, y);
                if (p == letters) ++letter;
                else if ((p >> 16 & 0xFF) <= 0x30 && (p >> 8 & 0xFF) <= 0x30 && (p & 0xFF) <= 0x30) ++dark;
                else ++other;
            }
        EXPECT_EQ(other, 0) << "pixels neither a letter's nor dark: the letters are blurred";
        EXPECT_GT(letter, 0);
        EXPECT_GT(dark, 3 * letter);
        // The picture above the backing is as it was.
        EXPECT_EQ(at(0, backingTop - 1), letters);
        EXPECT_EQ(at(w - 1, 0), letters);
    }
    Graphics_ResetForTest();
}

// The letters that reach below the line, drawn whole at every window size a
// player meets: each goes two of the font's pixels below the foot of an 'x'
// beside it (they ended on that foot: "dama9ed", "kePt", "/tmP/", a ';' like
// a ':').
TEST(PlayerNoticeOnGL, LettersReachBelowTheLineAtEveryWindowSize)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    const ClientSizeKept kept;
    const std::string shown = "xgjpqy;";  // the notice has a space between every two
    std::string notice;
    for (const char c : shown) notice += std::string(notice.empty() ? "" : " ") + c;
    for (const auto& [w, h] : {std::pair{640, 360}, std::pair{1366, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::vector<uint32_t> frame = FrameWithNotice(w, h, notice.c_str(), 0);
        ASSERT_EQ(frame.size(), size_t(w) * size_t(h));
        // The letters, left to right: runs of columns holding letter pixels,
        // each with the rows it reaches.
        struct Run {
            int32_t top, bottom;
        };
        std::vector<Run> runs;
        bool inRun = false;
        for (int32_t x = 0; x < w; ++x) {
            Run column{h, -1};
            for (int32_t y = 0; y < h; ++y)
                if (frame[size_t(y) * size_t(w) + size_t(x)] == NoticeLetters)
                    column = {std::min(column.top, y), std::max(column.bottom, y)};
            if (column.bottom < 0) {
                inRun = false;
                continue;
            }
            if (!inRun) runs.push_back(column);
            runs.back() = {std::min(runs.back().top, column.top), std::max(runs.back().bottom, column.bottom)};
            inRun = true;
        }
        ASSERT_EQ(runs.size(), shown.size());
        // An 'x' is five of the font's pixels high, its foot on the line.
        const int32_t foot = runs[0].bottom, pixel = (runs[0].bottom - runs[0].top + 1) / 5;
        ASSERT_GE(pixel, 2);
        for (size_t i = 1; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].bottom, foot + 2 * pixel) << "'" << shown[i] << "' reaches " << runs[i].bottom - foot
                                                        << " pixels below the line";
    }
    Graphics_ResetForTest();
}

}  // namespace
