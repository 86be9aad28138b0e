// The drawing built-ins on the offscreen OpenGL device, read back pixel by
// pixel: rectangle edges, blend modes, surfaces and their pixel reads, and
// the screen captures' PNG files.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/image_decoders.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/text.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/vertex_buffers.h"
#include "engine/graphics/vertex_format.h"
#include "engine/os/gl_context.h"
#include "engine/services/file_io.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/gl_room_frame.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Size = 64;

class DrawOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool registered = [] {
            Graphic_RegisterBuiltins();
            return true;
        }();
        (void)registered;
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Size, Size));
        room = GLRoomFrame_Begin(Size);
        Draw_Clear(0xFF000000u);
    }
    void TearDown() override
    {
        Blend_SetMode(0);
        Draw_SetAlpha(1.0f);
        Graphics_ResetForTest();
        GLRoomFrame_End(room);
    }
    static RValue Call(const char* name, std::vector<RValue> args = {})
    {
        return NullGraphicsTest_Call(name, std::move(args));
    }
    static RValue NullGraphicsTest_Call(const char* name, std::vector<RValue> args)
    {
        int index = Code_Function_Find(name);
        EXPECT_GE(index, 0) << name;
        RValue result = Value_Undefined();
        if (index < 0) return result;
        const BuiltinFunctionEntry* entry = Code_Function_Entry(index);
        entry->entryPoint(result, nullptr, nullptr, int(args.size()), args.data());
        return result;
    }
    static RValue R(double d) { return Value_Real(d); }
    // Engine colour with alpha on top, of the current target.
    uint32_t Pixel(int32_t x, int32_t y)
    {
        Batch_Submit();
        return Screen_GetPixel(x, y);
    }
    CRoomData* room = nullptr;
};

TEST_F(DrawOnGL, RectangleOutlineAndFillShareTheirEdgePixels)
{
    Draw_SetColour(0xFFFFFF);
    Call("draw_rectangle", {R(10), R(10), R(20), R(20), R(0)});
    Draw_SetColour(0x0000FF);
    Call("draw_rectangle", {R(30), R(10), R(40), R(20), R(1)});
    // Filled: pixels 10..20 in both directions, nothing beyond.
    struct Case {
        int32_t x, y;
        uint32_t colour;
    } cases[] = {
        {10, 10, 0xFFFFFFFF}, {20, 20, 0xFFFFFFFF}, {20, 10, 0xFFFFFFFF}, {10, 20, 0xFFFFFFFF},
        {9, 10, 0xFF000000},  {21, 20, 0xFF000000}, {15, 21, 0xFF000000}, {15, 9, 0xFF000000},
        // Outline: the same edge pixels, every corner, no gap, and an empty inside.
        {30, 10, 0xFF0000FF}, {40, 10, 0xFF0000FF}, {40, 20, 0xFF0000FF}, {30, 20, 0xFF0000FF},
        {35, 10, 0xFF0000FF}, {35, 20, 0xFF0000FF}, {30, 15, 0xFF0000FF}, {40, 15, 0xFF0000FF},
        {35, 15, 0xFF000000}, {41, 15, 0xFF000000}, {29, 15, 0xFF000000}, {35, 21, 0xFF000000},
    };
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

bool ChannelsNear(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t d = int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

TEST_F(DrawOnGL, BlendModesAndSeparateFactors)
{
    // Each case draws grey 0x20 and then the source (red 0x40, green 0x20,
    // blue 0xA0) over it; the results are engine colours with alpha on top.
    struct Case {
        const char* name;
        std::vector<RValue> args;
        uint32_t expected;
    } cases[] = {
        {"draw_set_blend_mode", {R(0)}, 0xFFA02040},           // normal: the source replaces
        {"draw_set_blend_mode", {R(1)}, 0xFFC04060},           // additive
        {"draw_set_blend_mode", {R(2)}, 0xFFAC3C58},           // max: source + dest x (1 - source)
        {"draw_set_blend_mode", {R(3)}, 0x000C1C18},           // subtract: dest x (1 - source), alpha too
        {"draw_set_blend_mode", {R(7)}, 0xFFA02040},           // anything else: normal
        {"draw_set_blend_mode_ext", {R(2), R(2)}, 0xFFC04060},  // one, one
        {"draw_set_blend_mode_ext", {R(1), R(2)}, 0xFF202020},  // zero, one: the destination stays
    };
    int32_t column = 0;
    for (Case& c : cases) {
        float x = float(column * 8);
        Blend_SetMode(0);
        Draw_SetColour(0x202020);
        Draw_Rectangle(x, 0, x + 6, 6, false);
        Call(c.name, c.args);
        Draw_SetColour(0xA02040);
        Draw_Rectangle(x, 0, x + 6, 6, false);
        Blend_SetMode(0);
        EXPECT_PRED3(ChannelsNear, Pixel(column * 8 + 3, 3), c.expected, 1) << c.name << " " << c.args[0].real;
        ++column;
    }
}

TEST_F(DrawOnGL, SurfacesDrawReadFreeAndFailCleanly)
{
    RValue id = Call("surface_create", {R(16), R(16)});
    ASSERT_GE(id.real, 0);
    EXPECT_EQ(Call("surface_set_target", {id}).real, 1);
    Call("draw_clear_alpha", {R(0), R(0)});
    Draw_SetColour(0x0000FF);
    Draw_Rectangle(0, 0, 5, 5, false);
    EXPECT_EQ(Call("surface_reset_target").real, 1);
    Batch_Submit();
    EXPECT_EQ(Call("surface_getpixel_ext", {id, R(3), R(3)}).real, 4278190335.0);  // opaque red
    EXPECT_EQ(Call("surface_getpixel", {id, R(3), R(3)}).real, 255.0);
    EXPECT_EQ(Call("surface_getpixel_ext", {id, R(10), R(10)}).real, 0.0);  // cleared transparent
    // Outside the surface there is no pixel: 0 on every side. Left of it and
    // above it this is the mend of the read that would move the position to
    // the edge and answer the edge's colour.
    EXPECT_EQ(Call("surface_getpixel_ext", {id, R(0), R(3)}).real, 4278190335.0);
    for (const auto& [x, y] : {std::pair{-1, 3}, {3, -1}, {16, 3}, {3, 16}}) {
        Val answer = Builtins_CallNamed(nullptr, nullptr, "surface_getpixel_ext", {id.real, x, y});
        EXPECT_EQ(answer.Kind(), uint32_t(VALUE_REAL)) << x << " " << y;
        EXPECT_EQ(answer.Real(), 0.0) << x << " " << y;
    }
    // Drawn into the back buffer like an image.
    Call("draw_surface", {id, R(40), R(40)});
    EXPECT_EQ(Pixel(43, 43), 0xFF0000FFu);
    // Resized under the same id, then freed.
    EXPECT_EQ(Call("surface_resize", {id, R(32), R(8)}).real, 1);
    EXPECT_EQ(Call("surface_get_width", {id}).real, 32);
    ErrorCapture errors;
    Call("surface_resize", {id, R(9000), R(100)});
    EXPECT_EQ(errors.Last(), "Invalid surface dimensions");
    Call("surface_free", {id});
    EXPECT_EQ(Call("surface_exists", {id}).real, 0);
    EXPECT_EQ(Call("surface_get_width", {id}).real, -1);
    Call("draw_surface", {id, R(0), R(0)});
    EXPECT_EQ(errors.Last(), "Trying to use non-existing surface.");
    Call("surface_getpixel", {id, R(0), R(0)});
    EXPECT_EQ(errors.Last(), "Trying to use non-existing surface.");
    // An absurd size fails without a crash.
    EXPECT_EQ(Call("surface_create", {R(1 << 20), R(1 << 20)}).real, -1);
    EXPECT_EQ(Call("surface_create", {R(-4), R(16)}).real, -1);
}

// A surface copy puts the source's rectangle at the point it is given, cut
// at either surface's edge, and changes nothing else: the destination's
// other pixels and size, and the source, stay as they were.
TEST_F(DrawOnGL, SurfaceCopiesPutTheirRectangleAndLeaveTheRest)
{
    auto pixel = [](double id, int x, int y) {
        return uint32_t(Builtins_CallNamed(nullptr, nullptr, "surface_getpixel_ext", {id, x, y}).Real());
    };
    auto grid = [&](double id, int w, int h) {
        std::vector<uint32_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(pixel(id, x, y));
        return out;
    };
    auto named = [](const char* name, std::initializer_list<Val> args) {
        return Builtins_CallNamed(nullptr, nullptr, name, args);
    };
    // The source: every pixel its own colour.
    const double source = named("surface_create", {8, 8}).Real();
    ASSERT_GE(source, 0);
    named("surface_set_target", {source});
    named("draw_clear_alpha", {0, 0});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            named("draw_set_colour", {(x * 30) | (y * 30) << 8 | 0x400000});
            named("draw_rectangle", {x, y, x, y, 0});
        }
    named("surface_reset_target", {});
    const std::vector<uint32_t> sourcePixels = grid(source, 8, 8);
    ASSERT_NE(sourcePixels[0], sourcePixels[9]);
    struct Row {
        const char* name;
        int x, y, sx, sy, w, h;
    };
    for (const Row& row : {Row{"surface_copy", 4, 6, 0, 0, 8, 8}, Row{"surface_copy", -2, -3, 0, 0, 8, 8},
                           Row{"surface_copy_part", 2, 3, 1, 2, 5, 4}, Row{"surface_copy_part", 2, 3, -1, 0, 4, 4}}) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.x) + ", " + std::to_string(row.sx));
        const double dest = named("surface_create", {12, 12}).Real();
        named("surface_set_target", {dest});
        named("draw_clear_alpha", {0x00FF00, 0.5});
        named("surface_reset_target", {});
        const uint32_t background = pixel(dest, 0, 0);
        if (std::string(row.name) == "surface_copy")
            named("surface_copy", {dest, row.x, row.y, source});
        else
            named("surface_copy_part", {dest, row.x, row.y, source, row.sx, row.sy, row.w, row.h});
        int wrong = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // The source's pixel that lands here, if any lands.
                const int fromX = x - row.x + row.sx, fromY = y - row.y + row.sy;
                const bool inside = x >= row.x && x < row.x + row.w && y >= row.y && y < row.y + row.h &&
                                    fromX >= 0 && fromX < 8 && fromY >= 0 && fromY < 8;
                const uint32_t expected = inside ? sourcePixels[size_t(fromY * 8 + fromX)] : background;
                if (pixel(dest, x, y) != expected && ++wrong <= 4)
                    ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << pixel(dest, x, y) << " not "
                                  << expected;
            }
        EXPECT_EQ(named("surface_get_width", {dest}).Real(), 12);
        EXPECT_EQ(named("surface_get_height", {dest}).Real(), 12);
        named("surface_free", {dest});
    }
    EXPECT_EQ(grid(source, 8, 8), sourcePixels);
    EXPECT_EQ(named("surface_get_width", {source}).Real(), 8);
    // Onto itself, overlapping: the rectangle as it was before the copy (the
    // mend of the device's copy, which read pixels it had already written).
    named("surface_copy_part", {source, 2, 0, source, 0, 0, 6, 8});
    const std::vector<uint32_t> shifted = grid(source, 8, 8);
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t expected = x < 2 ? sourcePixels[size_t(y * 8 + x)] : sourcePixels[size_t(y * 8 + x - 2)];
            if (shifted[size_t(y * 8 + x)] != expected && ++wrong <= 4)
                ADD_FAILURE() << "self (" << x << ", " << y << ") " << std::hex << shifted[size_t(y * 8 + x)]
                              << " not " << expected;
        }
    named("surface_free", {source});
}

// Width, height and the RGBA pixels of a PNG file.
std::vector<uint32_t> ReadPng(const std::string& file, int32_t* w, int32_t* h)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(in)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(in);
    }
    *w = *h = 0;
    if (bytes.empty()) return {};
    uint32_t* pixels = PNG_DecodeMemory(bytes.data(), int32_t(bytes.size()), w, h);
    if (!pixels) return {};
    std::vector<uint32_t> out(pixels, pixels + size_t(*w) * size_t(*h));
    MemoryManager_FreeBlock(pixels);
    return out;
}

TEST_F(DrawOnGL, ScreenAndSurfaceSavesWritePngs)
{
    Draw_SetColour(0x0000FF);
    Draw_Rectangle(0, 0, 9, 9, false);
    const std::string part = testing::TempDir() + "draw_part.png";
    const std::string whole = testing::TempDir() + "draw_whole.png";
    const std::string surf = testing::TempDir() + "draw_surface.png";
    for (const std::string* f : {&part, &whole, &surf}) {
        std::remove(f->c_str());
        Path_AddToWhitelist(&WriteWhitelist, f->c_str(), false);
    }
    RValue name = Value_Undefined();
    Value_SetString(&name, part.c_str());
    Call("screen_save_part", {name, R(-10), R(-10), R(50), R(50)});
    Value_SetString(&name, whole.c_str());
    Call("screen_save", {name});
    int32_t w = 0, h = 0;
    std::vector<uint32_t> p = ReadPng(part, &w, &h);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 40);
    EXPECT_EQ(p[size_t(5 * 40 + 5)], 0xFFFF0000u);  // decoded pixels are ARGB words: red
    EXPECT_EQ(p[size_t(20 * 40 + 20)], 0xFF000000u);
    p = ReadPng(whole, &w, &h);
    EXPECT_EQ(w, Size);
    EXPECT_EQ(h, Size);
    // A surface keeps its alpha in the file.
    RValue id = Call("surface_create", {R(8), R(4)});
    Call("surface_set_target", {id});
    Call("draw_clear_alpha", {R(0x00FF00), R(0.5)});
    Call("surface_reset_target");
    Value_SetString(&name, surf.c_str());
    Call("surface_save", {id, name});
    p = ReadPng(surf, &w, &h);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 4);
    EXPECT_EQ(p[0], 0x7F00FF00u);
    Value_Clear(&name);
}

// While in scope the program may write files of at most the given size: a
// write past it fails (its signal ignored) instead of ending the program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set = false;

private:
    void (*handler)(int);
    rlimit previous{};
};

// A picture saved over a file replaces it whole or not at all: a save cut
// short (here every file may hold 40 bytes, fewer than any picture) leaves
// the file as it was, as every whole-file save does. Mend: the picture was
// written into the file as it was made, and a cut picture took the old
// file's place. A row per built-in that saves a picture.
TEST_F(DrawOnGL, APictureSaveCutShortLeavesTheFileAsItWas)
{
    const std::string file = testing::TempDir() + "draw_cut_short.png";
    Path_AddToWhitelist(&WriteWhitelist, file.c_str(), false);
    RValue name = Value_Undefined();
    Value_SetString(&name, file.c_str());
    RValue surface = Call("surface_create", {R(8), R(8)});
    const int32_t sprite = Sprite_CreateBlank();
    std::vector<uint32_t> frame(64, 0xFF336699u);
    TBitmap* image = Bitmap_FromPixelBlock(frame.data(), 8, 8);
    ASSERT_TRUE(Sprite_FromIndex(sprite)->AppendBitmapFrame(image, false, false, true));
    delete image;
    const BuiltinRowSet spriteRows = ResourceSpriteBuiltins_Rows();
    auto spriteSave = [&] {
        for (size_t i = 0; i < spriteRows.count; ++i)
            if (std::string(spriteRows.rows[i].name) == "sprite_save") {
                RValue result = Value_Undefined();
                RValue args[] = {R(sprite), R(0), name};
                spriteRows.rows[i].entry(result, nullptr, nullptr, 3, args);
                return;
            }
        ADD_FAILURE() << "no sprite_save";
    };
    const struct {
        const char* builtin;
        std::function<void()> save;
        int32_t width, height;
    } saves[] = {
        {"screen_save", [&] { Call("screen_save", {name}); }, Size, Size},
        {"surface_save", [&] { Call("surface_save", {surface, name}); }, 8, 8},
        {"sprite_save", spriteSave, 8, 8},
    };
    const std::string old(100, 'o');
    for (const auto& s : saves) {
        SCOPED_TRACE(s.builtin);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(old.data(), 1, old.size(), out);
        std::fclose(out);
        {
            FileSizeLimit limit(40);
            ASSERT_TRUE(limit.set);
            s.save();
        }
        std::string now;
        if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
            for (int c; (c = std::fgetc(in)) != EOF;) now += char(c);
            std::fclose(in);
        }
        EXPECT_TRUE(now == old) << now.size() << " bytes";
        s.save();  // with room, the picture is saved
        int32_t w = 0, h = 0;
        ReadPng(file, &w, &h);
        EXPECT_EQ(w, s.width);
        EXPECT_EQ(h, s.height);
    }
    std::remove(file.c_str());
    Call("surface_free", {surface});
    Value_Clear(&name);
}

TEST_F(DrawOnGL, GetPixelReadsTheCurrentTargetInScriptOrder)
{
    Draw_SetColour(0xFF8040);  // blue ff, green 80, red 40
    Draw_SetAlpha(1.0f);
    Draw_Point(20, 20);
    Draw_Rectangle(30, 30, 34, 34, false);
    EXPECT_EQ(Call("draw_getpixel", {R(20), R(20)}).real, double(0xFF8040));
    EXPECT_EQ(Call("draw_getpixel", {R(32), R(32)}).real, double(0xFF8040));
    EXPECT_EQ(Call("draw_getpixel_ext", {R(32), R(32)}).real, double(0xFFFF8040u));
}

TEST_F(DrawOnGL, SpriteGeometryAndTextAlignment)
{
    // An 8 x 8 red sprite with its origin at (4, 4).
    std::vector<uint32_t> pixels(64, 0xFFFF0000u);
    auto* sprite = new CSprite();
    ASSERT_TRUE(sprite->SetFromPixels(pixels.data(), 8, 8, 1, false, false, false, 4, 4, true));
    const double s = Sprite_Append(sprite);
    Call("draw_sprite_ext", {R(s), R(0), R(20), R(20), R(2), R(1), R(0), R(0xFFFFFF), R(1)});
    Call("draw_sprite_part", {R(s), R(0), R(0), R(0), R(3), R(2), R(40), R(40)});
    Call("draw_sprite_stretched", {R(s), R(0), R(4), R(40), R(4), R(12)});
    struct Case {
        int32_t x, y;
        bool red;
    } cases[] = {
        {12, 20, true}, {11, 20, false}, {27, 20, true}, {28, 20, false}, {20, 16, true}, {20, 15, false},
        {20, 23, true}, {20, 24, false},  // scaled 2 x 1 about the origin
        {40, 40, true}, {42, 41, true}, {43, 40, false}, {40, 42, false},  // a 3 x 2 part
        {4, 40, true}, {7, 51, true}, {8, 45, false}, {5, 52, false},      // stretched to 4 x 12
    };
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.red ? 0xFF0000FFu : 0xFF000000u) << c.x << "," << c.y;

    // Right-aligned text ends at its x; centred text straddles it.
    auto litColumns = [&](int32_t row0, int32_t row1, int32_t* first, int32_t* last) {
        *first = Size, *last = -1;
        for (int32_t y = row0; y < row1; ++y)
            for (int32_t x = 0; x < Size; ++x)
                if (Pixel(x, y) != 0xFF000000u) *first = std::min(*first, x), *last = std::max(*last, x);
    };
    Draw_Clear(0xFF000000u);
    Draw_SetColour(0xFFFFFF);
    Call("draw_set_halign", {R(2)});
    RValue text = Value_Undefined();
    Value_SetString(&text, "III");
    Call("draw_text", {R(50), R(2), text});
    Call("draw_set_halign", {R(1)});
    Call("draw_text_transformed", {R(32), R(30), text, R(2), R(2), R(0)});
    Call("draw_set_halign", {R(0)});
    Value_Clear(&text);
    int32_t first = 0, last = 0;
    litColumns(0, 24, &first, &last);
    EXPECT_LT(last, 50);
    EXPECT_GT(last, 40);
    int32_t firstWide = 0, lastWide = 0;
    litColumns(28, Size, &firstWide, &lastWide);
    EXPECT_LT(firstWide, 32);
    EXPECT_GT(lastWide, 32);
    EXPECT_GT(lastWide - firstWide, last - first);  // twice as wide
    Sprite_ResetAll();
    Text_Shutdown();
}

// A frozen buffer of no vertices has no device buffer: this device makes none
// of 0 bytes, and following the failure to the batcher's fatal report would
// end the game over a buffer that draws nothing (the mend skips it).
TEST_F(DrawOnGL, AFrozenBufferOfNoVerticesIsNoFault)
{
    if (Code_Function_Find("vertex_freeze") < 0) {
        VertexLayout_RegisterBuiltins();
        VertexBuilder_RegisterBuiltins();
    }
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    const double format = Call("vertex_format_end").real;
    const double id = Call("vertex_create_buffer").real;
    ErrorCapture errors;
    Call("vertex_begin", {R(id), R(format)});
    Call("vertex_end", {R(id)});
    Call("vertex_freeze", {R(id)});
    Call("vertex_submit", {R(id), R(4), R(-1)});
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
    Call("vertex_delete_buffer", {R(id)});
    Call("vertex_format_delete", {R(format)});
}

// A frozen buffer outlives its device buffer: the next game's device is a
// new one, and the buffer, kept, draws there as it did on the first.
TEST_F(DrawOnGL, AFrozenBufferDrawsOnTheNextDevice)
{
    if (Code_Function_Find("vertex_freeze") < 0) {
        VertexLayout_RegisterBuiltins();
        VertexBuilder_RegisterBuiltins();
    }
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    Call("vertex_format_add_colour");
    const double format = Call("vertex_format_end").real;
    const double id = Call("vertex_create_buffer").real;
    Call("vertex_begin", {R(id), R(format)});
    for (const auto& [x, y] : {std::pair{10, 10}, {30, 10}, {10, 30}, {30, 10}, {30, 30}, {10, 30}}) {
        Call("vertex_position", {R(id), R(x), R(y)});
        Call("vertex_colour", {R(id), R(0x0000FF), R(1)});
    }
    Call("vertex_end", {R(id)});
    Call("vertex_freeze", {R(id)});
    ErrorCapture errors;
    Call("vertex_submit", {R(id), R(4), R(-1)});
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu);

    // The game ends (its formats' declarations and its device go) and the next
    // one starts on a device of its own.
    GLRoomFrame_End(room);
    VertexLayout_FreeAll();
    Graphics_Shutdown();
    ASSERT_TRUE(OffscreenGL_Start(Size, Size));
    room = GLRoomFrame_Begin(Size);
    Draw_Clear(0xFF000000u);
    Call("vertex_submit", {R(id), R(4), R(-1)});
    for (const auto& [x, y] : {std::pair{10, 10}, {20, 20}, {29, 29}}) EXPECT_EQ(Pixel(x, y), 0xFF0000FFu) << x << "," << y;
    for (const auto& [x, y] : {std::pair{9, 20}, {20, 31}, {5, 5}}) EXPECT_EQ(Pixel(x, y), 0xFF000000u) << x << "," << y;
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    Call("vertex_delete_buffer", {R(id)});
    Call("vertex_format_delete", {R(format)});
}

}  // namespace
