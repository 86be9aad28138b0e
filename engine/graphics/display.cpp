#include "engine/graphics/display.h"

#include <cctype>
#include <initializer_list>
#include <cmath>
#include <cstring>

#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/debug_overlay.h"
#include "engine/graphics/frame_timer.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/message_box.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/vertex_buffers.h"
#include "engine/graphics/vertex_format.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/message_box.h"
#include "engine/os/window.h"

GraphicsPlatformFactory Display_PlatformFactory = GLPlatform_Create;

OsWindow* DeviceWindow = nullptr;
DevicePresentParams PresentParams{};
int32_t DisplayAALevels = 0;
int32_t RequestedMultisample = 0;
int32_t NonFlipSwapEffect = DEVSWAP_COPY;
bool DisplayFullscreen = false;
bool DisplayVSync = false;
bool LegacySystem = true;
bool KeepAspectRatio = false;
uint32_t BehaviourFlags = 0;

int32_t ClientWidth = 0, ClientHeight = 0;
int32_t WindowOuterWidth = 0, WindowOuterHeight = 0;
int32_t SavedWindowedWidth = -1, SavedWindowedHeight = -1;
int32_t HeaderWindowWidth = -1, HeaderWindowHeight = -1;
int32_t RestoreWidth = -1, RestoreHeight = -1;
bool RestoreIsHeaderSize = false;
int32_t PendingWidth = -1, PendingHeight = -1;
int32_t DisplayResetCountdown = 0;
bool UserResized = false;
bool WindowNotShown = true;
bool BorderlessWindow = false;

int64_t PaceLast = -1, PacePrevious = -1;
int64_t PaceDrift = 0;
int32_t TargetFrameRate = 60;

AdapterInfo* Adapters = nullptr;
int32_t AdapterCount = 0;
int32_t WhiteTexture = -1;

namespace {

// The device's error code reported when a reset fails.
constexpr uint32_t ResetFailureCode = 0x88760868u;  // device lost

uint32_t IntervalFor()
{
    return AlternateSync || DisplayVSync ? DEVPRESENT_INTERVAL_DEFAULT : DEVPRESENT_INTERVAL_IMMEDIATE;
}

void FreeAdapters()
{
    for (int32_t i = 0; i < AdapterCount; ++i)
        if (Adapters[i].modes) MemoryManager_FreeBlock(Adapters[i].modes);
    if (Adapters) MemoryManager_FreeBlock(Adapters);
    Adapters = nullptr;
    AdapterCount = 0;
}

bool DesktopMode(int32_t* width, int32_t* height)
{
    OsDisplayMode mode;
    if (!OS_DisplayCurrentMode(0, &mode)) return false;
    *width = mode.width;
    *height = mode.height;
    return true;
}

GraphicsDevice* TryCreate(int32_t adapter, OsWindow* window)
{
    return GfxPlatform->CreateDevice(adapter, window, BehaviourFlags, &PresentParams);
}

bool ResetOnce()
{
    // A reset gives the device its default textures and format.
    BackendTexture_ForgetBound();
    Batch_ForgetDeviceFormat();
    if (GfxDevice->Reset(&PresentParams)) return true;
    RunnerConsole->Print("Reset() Failed: %X\n", ResetFailureCode);
    return false;
}

}  // namespace

void Display_MessageBox(const char* text)
{
    OS_ShowMessageBox(Window_GetCaption(), text);
}

bool GR_D3D_Init(OsWindow* window, int32_t width, int32_t height, uint32_t optionFlags)
{
    DrawWidth = width < ClientWidth || ClientWidth <= 0 ? width : ClientWidth;
    DrawHeight = height < ClientHeight || ClientHeight <= 0 ? height : ClientHeight;
    int32_t depth = Display_GetColourDepth();
    if (depth != 16 && depth != 32) {
        Message_ShowBox("This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in "
                        "your display properties and run again.");
        return false;
    }
    bool result = Device_Create(window, DrawWidth, DrawHeight, optionFlags);
    Matrix44 identity;
    Matrix_Identity(&identity);
    Matrix_Set(MATRIX_WORLD, &identity);
    Texture_ResetTable();
    WhiteTexture = -1;
    GpuState_Init();
    GpuState_Restore();
    if (GfxDevice) {
        Batch_Submit();
        Device_SetViewport(0, 0, BackBufferWidth, BackBufferHeight);
        // The formats a kept vertex buffer brought from the game before.
        VertexLayout_CreateMissingDecls();
    }
    View_SetProjection2D(0, 0, static_cast<float>(BackBufferWidth), static_cast<float>(BackBufferHeight), 0);
    FrameClock_Init();
    if (WhiteTexture < 0 && GfxDevice) {
        const uint32_t white = 0xFFFFFFFFu;
        int32_t id = Texture_CreateFromPixels(1, 1, &white, 4);
        if (Texture_GetHandle(id)) WhiteTexture = id;
    }
    return result;
}

bool Device_Create(OsWindow* window, int32_t width, int32_t height, uint32_t optionFlags)
{
    DeviceWindow = window;
    // A reset asked of an earlier device (a game run without one leaves its
    // request standing) is not this one's: carried over, it would reset the
    // new device in its first frame, in full screen if this one starts so.
    DisplayResetCountdown = 0;
    // There is no desktop compositor library to load here: the system counts
    // as one without the extended device, and so without alternate sync.
    if (LegacySystem) AlternateSync = false;
    DisplayVSync = (optionFlags & 0x02) != 0;
    uint32_t interval = IntervalFor();
    TextureInterpolationOption = (optionFlags & 0x08) != 0;
    for (auto& stage : TexInterpolation) stage = TextureInterpolationOption ? 1 : 0;
    BehaviourFlags = DEVCREATE_HARDWARE_VP | DEVCREATE_FPU_PRESERVE;
    if ((optionFlags & 0x04) || SoftwareVertexProcessing) BehaviourFlags = DEVCREATE_SOFTWARE_VP | DEVCREATE_FPU_PRESERVE;
    KeepAspectRatio = (optionFlags & 0x10) != 0;

    RunnerConsole->Print("Create D3D9 interface\n");
    GfxPlatform = Display_PlatformFactory(window);
    if (!GfxPlatform) {
        Display_MessageBox("Failed to create Direct3D 9 device");
        return false;
    }
    RunnerConsole->Print("Enumerate Adapters\n");
    Display_EnumerateAdapters();
    Display_CheckManualClears();
    const DisplayMode* mode = Display_FindMode(width, height);
    int32_t adapter = mode ? mode->adapter : 0;
    bool fullscreen = (optionFlags & 0x01) != 0;
    if (fullscreen) DesktopMode(&width, &height);
    RunnerConsole->Print("Selected Resolution: %dx%d\n", width, height);
    RunnerConsole->Print("Prepare to create device\n");
    std::memset(&PresentParams, 0, sizeof PresentParams);
    PresentParams.backBufferWidth = width;
    PresentParams.backBufferHeight = height;
    PresentParams.backBufferFormat = DEVFMT_A8R8G8B8;
    PresentParams.backBufferCount = AlternateSync ? 2 : 1;
    PresentParams.swapEffect = AlternateSync ? DEVSWAP_FLIPEX : DEVSWAP_COPY;
    PresentParams.windowed = fullscreen ? 0 : 1;
    PresentParams.enableAutoDepthStencil = 1;
    PresentParams.autoDepthStencilFormat = DEVFMT_D24S8;
    PresentParams.presentationInterval = interval;
    RequestedMultisample = 0;
    NonFlipSwapEffect = DEVSWAP_COPY;
    DisplayFullscreen = fullscreen;
    RunnerConsole->Print("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                         BehaviourFlags & DEVCREATE_SOFTWARE_VP ? "Software vertex processing"
                                                                : "Hardware vertex processing");
    GfxDevice = TryCreate(adapter, window);
    if (!GfxDevice && AlternateSync) {
        AlternateSync = false;
        PresentParams.presentationInterval = IntervalFor();
        PresentParams.backBufferCount = 1;
        PresentParams.swapEffect = DEVSWAP_COPY;
        GfxDevice = TryCreate(adapter, window);
    }
    if (!GfxDevice) {
        PresentParams.autoDepthStencilFormat = DEVFMT_D16;
        PresentParams.swapEffect = DEVSWAP_DISCARD;
        RunnerConsole->Print("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
        BehaviourFlags = DEVCREATE_SOFTWARE_VP | DEVCREATE_FPU_PRESERVE;
        GfxDevice = TryCreate(adapter, window);
    }
    if (!GfxDevice) {
        Display_MessageBox("Failed to create Direct3D Device. Please check that your drivers are up-to-date. "
                           "Alternatively try switching your computer to a lower resolution to reduce graphics "
                           "memory requirements.");
        Runner_Exit(-1);
    }
    RunnerConsole->Print("Creating screen render target\n");
    BackBufferWidth = width;
    BackBufferHeight = height;
    RunnerConsole->Print("Get Device Caps\n");
    GfxCaps = GfxDevice->Caps();
    DisplayAALevels = 0;
    for (int32_t count : {2, 4, 8, 16})
        if (GfxPlatform->CheckMultiSample(0, DEVFMT_A8R8G8B8, true, count)) DisplayAALevels |= count;
    MaxRenderTargets = GfxCaps.numSimultaneousRTs < 4 ? GfxCaps.numSimultaneousRTs : 4;
    if (MaxRenderTargets < 1) MaxRenderTargets = 1;
    PendingWidth = PendingHeight = -1;
    RunnerConsole->Print("Graphics initialisation end...\n");
    return true;
}

bool Device_Reset()
{
    // The window changes below: the frame it was last given is shown first.
    Device_CompletePresent();
    bool comingBack = false;
    if (!DisplayFullscreen && RestoreWidth != -1) {
        comingBack = true;
        if (PendingWidth == -1) {
            PendingWidth = RestoreWidth;
            PendingHeight = RestoreHeight;
            // Mend: the header's size, recorded by the making of a window
            // asked full screen, is held as the making holds it (aspect kept
            // where the options keep it, a caption and two sizing frames left
            // free) before the hold to the screen less the real frame below.
            // Held by that alone, a game started full screen on a 1366 x 768
            // screen came back from it under openbox at 1364 x 743 with bars
            // beside the 16:9 picture, where its window was made 1309 x 736.
            // A size recorded as the game went full screen from a window was
            // that window's, already on the screen: it is not held again.
            if (RestoreIsHeaderSize) Window_HoldAsMade(&PendingWidth, &PendingHeight, WindowOptionFlags);
        }
        RestoreWidth = RestoreHeight = -1;
    }
    RenderTarget_PopAll();
    if (!GfxDevice) return false;
    DeviceDisplayMode mode;
    if (!GfxDevice->GetDisplayMode(&mode)) return false;
    if (RequestedMultisample && !GfxPlatform->CheckMultiSample(0, mode.format, true, RequestedMultisample)) {
        RequestedMultisample = 0;
        NonFlipSwapEffect = DEVSWAP_COPY;
    }
    PresentParams.presentationInterval = IntervalFor();
    // Mend: a maximised window keeps the size its window manager gives it,
    // whatever size is asked of it (a pending size, or the saved windowed
    // size, the application surface's: a room's display_reset asks for that).
    // Given the size asked, the device drew for a window it did not have and
    // the picture was stretched over the window: after a room change in a
    // window maximised to 1366 x 749, a 1309 x 736 picture. The reset takes
    // the window's own size as the size asked and leaves the window where the
    // window manager holds it.
    const bool maximised = !DisplayFullscreen && !comingBack && MainWindow && OS_WindowIsMaximised(MainWindow);
    if (maximised) {
        int32_t w = 0, h = 0;
        if (OS_WindowGetClientSize(MainWindow, &w, &h) && w > 0 && h > 0) PendingWidth = w, PendingHeight = h;
    }
    bool pending = PendingWidth != -1;
    int32_t width = pending ? PendingWidth : BackBufferWidth;
    int32_t height = pending ? PendingHeight : BackBufferHeight;
    if (!DisplayFullscreen) {
        PresentParams.windowed = 1;
        if (comingBack) OS_WindowSetFullscreen(MainWindow, false);
        // Mend: a windowed reset keeps the window on its screen. The size the
        // window takes, pending or, without one, the saved windowed size (the
        // application surface's size when it was made: the display's, for a
        // game that sizes its surface to the display), is held to the screen
        // less the window's frame. Otherwise a window of the display's size
        // reached past the screen's right and bottom edges by its frame, and
        // one larger than the screen had its title bar above the top once
        // centred. The frame is measured once the window has left full
        // screen: a full-screen window has none, and a window coming back at
        // the display's size was held to the whole screen. A window the user
        // sized does not take the saved size (below): it is not held for it.
        // The saved size (the header's, or a surface's made at it) is first
        // held as the window's making holds the header's size: its aspect
        // kept where the options keep it, and the height of a caption and two
        // sizing frames left free whatever frame the window has. Held only to
        // the screen less the frame, a restart's reset turned the window the
        // game was made with, 1309 x 736 on a 1366 x 768 screen, into one
        // that filled the screen without a window manager (1366 x 768) and
        // under one into 1364 x 743, which the 16:9 picture did not fill.
        if (pending) {
            // Mend: a size asked of a window the user sized (the game's
            // sizing holds it at 16:9, window_set_size) in the frame before
            // the reset, too late for the frames that give the window a size
            // asked of it, is given to it here as those frames give it, at
            // its corner: the window is not sized below. Taken as asked, the
            // device drew for a size the window did not have, 1321 x 743 in
            // a window grown to 1364 x 743 under openbox, and the game, which
            // had read the window's size, never asked again.
            if (UserResized && !maximised && !comingBack) Window_ResizeToPending();
            if (PendingHeight != -1) Window_KeepOnScreen(&PendingWidth, &PendingHeight);
            width = PendingWidth;
            height = PendingHeight;
        } else {
            if (!UserResized && SavedWindowedWidth > 0 && SavedWindowedHeight > 0) {
                // Mend (the hold as made, kept to its size): only the
                // header's size, or a surface's made at it, is held as the
                // making holds the header's. Any other saved size (one a
                // reset took from the window as pending, the player's or a
                // program's, or a surface's made at another size) is held
                // only to the screen less the window's real frame, below:
                // held as made too, against a caption and two sizing frames,
                // a window grown to 1321 x 743 under openbox on a 1366 x 768
                // screen, or a picture made at that size, came back at
                // 1308 x 736 at a room's start (display_reset).
                if (SavedWindowedWidth == HeaderWindowWidth && SavedWindowedHeight == HeaderWindowHeight)
                    Window_HoldAsMade(&SavedWindowedWidth, &SavedWindowedHeight, WindowOptionFlags);
                Window_KeepOnScreen(&SavedWindowedWidth, &SavedWindowedHeight);
            }
            width = SavedWindowedWidth;
            height = SavedWindowedHeight;
            ClientWidth = width;
            ClientHeight = height;
        }
    } else {
        OS_WindowSetFullscreen(MainWindow, true);
        PresentParams.windowed = 0;
        width = mode.width;
        height = mode.height;
        BackBufferWidth = width;
        BackBufferHeight = height;
    }
    PresentParams.backBufferWidth = width;
    PresentParams.backBufferHeight = height;
    if (PresentParams.swapEffect != DEVSWAP_FLIPEX) {
        PresentParams.backBufferCount = AlternateSync ? 2 : 1;
        PresentParams.swapEffect = AlternateSync ? DEVSWAP_FLIPEX : NonFlipSwapEffect;
    }
    PresentParams.multiSampleType = RequestedMultisample;
    bool reset = ResetOnce();
    if (!reset && AlternateSync) {
        AlternateSync = false;
        PresentParams.presentationInterval = IntervalFor();
        PresentParams.swapEffect = NonFlipSwapEffect;
        PresentParams.backBufferCount = 1;
        reset = ResetOnce();
    }
    if (!reset) {
        NonFlipSwapEffect = DEVSWAP_DISCARD;
        PresentParams.swapEffect = DEVSWAP_DISCARD;
        RequestedMultisample = 0;
        PresentParams.multiSampleType = 0;
        RunnerConsole->Print("Change SWAP+Multisample type effect, try Reset() again\n");
        if (!ResetOnce()) return false;
    }
    if (pending) {
        if (!DisplayFullscreen) {
            BackBufferWidth = PendingWidth;
            BackBufferHeight = PendingHeight;
        }
        Render_SetSize(BackBufferWidth, BackBufferHeight);
    }
    if (!DisplayFullscreen) {
        if (pending) {
            SavedWindowedWidth = PendingWidth;
            SavedWindowedHeight = PendingHeight;
        }
        ClientWidth = BackBufferWidth = SavedWindowedWidth;
        ClientHeight = BackBufferHeight = SavedWindowedHeight;
        // A window the user sized stays as the user left it, and so does a
        // maximised one.
        if (!UserResized && !maximised) {
            const int32_t w = SavedWindowedWidth, h = SavedWindowedHeight;
            if (MainWindow) {
                // Centred by the client size, with the frame's corner (not the
                // client area's) at that point: the title bar stays on the
                // screen.
                OS_WindowSetClientSize(MainWindow, w, h);
                int32_t frameLeft = 0, frameTop = 0;
                OS_WindowGetFrame(MainWindow, &frameLeft, &frameTop);
                if (frameLeft != 0 || frameTop != 0) Window_PlacedWithFrame();
                OS_WindowSetClientPosition(MainWindow, (Display_GetWidth() - w) / 2 + frameLeft,
                                           (Display_GetHeight() - h) / 2 + frameTop);
                // Mend (the hold above, finished): centred by the client size,
                // a window held to the screen less its frame stood past the
                // right and bottom edges by half the frame; it is moved back
                // until its frame meets them.
                Window_MoveOnScreen();
            }
            Render_SetSize(w, h);
        }
    } else if (pending) {
        SavedWindowedWidth = PendingWidth;
        SavedWindowedHeight = PendingHeight;
    }
    UserResized = false;
    Device_Clear(0, 1.0f, 7);
    PendingWidth = PendingHeight = -1;
    GpuState_Restore();
    return true;
}

bool Display_ResetDevice()
{
    Surface_FreeAll();
    if (!Device_Reset()) return false;
    Device_Clear(0, 1.0f, 7);
    GpuState_Restore();
    return true;
}

void Display_ExitFullscreenForDialog()
{
    // The dialog stands over the last frame presented, shown.
    Device_CompletePresent();
    Window_ShowFirstFrame();
    if (!DisplayFullscreen) return;
    DisplayFullscreen = false;
    bool sceneOpen = SceneDepth == 1;
    if (sceneOpen) Frame_End(false);
    Device_Reset();
    if (sceneOpen) Frame_Begin();
}

bool Device_BeginScene()
{
    if (!GfxDevice || SceneDepth == 1) return false;
    DeviceStatus status = GfxDevice->TestCooperativeLevel();
    if (status == DEVSTATUS_NOTRESET || (status == DEVSTATUS_LOST && !LegacySystem)) Display_ResetDevice();
    GfxDevice->BeginScene();
    FrameTimer_BeginFrame();
    RenderTarget_PopAll();
    if (MainWindow) OS_WindowGetClientSize(MainWindow, &ClientWidth, &ClientHeight);
    Window_FollowWindowSystem();
    SceneDepth = 1;
    return true;
}

void Device_EndScene()
{
    if (!GfxDevice || SceneDepth != 1) return;
    Batch_Submit();
    DebugOverlay_Draw();
    FrameClock_Update();
    SceneDepth = 0;
    Batch_Submit();
    // Mend: targets left set by the frame are dropped down to the base level,
    // which is then restored, so the next frame draws to the back buffer
    // again. Dropped to none where more than one was left set, the back
    // buffer never came back: every later frame drew into the surface left
    // set and the window showed nothing new.
    if (RenderTargetDepth > 1) RenderTargetDepth = 1;
    RenderTarget_Pop();
    Batch_Submit();
    Batch_EndFrame();
    GfxDevice->EndScene();
    RenderTarget_PopAll();
}

bool Device_Present()
{
    Window_ShowFirstFrame();
    return GfxDevice && GfxDevice->Present();
}

bool Device_CompletePresent()
{
    return GfxDevice && GfxDevice->CompletePresent();
}

void Device_SyncToRefresh()
{
    if (!AlternateSync || !DisplayVSync || DisplayResetCountdown == 1 || !GfxDevice) return;
    int64_t previous = PaceLast;
    double period = 16666.666;
    if (AdapterCount > 0 && Adapters[0].refreshRate != 0) {
        period = 1000000.0 / Adapters[0].refreshRate;
        if (Adapters[0].interlaced) period /= 2;
    }
    int64_t now = Timing_GetMicros();
    if (PaceLast == -1) PaceLast = now;
    auto target = static_cast<int64_t>(1000000.0 / (TargetFrameRate > 0 ? TargetFrameRate : 60));
    if ((now - PaceLast) - PaceDrift < target) {
        double wait = static_cast<double>(target) - 0.9 * period - static_cast<double>(now - PaceLast) +
                      static_cast<double>(PaceDrift);
        auto micros = static_cast<int64_t>(wait);
        if (micros < 0) micros = 0;
        if (micros > 1000000) micros = 1000000;
        Device_CompletePresent();
        Timing_SleepMicros(micros);
        while (!GfxDevice->InVerticalBlank()) {
        }
    }
    PaceLast = Timing_GetMicros();
    if (previous != -1) {
        PaceDrift += target - (PaceLast - previous);
        auto limit = static_cast<int64_t>(period);
        if (PaceDrift > limit) PaceDrift = limit;
        if (PaceDrift < -limit) PaceDrift = -limit;
    }
}

bool Window_ShowFirstFrame()
{
    if (!WindowNotShown) return false;
    int32_t times = BorderlessWindow ? 1 : 10;
    for (int32_t i = 0; i < times; ++i) {
        OS_WindowShow(MainWindow);
        Window_PumpMessages();
    }
    WindowNotShown = false;
    return true;
}

void Graphics_Shutdown()
{
    DebugOverlay_Free();
    if (WhiteTexture >= 0) Texture_Free(WhiteTexture);
    WhiteTexture = -1;
    Surface_FreeAll();
    Batch_FreeAll();
    Model_ReleaseAllDevice();
    VertexBuilder_ReleaseAllDevice();
    Device_Release();
    Light_Forget();
    RestoreWidth = RestoreHeight = -1;
    FreeAdapters();
}

void Display_EnumerateAdapters()
{
    FreeAdapters();
    if (!GfxPlatform) return;
    int32_t reported = GfxPlatform->AdapterCount();
    if (reported <= 0) return;
    Adapters = static_cast<AdapterInfo*>(
        MemoryManager_AllocBlock(sizeof(AdapterInfo) * static_cast<size_t>(reported), __FILE__, __LINE__, true));
    for (int32_t ordinal = 0; ordinal < reported; ++ordinal) {
        AdapterInfo& info = Adapters[AdapterCount];
        std::memset(&info, 0, sizeof info);
        if (!GfxPlatform->AdapterCaps(ordinal, &info.caps)) continue;
        DeviceAdapterIdentifier id;
        if (GfxPlatform->AdapterIdentifier(ordinal, &id)) {
            std::memcpy(info.description, id.description, sizeof info.description);
            std::memcpy(info.deviceName, id.deviceName, sizeof info.deviceName);
        }
        info.groupSize = 1;
        OsDisplayMode current;
        if (OS_DisplayCurrentMode(ordinal, &current)) {
            info.x = current.x, info.y = current.y, info.width = current.width, info.height = current.height;
            info.bitsPerPixel = current.bitsPerPixel, info.refreshRate = current.refreshRate;
            info.interlaced = current.interlaced;
        } else {
            info.width = 640, info.height = 480, info.bitsPerPixel = 8, info.refreshRate = 60;
        }
        int32_t modes = OS_DisplayModeCount(ordinal), kept = 0;
        for (int32_t i = 0; i < modes; ++i) {
            OsDisplayMode m;
            if (OS_DisplayMode(ordinal, i, &m) && (m.bitsPerPixel == 16 || m.bitsPerPixel == 32)) ++kept;
        }
        info.modes = kept ? static_cast<DisplayMode*>(MemoryManager_AllocBlock(
                                sizeof(DisplayMode) * static_cast<size_t>(kept), __FILE__, __LINE__, true))
                          : nullptr;
        for (int32_t i = 0; i < modes; ++i) {
            OsDisplayMode m;
            if (!OS_DisplayMode(ordinal, i, &m) || (m.bitsPerPixel != 16 && m.bitsPerPixel != 32)) continue;
            info.modes[info.modeCount++] =
                DisplayMode{static_cast<uint16_t>(m.width),   static_cast<uint16_t>(m.height),
                            static_cast<uint8_t>(m.bitsPerPixel), static_cast<uint8_t>(m.refreshRate),
                            static_cast<uint16_t>(i),          ordinal};
        }
        if (info.width < info.height) info.flags |= 1;
        info.ordinal = ordinal;
        info.masterOrdinal = ordinal;
        ++AdapterCount;
    }
}

const DisplayMode* Display_FindMode(int32_t width, int32_t height)
{
    if (AdapterCount == 0 || Adapters[0].modeCount == 0) return nullptr;
    const AdapterInfo& adapter = Adapters[0];
    const DisplayMode* choice = nullptr;
    int64_t bestW = 999999999, bestH = 999999999;
    for (int32_t i = 0; i < adapter.modeCount; ++i) {
        const DisplayMode& m = adapter.modes[i];
        if (m.width < width || m.height < height) continue;
        int64_t ew = m.width - width, eh = m.height - height;
        if (eh < bestH && ew < bestW) {
            choice = &m;
            bestW = ew, bestH = eh;
        }
    }
    if (choice) return choice;
    double best = 99999999.0;
    for (int32_t i = 0; i < adapter.modeCount; ++i) {
        const DisplayMode& m = adapter.modes[i];
        double ratio = std::fabs(1.0 - static_cast<double>(m.width) * m.height / (static_cast<double>(width) * height));
        if (ratio < best) {
            best = ratio;
            choice = &m;
        } else if (ratio == best && choice && m.bitsPerPixel == 32) {
            if (choice->bitsPerPixel != 32 || std::abs(m.refreshRate - 60) < std::abs(choice->refreshRate - 60))
                choice = &m;
        }
    }
    return choice;
}

void Display_CheckManualClears()
{
    if (!VanillaGraphics && AdapterCount > 0) {
        char lower[512];
        size_t i = 0;
        for (; i + 1 < sizeof lower && Adapters[0].description[i]; ++i)
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(Adapters[0].description[i])));
        lower[i] = 0;
        if (std::strstr(lower, "intel")) {
            ManualClearMode = BatchManualClearMode = true;
            RunnerConsole->Print("Switching to manual clears\n");
        }
    }
    // "-intel" sets both switches itself.
}

void Display_SetAntialias(int32_t level)
{
    if (level == 2 || level == 4 || level == 8 || level == 16) {
        RequestedMultisample = level;
        NonFlipSwapEffect = DEVSWAP_DISCARD;
    } else {
        RequestedMultisample = 0;
        NonFlipSwapEffect = DEVSWAP_COPY;
    }
}

void Display_SetVSync(bool flag)
{
    DisplayVSync = flag;
}

bool Shader_IsSupported()
{
    return (GfxCaps.vertexShaderVersion & 0xFFFF) >= 0x200 && (GfxCaps.pixelShaderVersion & 0xFFFF) >= 0x200;
}

void Display_AfterTexturesInit()
{
}

int32_t Display_GetWidth()
{
    OsDisplayMode mode;
    return OS_DisplayCurrentMode(0, &mode) ? mode.width : 0;
}

int32_t Display_GetHeight()
{
    OsDisplayMode mode;
    return OS_DisplayCurrentMode(0, &mode) ? mode.height : 0;
}

int32_t Display_GetFrequency()
{
    OsDisplayMode mode;
    return OS_DisplayCurrentMode(0, &mode) ? mode.refreshRate : -1;
}

int32_t Display_GetColourDepth()
{
    OsDisplayMode mode;
    return OS_DisplayCurrentMode(0, &mode) ? mode.bitsPerPixel : -1;
}

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    return OS_DisplaySetMode(0, width, height, frequency, bits, true);
}

bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    bool result = OS_DisplaySetMode(0, width, height, frequency, bits, false);
    Display_ResetDevice();
    return result;
}

bool Display_SetSize(int32_t width, int32_t height)
{
    return Display_SetMode(width, height, 0, 0);
}

bool Display_SetFrequency(int32_t frequency)
{
    return Display_SetMode(0, 0, frequency, 0);
}

bool Display_SetColourDepth(int32_t bits)
{
    return Display_SetMode(0, 0, 0, bits);
}

int32_t Display_GetMouseX()
{
    int32_t x = 0, y = 0;
    OS_DesktopMouse(&x, &y);
    return x;
}

int32_t Display_GetMouseY()
{
    int32_t x = 0, y = 0;
    OS_DesktopMouse(&x, &y);
    return y;
}

void Display_SetMouse(int32_t x, int32_t y)
{
    if (MainWindow && OS_WindowHasFocus(MainWindow)) OS_DesktopMouseSet(x, y);
}

void Display_ReportFPS()
{
    FrameTimer_PrintStats();
}

TBitmap* Screen_GrabBitmap(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    int32_t cullWidth = CullRect.right - CullRect.left, cullHeight = CullRect.bottom - CullRect.top;
    if (x + width > cullWidth) width = cullWidth - x;
    if (y + height > cullHeight) height = cullHeight - y;
    if (width < 1 || height < 1) return nullptr;
    uint32_t* block = Screen_ReadPixels(cullWidth, cullHeight, x, y, &width, &height);
    if (!block) return nullptr;
    TBitmap* bitmap = Bitmap_FromPixelBlock(block, width, height);
    MemoryManager_FreeBlock(block);
    return bitmap;
}

uint32_t Screen_GetPixel(int32_t x, int32_t y)
{
    int32_t width = 1, height = 1;
    uint32_t* block = Screen_ReadPixels(DrawWidth, DrawHeight, x, y, &width, &height);
    if (!block) return 0;
    uint32_t p = block[0];
    MemoryManager_FreeBlock(block);
    return (p & 0xFF00FF00u) | (p & 0xFF) << 16 | ((p >> 16) & 0xFF);
}
