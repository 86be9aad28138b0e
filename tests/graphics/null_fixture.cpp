#include "tests/graphics/null_fixture.h"

#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/text.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window_settings.h"
#include "engine/services/file_io.h"
#include "engine/world/archive.h"
#include "engine/world/room_switch.h"

void Graphics_ResetForTest()
{
    while (SurfaceStack_Count() > 0 && Surface_ResetTarget()) {
    }
    Graphics_Shutdown();
    Texture_ResetTable();
    BackendTexture_FreeAll();
    GpuState_Init();
    TransformStack_Clear();
    CameraRegistry_Clear();
    ViewPorts_ClearAll();
    for (int32_t& id : SurfaceTargetIds) id = -1;
    Frame_SetWorld(nullptr);
    ActiveRoom = nullptr;
    LayersMode = false;
    Mode3D = false;
    PerspectiveFlag = true;
    Projection2D = false;  // an orthographic script projection would turn sprite culling off
    AppSurfaceEnabled = AppSurfaceDrawEnabled = AppSurfaceInUse = true;
    AppSurfaceWidth = AppSurfaceHeight = -1;
    AppSurfaceBaseWidth = AppSurfaceBaseHeight = -1;
    AppSurfaceResizePending = false;
    DisplayFullscreen = false;
    DisplayResetCountdown = 0;
    PendingWidth = PendingHeight = -1;
    RestoreWidth = RestoreHeight = -1;
    RestoreIsHeaderSize = false;
    HeaderWindowWidth = HeaderWindowHeight = -1;
    KeepAspectRatio = false;
    ManualClearMode = BatchManualClearMode = false;
    CompressTextures = false;
    AlternateSync = false;
    VertexBufferDynamic = true;
    VertexBufferSystemMemory = false;
    BatchMinPoolVertices = 16384;
    BatchSkipInvisible = true;
    GuiWidth = GuiHeight = -1;
    GuiMaximise = false;
    WindowColour = 0xFF000000u;
    ClientWidth = ClientHeight = 0;
    SceneDepth = 0;
    Draw_Depth = 0.0f;  // a 3D room draw leaves its last depth: later 2D draws would stand there
    DrawWidth = DrawHeight = 0;
    Display_PlatformFactory = nullptr;
    // The draw colour and alpha, the font and its alignment, and the circle
    // precision a test set: a later test's draws would carry them.
    Text_ResetState();
    Draw_ResetCirclePrecision();
    // The files a test's saves were allowed to write outside the save area.
    Path_ClearWhitelists();
}

void NullGraphicsTest::SetUp()
{
    Graphics_ResetForTest();
    Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
    ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
    device = static_cast<NullDevice*>(GfxDevice);
    // The call-log cases often reserve vertices they never write (alpha 0
    // here), which the batcher would rightly leave undrawn.
    BatchSkipInvisible = false;
    Frame_Begin();
    Batch_Submit();  // sends what start-up left pending
    device->ClearLog();
}

void NullGraphicsTest::TearDown()
{
    Graphics_ResetForTest();
}
