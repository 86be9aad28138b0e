// The frame renderer on the null device with a small world of fake
// instances: the order of the draw events, the depth merge, the application
// surface and the surface-stack check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window_settings.h"
#include "engine/net/profiler.h"
#include "engine/runner/command_line.h"
#include "engine/services/platform_builtins.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"
#include "tests/graphics/null_fixture.h"

namespace {

struct FakeInstance {
    std::string name;
    double depth;
    std::vector<int32_t> events;  // draw subtypes handled
};

class FakeWorld : public FrameWorld {
public:
    std::vector<FakeInstance> instances;
    std::vector<std::string> log;
    std::vector<double> particleDepths;
    float lastDrawDepth = 0;
    int32_t surfaceToLeaveSet = -1;
    int32_t timesToLeaveSet = 1;

    CInstance* Handle(size_t i) { return i < instances.size() ? reinterpret_cast<CInstance*>(&instances[i]) : nullptr; }
    static FakeInstance* Of(CInstance* p) { return reinterpret_cast<FakeInstance*>(p); }

    CInstance* DrawListFirst() override { return Handle(0); }
    CInstance* DrawListNext(CInstance* p) override { return Handle(static_cast<size_t>(Of(p) - &instances[0]) + 1); }
    bool IsDrawable(CInstance*) override { return true; }
    double Depth(CInstance* p) override { return Of(p)->depth; }
    bool HandlesEvent(CInstance* p, int32_t type, int32_t subtype) override
    {
        auto& e = Of(p)->events;
        return type == EVENT_DRAW && std::find(e.begin(), e.end(), subtype) != e.end();
    }
    void PerformEvent(CInstance* p, int32_t, int32_t subtype) override
    {
        log.push_back(Of(p)->name + ":" + std::to_string(subtype));
        lastDrawDepth = Draw_Depth;
        if (subtype == EV_DRAW && surfaceToLeaveSet >= 0)
            for (int32_t i = 0; i < timesToLeaveSet; ++i) Surface_SetTarget(0, surfaceToLeaveSet);
    }
    void DrawDefault(CInstance* p) override { log.push_back(Of(p)->name + ":sprite"); }
    bool BackgroundExists(int32_t) override { return true; }
    void DrawBackgroundSlot(const RoomBackground&, const CullRectangle&) override
    {
        log.push_back("background@" + std::to_string(static_cast<int>(Draw_Depth)));
    }
    void DrawTile(const RoomTile& tile) override { log.push_back("tile:" + std::to_string(tile.id)); }
    double ParticleMaxDrawDepth() override { return particleDepths.empty() ? -1.0e9 : particleDepths[0]; }
    double ParticleNextDrawDepth(double depth) override
    {
        for (double d : particleDepths)
            if (d < depth) return d;
        return -1.0e9;
    }
    void ParticleDrawAtDepth(double depth) override { log.push_back("particles:" + std::to_string(static_cast<int>(depth))); }
};

class Frame : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        ErrorDialogsDisabled = true;
        room = new CRoomData();
        room->width = 640;
        room->height = 480;
        ActiveRoom = room;
        Frame_SetWorld(&world);
    }
    void TearDown() override
    {
        NullGraphicsTest::TearDown();
        ActiveRoom = nullptr;
        delete room;
    }
    CRoomData* room = nullptr;
    FakeWorld world;
};

TEST_F(Frame, DrawEventsComeInTheirOrder)
{
    const std::vector<int32_t> all = {EV_DRAW_PRE, EV_DRAW_BEGIN, EV_DRAW, EV_DRAW_END, EV_DRAW_POST,
                                      EV_DRAW_GUI_BEGIN, EV_DRAW_GUI, EV_DRAW_GUI_END};
    world.instances = {{"a", 10, all}, {"b", 0, {EV_DRAW_BEGIN, EV_DRAW_GUI}}};
    Render_DrawFrame();
    const std::vector<std::string> expected = {"a:76", "a:72", "b:72", "a:0",  "b:sprite", "a:73",
                                               "a:77", "a:74", "a:64", "b:64", "a:75"};
    EXPECT_EQ(world.log, expected);

    // Mend: a frame before any room has started reads nothing of a room
    // (through null it crashed): the events run, the room's own order has
    // nothing to draw.
    ActiveRoom = nullptr;
    world.log.clear();
    Render_DrawFrame();
    const std::vector<std::string> withoutRoom = {"a:76", "a:72", "b:72", "a:73", "a:77",
                                                  "a:74", "a:64", "b:64", "a:75"};
    EXPECT_EQ(world.log, withoutRoom);
}

TEST_F(Frame, EqualDepthsDrawInstanceThenParticlesThenTile)
{
    RoomTile tile{};
    tile.depth = 10;
    tile.visible = 1;
    tile.width = tile.height = 16;
    tile.xScale = tile.yScale = 1;
    room->AddTile(tile);
    world.instances = {{"a", 10, {}}};
    world.particleDepths = {10, -100000000};
    Render_DrawRoom(CullRectangle{0, 0, 640, 480});
    const std::vector<std::string> expected = {"a:sprite", "particles:10", "tile:" + std::to_string(room->tiles[0].id)};
    EXPECT_EQ(world.log, expected);
}

TEST_F(Frame, DepthsAreClampedForThreeDimensionalDrawing)
{
    D3D_SetMode3D(true);
    room->backgrounds[0]->visible = 1;
    room->backgrounds[1]->visible = 1;
    room->backgrounds[1]->foreground = 1;
    world.instances = {{"a", 20000, {EV_DRAW}}};
    Render_DrawRoom(CullRectangle{0, 0, 640, 480});
    EXPECT_EQ(world.lastDrawDepth, 11000.0f);
    EXPECT_EQ(world.log.front(), "background@12000");
    EXPECT_EQ(world.log.back(), "background@-12000");
}

TEST_F(Frame, UnbalancedSurfaceStackEndsTheFrameBeforeTheGui)
{
    int32_t surface = Surface_Create(32, 32, -1);
    world.instances = {{"a", 0, {EV_DRAW, EV_DRAW_GUI}}};
    world.surfaceToLeaveSet = surface;
    testing::internal::CaptureStdout();
    Render_DrawFrame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."),
              std::string::npos);
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "a:64"), 0);
}

// Mend: the frame's end drops the targets a frame left set to the base level
// and restores it, so the next frame draws to the back buffer. Dropped to
// none, as when more than one is left set, the back buffer never came back:
// every later frame drew the room and the application surface into the
// surface left set, and the window showed nothing new.
TEST_F(Frame, TheFrameAfterOneThatLeftTargetsSetDrawsToTheBackBuffer)
{
    const struct {
        const char* what;
        int32_t timesLeftSet;
    } rows[] = {{"one target left set", 1}, {"two targets left set", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t surface = Surface_Create(32, 32, -1);
        world.instances = {{"a", 0, {EV_DRAW}}};
        world.surfaceToLeaveSet = surface;
        world.timesToLeaveSet = row.timesLeftSet;
        testing::internal::CaptureStdout();
        Render_DrawFrame();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(device->GetRenderTarget(0), device->BackBuffer());
        ASSERT_TRUE(Frame_End(true));
        ASSERT_TRUE(Frame_Begin());
        EXPECT_EQ(device->GetRenderTarget(0), device->BackBuffer());
        EXPECT_EQ(RenderTargetDepth, 0);
        // The surface states the frame left stand without their device
        // targets: pair them again to take them off.
        for (int32_t i = SurfaceStack_Count(); i > 0; --i) RenderTarget_Push();
        while (SurfaceStack_Count() > 0 && Surface_ResetTarget()) {
        }
        ASSERT_EQ(SurfaceStack_Count(), 0);
        Surface_Free(surface, true);
        world.surfaceToLeaveSet = -1;
    }
}

std::vector<std::string> profiled;
void RecordProfiledBegin(int32_t group, int32_t tag)
{
    char name[64];
    profiled.push_back(std::string("+") + Profiler_SectionName(group, tag, name, sizeof name));
}
void RecordProfiledEnd() { profiled.push_back("-"); }

// The frame, each view drawn in it and the scene's start and end are profiler
// sections, closed also when the frame ends early.
TEST_F(Frame, FramesAndRoomDrawsAreProfilerSections)
{
    auto savedBegin = Run_Services.profilerSectionBegin;
    auto savedEnd = Run_Services.profilerSectionEnd;
    Run_Services.profilerSectionBegin = RecordProfiledBegin;
    Run_Services.profilerSectionEnd = RecordProfiledEnd;
    auto drawnSections = [] {
        // A flush's own end follows its start at once.
        std::vector<std::string> out;
        for (size_t i = 0; i < profiled.size(); ++i) {
            if (profiled[i] == "+GraphicsFlush") {
                ++i;
                continue;
            }
            out.push_back(profiled[i]);
        }
        return out;
    };
    profiled.clear();
    Render_DrawFrame();
    EXPECT_EQ(drawnSections(), (std::vector<std::string>{"+DrawRoom", "+DrawTheRoom", "-", "-"}));

    profiled.clear();
    world.instances = {{"a", 0, {EV_DRAW}}};
    world.surfaceToLeaveSet = Surface_Create(32, 32, -1);
    testing::internal::CaptureStdout();
    Render_DrawFrame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(drawnSections(), (std::vector<std::string>{"+DrawRoom", "+DrawTheRoom", "-", "-"}));
    Surface_ResetTarget();

    profiled.clear();
    Device_EndScene();
    ASSERT_TRUE(Frame_Begin());
    ASSERT_TRUE(Frame_End(false));
    ASSERT_TRUE(Frame_Begin());
    EXPECT_EQ(drawnSections(), (std::vector<std::string>{"+Start_Frame", "-", "+End_Frame", "-", "+Start_Frame", "-"}));
    Run_Services.profilerSectionBegin = savedBegin;
    Run_Services.profilerSectionEnd = savedEnd;
}

TEST_F(Frame, ApplicationSurfaceIsLetterboxedIntoTheWindow)
{
    int32_t surface = Surface_Create(640, 360, -1);
    device->ClearLog();
    AppSurface_DrawToScreen(surface, 0, 0, 800, 600, true, true);
    const NullCall* draw = device->Last(NULLCALL_DRAW);
    ASSERT_NE(draw, nullptr);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (size_t i = 0; i < draw->data.size(); i += sizeof(VertexPCT)) {
        const auto* v = reinterpret_cast<const VertexPCT*>(draw->data.data() + i);
        minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
        minY = std::min(minY, v->y), maxY = std::max(maxY, v->y);
    }
    EXPECT_FLOAT_EQ(minX, 0);
    EXPECT_FLOAT_EQ(minY, 75);
    EXPECT_FLOAT_EQ(maxX, 800);
    EXPECT_FLOAT_EQ(maxY, 525);
}

// Mend: the fixture sets no application-surface size, as the header pass
// does for a game without a window size; the surface then takes the back
// buffer's size (made at no size it had no texture and drew nothing).
TEST_F(Frame, RoomIsDrawnIntoTheApplicationSurfaceUnlessItIsOff)
{
    room->showColour = 1;
    room->colour = 0x0000FF;
    Render_DrawFrame();
    ASSERT_TRUE(Surface_Exists(ApplicationSurfaceId));
    EXPECT_EQ(Surface_GetWidth(ApplicationSurfaceId), BackBufferWidth);
    EXPECT_EQ(Surface_GetHeight(ApplicationSurfaceId), BackBufferHeight);
    const NullCall* clear = device->Last(NULLCALL_CLEAR);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->b, 0xFFFF0000u);  // the room colour as a device colour
    EXPECT_NE(clear->surface, device->BackBuffer());

    // Off without a base size recorded, as an earlier run of the restart
    // loop leaves it.
    AppSurfaceEnabled = false;
    device->ClearLog();
    Render_DrawFrame();
    EXPECT_EQ(ApplicationSurfaceId, APPLICATION_SURFACE_NONE);
    clear = device->Last(NULLCALL_CLEAR);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->surface, device->BackBuffer());

    // Switched on again after the window changed size: with no base size to
    // go back to, the surface is made at the back buffer's size of now, not
    // the size an earlier frame left.
    if (Code_Function_Find("application_surface_enable") < 0) Vantoo_Functions_Register();
    const int32_t savedW = BackBufferWidth, savedH = BackBufferHeight;
    BackBufferWidth = 800, BackBufferHeight = 600;
    Call("application_surface_enable", {Value_Real(1)});
    Render_DrawFrame();
    ASSERT_TRUE(Surface_Exists(ApplicationSurfaceId));
    EXPECT_EQ(Surface_GetWidth(ApplicationSurfaceId), 800);
    EXPECT_EQ(Surface_GetHeight(ApplicationSurfaceId), 600);
    BackBufferWidth = savedW, BackBufferHeight = savedH;
}

// A first room's Create event runs before any frame has made the application
// surface: a resize asked then is kept and the first frame makes it that size.
TEST_F(Frame, AResizeOfTheApplicationSurfaceBeforeTheFirstFrameMakesItThatSize)
{
    if (Code_Function_Find("surface_resize") < 0) Graphic_RegisterBuiltins();
    ASSERT_EQ(ApplicationSurfaceId, APPLICATION_SURFACE_NONE);
    const RValue result = Call("surface_resize", {Value_Real(ApplicationSurfaceId), Value_Real(1280), Value_Real(720)});
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.real, 1);
    EXPECT_TRUE(AppSurfaceResizePending);
    EXPECT_FALSE(Surface_Exists(ApplicationSurfaceId));  // nothing happens before the frame
    Render_DrawFrame();
    ASSERT_TRUE(Surface_Exists(ApplicationSurfaceId));
    EXPECT_EQ(Surface_GetWidth(ApplicationSurfaceId), 1280);
    EXPECT_EQ(Surface_GetHeight(ApplicationSurfaceId), 720);
    EXPECT_FALSE(AppSurfaceResizePending);
}

TEST_F(Frame, DisplayBufferClearWithoutPreDrawHandlerHappensBeforePostDraw)
{
    room->clearDisplay = 1;
    room->showColour = 0;
    Window_SetColour(0x00FF00);
    Render_DrawFrame();
    bool found = false;
    for (const NullCall& call : device->calls)
        if (call.kind == NULLCALL_CLEAR && call.surface == device->BackBuffer() && call.b == 0xFF00FF00u) found = true;
    EXPECT_TRUE(found);
}

}  // namespace
