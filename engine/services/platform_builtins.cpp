#include "engine/services/platform_builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/base64.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/builtins/utf8.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/interaction_builtins.h"
#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"
#include "engine/os/window.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/achievement_cache.h"
#include "engine/services/async_requests.h"
#include "engine/services/file_io.h"
#include "engine/services/md5.h"
#include "engine/services/os_queries.h"
#include "engine/services/platform_step.h"
#include "engine/services/sha1.h"
#include "engine/services/text_file.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/error_display.h"
#include "engine/world/game_data.h"

PlatformRunnerHooks Platform_RunnerHooks = {};

namespace {

constexpr int32_t PATH_CAPACITY = 1024;

void Real(RValue& result, double value) { result = Value_Real(value); }
void Text(RValue& result, const char* text) { Value_SetString(&result, text ? text : ""); }
bool IsString(const RValue* v) { return Value_Kind(v) == VALUE_STRING; }
bool IsNumber(const RValue* v) { return Value_Kind(v) == VALUE_REAL; }

// ---- Virtual keys -------------------------------------------------------------

void F_VirtualKeyAdd(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    VirtualButton* button = VirtualButtons ? IO_NewVirtualButton() : nullptr;
    if (!button) {
        Real(result, -1);
        return;
    }
    const int16_t index = int16_t(button - VirtualButtons);
    *button = VirtualButton{};
    button->index = index;
    button->x = VTGI32(args, 0);
    button->y = VTGI32(args, 1);
    button->w = VTGI32(args, 2);
    button->h = VTGI32(args, 3);
    button->right = button->x + button->w;
    button->bottom = button->y + button->h;
    button->keyCode = VTGI32(args, 4);
    button->flags = VB_IN_USE;
    Real(result, index + 1);
}

// The virtual button of a handle (index + 1), or null after reporting it.
VirtualButton* ButtonOfHandle(RValue* args)
{
    const int32_t index = VTGI32(args, 0) - 1;
    if (!VirtualButtons || index < 0 || index >= VirtualButtonCount) {
        Error_ReportRuntime("Illegal virtual key handle", false);
        return nullptr;
    }
    return &VirtualButtons[index];
}

void F_VirtualKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VirtualButton* b = ButtonOfHandle(args)) IO_DeleteVirtualButton(int32_t(b - VirtualButtons));
}

void F_VirtualKeyShow(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VirtualButton* b = ButtonOfHandle(args)) b->flags |= VB_VISIBLE;
}

void F_VirtualKeyHide(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VirtualButton* b = ButtonOfHandle(args)) b->flags &= uint16_t(~VB_VISIBLE);
}

// ---- Achievements and cloud -----------------------------------------------------

void F_AchievementAvailable(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Real(result, Achievements_Available() ? 1 : 0);
}

// achievement_post and achievement_post_score: checked, then nothing happens
// (achievements are not available here).
void F_AchievementPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Real(result, 0);
    if (argc != 2) {
        Error_ReportRuntime("Illegal argument count", false);
        return;
    }
    if (!IsString(&args[0]) || !IsNumber(&args[1])) Error_ReportRuntime("Illegal argument type", false);
}

void F_AchievementEvent(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    GameConsole->Print("Calling F_Vantoo_AchievementEvent\n");
    Real(result, 0);
}

bool CloudArgumentsOk(int argc, RValue* args)
{
    if (argc != 2) {
        Error_ReportRuntime("Illegal argument count", false);
        return false;
    }
    if (!IsString(&args[0]) && !IsString(&args[1])) {
        Error_ReportRuntime("Illegal argument type", false);
        return false;
    }
    return true;
}

void F_CloudFileSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!CloudArgumentsOk(argc, args)) return;
    const char* name = VTGS(args, 0);
    uint32_t size = 0;
    char* bytes = name ? File_ReadFromSaveArea(name, &size) : nullptr;
    if (!bytes && name) bytes = File_ReadFromProgramDir(name, &size);
    if (!bytes) {
        RunnerConsole->Print("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        Real(result, 0);
        return;
    }
    // The store's cloud is not here: the file is read and dropped.
    KW_FREE(bytes);
    Real(result, AsyncRequestNextId);
}

void F_CloudStringSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!CloudArgumentsOk(argc, args)) return;
    Real(result, AsyncRequestNextId);
}

void F_CloudSynchronise(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, AsyncRequestNextId); }

// ---- URLs -----------------------------------------------------------------------

bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        const char a = char(*text >= 'A' && *text <= 'Z' ? *text + 32 : *text);
        if (a != *prefix) return false;
    }
    return true;
}

double OpenUrl(const char* url)
{
    const char* colon = std::strchr(url, ':');
    if (!colon || colon == url + 1) {
        // A file name: one the game saved or shipped.
        char path[PATH_CAPACITY];
        if (File_ExistsInSaveArea(url)) {
            Path_MapToSaveArea(path, PATH_CAPACITY, url);
        } else if (File_ExistsInProgramDir(url)) {
            Path_MapToProgramDir(path, PATH_CAPACITY, url);
        } else {
            Error_ReportRuntime("Protocol missing from URL. Should start with http, https, mailto etc or reference a "
                                "saved or included file.",
                                false);
            return 0;
        }
        // The path goes to the opener whole: "file:/" and the path kept within
        // 1024 bytes would cut a path of 1018 to 1023 bytes into the name of
        // another file.
        return Shell_OpenLocalFile(path);
    }
    if (StartsWithNoCase(url, "file:/")) {
        Error_ReportRuntime("file URI protocol not support.", false);
        return 0;
    }
    return Shell_OpenUrl(url);
}

void F_UrlOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Real(result, 0);
    if (argc < 1) {
        Error_ReportRuntime("Illegal argument count", false);
        return;
    }
    if (!IsString(&args[0])) {
        Error_ReportRuntime("Illegal argument type", false);
        return;
    }
    const char* url = Value_StringText(&args[0]);
    Real(result, OpenUrl(url ? url : ""));
}

// url_open takes exactly one argument; the _ext and _full forms read only
// their first.
void F_UrlOpenOne(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc != 1) {
        Real(result, 0);
        Error_ReportRuntime("Illegal argument count", false);
        return;
    }
    F_UrlOpen(result, self, other, argc, args);
}

void F_UrlGetDomain(RValue& result, CInstance*, CInstance*, int, RValue*) { Text(result, "localhost"); }

// ---- Stubs ------------------------------------------------------------------------

void F_StubUndefined(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_StubZero(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 0); }
void F_StubMinusOne(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, -1); }
void F_StubEmpty(RValue& result, CInstance*, CInstance*, int, RValue*) { Text(result, ""); }
void F_StubIdle(RValue& result, CInstance*, CInstance*, int, RValue*) { Text(result, "IDLE"); }
void F_Unsupported(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, -1); }

bool AdSlotOk(RValue* args, int index)
{
    const int32_t slot = VTGI32(args, index);
    if (slot >= 0 && slot <= 4) return true;
    Error_ReportRuntime("Illegal advertising slot number", false);
    return false;
}

void F_AdsMove(RValue&, CInstance*, CInstance*, int, RValue* args) { AdSlotOk(args, 2); }
void F_AdsDisable(RValue&, CInstance*, CInstance*, int, RValue* args) { AdSlotOk(args, 0); }
void F_AdsDisplaySize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Real(result, 0);
    AdSlotOk(args, 0);
}

// ---- System and display facts --------------------------------------------------

void F_GetTimer(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, double(Timing_GetMicros())); }
void F_OsGetConfig(RValue& result, CInstance*, CInstance*, int, RValue*) { Text(result, ConfigName); }
void F_OsGetInfo(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, OS_GetInfo()); }
void F_OsGetLanguage(RValue& result, CInstance*, CInstance*, int, RValue*) { Text(result, OS_GetLanguage()); }
void F_OsGetRegion(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    char* region = OS_GetRegion();
    Text(result, region);
    KW_FREE(region);
}
void F_CodeIsCompiled(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 1); }
void F_DisplayGetDpiX(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Display_GetDpiX()); }
void F_DisplayGetDpiY(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Display_GetDpiY()); }

void RebuildGuiIfDrawing()
{
    if (GuiPass) Gui_BeginPass();
}

void F_DisplaySetGuiSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    GuiWidth = VTGI32(args, 0);
    GuiHeight = VTGI32(args, 1);
    GuiMaximise = false;
    GuiScaleX = GuiScaleY = 1;
    GuiOffsetX = GuiOffsetY = GUI_OFFSET_NOT_SET;
    RebuildGuiIfDrawing();
    Real(result, 0);
}

void F_DisplaySetGuiMaximise(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    GuiMaximise = true;
    GuiWidth = GuiHeight = -1;
    GuiScaleX = argc > 0 ? VTGF(args, 0) : 1;
    GuiScaleY = argc > 1 ? VTGF(args, 1) : 1;
    GuiOffsetX = argc > 2 ? VTGR(args, 2) : GUI_OFFSET_NOT_SET;
    GuiOffsetY = argc > 3 ? VTGR(args, 3) : GUI_OFFSET_NOT_SET;
    RebuildGuiIfDrawing();
}

void F_DisplayGetGuiWidth(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Real(result, GuiWidth >= 0 ? GuiWidth : Display_GetBackBufferWidth());
}

void F_DisplayGetGuiHeight(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Real(result, GuiHeight >= 0 ? GuiHeight : Display_GetBackBufferHeight());
}

// ---- Device mice ------------------------------------------------------------------

// (device, button) through the mouse-button checks of the keyboard and mouse
// built-ins, whose state reads give false for a device outside 0..9.
template <bool (*Check)(int32_t, int32_t)>
void F_DeviceMouseCheck(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Real(result, Check(VTGI32(args, 0), VTGI32(args, 1)) ? 1 : 0);
}

void F_DeviceMouseX(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Real(result, Window_DeviceMouseRoomX(VTGI32(args, 0)));
}
void F_DeviceMouseY(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Real(result, Window_DeviceMouseRoomY(VTGI32(args, 0)));
}
void F_DeviceMouseRawX(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Real(result, Input_GetRawMouseX(VTGI32(args, 0)));
}
void F_DeviceMouseRawY(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Real(result, Input_GetRawMouseY(VTGI32(args, 0)));
}

template <bool X>
void F_DeviceMouseToGui(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t x = 0, y = 0;
    if (!IO_GetWindowMouse(VTGI32(args, 0), &x, &y)) return;
    // Whole GUI pixels, floored: a point left of or above the GUI's origin
    // is in pixel -1, not 0.
    double gx = 0, gy = 0;
    IO_WindowToGuiReal(x, y, &gx, &gy);
    Real(result, std::floor(X ? gx : gy));
}

// ---- Pause, focus, network ----------------------------------------------------

void F_OsIsPaused(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, OS_IsPaused() ? 1 : 0); }
void F_WindowHasFocus(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Real(result, MainWindow && OS_WindowHasFocus(MainWindow) ? 1 : 0);
}
void F_OsIsNetworkConnected(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Real(result, OS_IsNetworkConnected() ? 1 : 0);
}

void F_OsLockOrientation(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    // Orientation does not change on this platform: nothing to lock.
    Real(result, 0);
}

// ---- Base64 and digests ---------------------------------------------------------

void F_Base64Encode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = VTGS(args, 0);
    const size_t n = text ? std::strlen(text) : 0;
    std::vector<char> out(4 * n / 3 + 4, 0);
    Base64_Encode(text ? text : "", n, out.data());
    Text(result, out.data());
}

void F_Base64Decode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = VTGS(args, 0);
    const size_t n = text ? std::strlen(text) : 0;
    std::vector<unsigned char> out(3 * n / 4 + 4, 0);
    Base64_Decode(text ? text : "", out.size(), out.data(), true);
    out.back() = 0;
    Text(result, reinterpret_cast<const char*>(out.data()));
}

// The digests fed piece by piece, written out as their built-ins give them.
struct Md5Feed {
    Md5Context context;
    Md5Feed() { Md5_Init(&context); }
    void Add(const void* bytes, size_t n) { Md5_Update(&context, bytes, uint32_t(n)); }
    std::string Hex()
    {
        Md5_Final(&context);
        return Digest_Hex(context.digest, 16);
    }
};

struct Sha1Feed {
    Sha1Context context;
    Sha1Feed() { Sha1_Reset(&context); }
    void Add(const void* bytes, size_t n) { Sha1_Input(&context, bytes, uint32_t(n)); }
    std::string Hex()
    {
        Sha1_Result(&context);
        std::string out;
        char word[9];
        for (uint32_t w : context.messageDigest) {
            std::snprintf(word, sizeof word, "%08x", w);
            out += word;
        }
        return out;
    }
};

template <class Feed>
std::string DigestOf(const void* bytes, size_t n)
{
    Feed digest;
    digest.Add(bytes, n);
    return digest.Hex();
}

// The string's characters as little-endian UTF-16 code units, one per
// character, read with the engine's own decoder (one to three bytes each).
std::string Utf16Bytes(const char* text)
{
    std::string out;
    const char* p = text ? text : "";
    while (*p) {
        const uint32_t c = Utf8_ReadChar(&p);
        out.push_back(char(c & 0xFF));
        out.push_back(char((c >> 8) & 0xFF));
    }
    return out;
}

// Feeds a file a script names to a digest: from the save area when it is
// there, read in blocks of 2048 bytes until its length (taken from its end)
// is consumed or a read gives nothing, so a file of any size is digested
// without being held whole; else from the program directory, read whole
// through a file handle. False when it is in neither. The length is the
// whole 64-bit one: its low 32 bits alone would digest a file of 4 GiB or
// more only in part.
template <class Feed>
bool FeedScriptFile(const char* name, Feed& digest)
{
    if (!name) return false;
    if (File_ExistsInSaveArea(name)) {
        char path[FILE_PATH_CAPACITY];  // as the existence test's
        Path_MapToSaveArea(path, sizeof path, name);
        std::FILE* file = File_OpenUtf8(path, "rb");
        if (!file) return false;
        int64_t left = 0;
        if (fseeko(file, 0, SEEK_END) == 0) left = int64_t(ftello(file));
        fseeko(file, 0, SEEK_SET);
        char block[2048];
        while (left > 0) {
            const size_t n = std::fread(block, 1, left < int64_t(sizeof block) ? size_t(left) : sizeof block, file);
            if (n == 0) break;
            digest.Add(block, n);
            left -= int64_t(n);
        }
        std::fclose(file);
        return true;
    }
    if (!File_ExistsInProgramDir(name)) return false;
    TextFileHandle* handle = TextFile_Open(name, "rb");
    if (!handle) return false;
    if (handle->buffer->size > 0) digest.Add(handle->buffer->data, size_t(handle->buffer->size));
    TextFile_Close(handle);
    return true;
}

template <std::string (*Digest)(const void*, size_t)>
void F_DigestUtf8(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = VTGS(args, 0);
    Text(result, Digest(text ? text : "", text ? std::strlen(text) : 0).c_str());
}

template <std::string (*Digest)(const void*, size_t)>
void F_DigestUnicode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const std::string bytes = Utf16Bytes(VTGS(args, 0));
    Text(result, Digest(bytes.data(), bytes.size()).c_str());
}

template <class Feed>
void F_DigestFile(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Feed digest;
    Text(result, FeedScriptFile(VTGS(args, 0), digest) ? digest.Hex().c_str() : "");
}

// ---- Analytics, Windows Phone tiles ---------------------------------------------

void F_AnalyticsEventExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    // After the event's name: key and value pairs.
    for (int i = 1; i < argc; i += 2) {
        if (!IsString(&args[i]) || i + 1 >= argc || !IsNumber(&args[i + 1])) {
            Error_Display("malformed analytics parameter must be string, number pair", false);
            return;
        }
    }
}

const char* const PhoneUnsupported = "Windows Phone functionality not supported on this platform\n";

template <const char* Usage>
void F_PhoneTile(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Real(result, 0);
    RunnerConsole->Print("%s", argc == 1 && IsString(&args[0]) ? PhoneUnsupported : Usage);
}

void F_PhoneTileNote(RValue&, CInstance*, CInstance*, int, RValue*) { RunnerConsole->Print("%s", PhoneUnsupported); }

void F_PhoneTileNoteZero(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    RunnerConsole->Print("%s", PhoneUnsupported);
    Real(result, 0);
}

void F_PhoneTileCycleImages(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Real(result, 0);
    if (argc >= 1 && argc <= 9 && IsString(&args[0])) {
        RunnerConsole->Print("%s", PhoneUnsupported);
        return;
    }
    RunnerConsole->Print("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to "
                         "filename9 )\n");
    Error_ReportRuntime("Illegal argument count", false);
}

constexpr char UsageTitle[] = "incorrect arguments to winphone_tile_title( title )\n";
constexpr char UsageBackTitle[] = "incorrect arguments to winphone_tile_back_title( title )\n";
constexpr char UsageBackContent[] = "incorrect arguments to winphone_tile_back_content( content )\n";
constexpr char UsageBackContentWide[] = "incorrect arguments to winphone_tile_back_content_wide( content )\n";
constexpr char UsageFrontImage[] = "incorrect arguments to winphone_tile_front_image( filename )\n";
constexpr char UsageFrontImageSmall[] = "incorrect arguments to winphone_tile_front_image_small( filename )\n";
constexpr char UsageFrontImageWide[] = "incorrect arguments to winphone_tile_front_image_wide( filename )\n";
constexpr char UsageBackImage[] = "incorrect arguments to winphone_tile_back_image( filename )\n";
constexpr char UsageBackImageWide[] = "incorrect arguments to winphone_tile_back_image_wide( filename )\n";
constexpr char UsageIconImage[] = "incorrect arguments to winphone_tile_icon_image( filename )\n";
constexpr char UsageSmallIconImage[] = "incorrect arguments to winphone_tile_small_icon_image( filename )\n";
constexpr char UsageSmallBackgroundImage[] =
    "incorrect arguments to winphone_tile_small_background_image( filename )\n";

// ---- Release mode, application surface, player ----------------------------------

void F_ReleaseMode(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Platform_RunnerHooks.setReleaseMode) Platform_RunnerHooks.setReleaseMode(VTGR(args, 0) < 0.5);
}

void F_AppSurfaceDrawEnable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    AppSurfaceDrawEnabled = VTGR(args, 0) > 0.5;
}

void F_AppSurfaceEnable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    AppSurface_SetEnabled(VTGR(args, 0) > 0.5);
}

void F_AppSurfaceIsEnabled(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Real(result, AppSurfaceEnabled ? 1 : 0);
}

void F_ApplicationGetPosition(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    AppSurface_GetScreenRect(&left, &top, &right, &bottom);
    const double values[4] = {double(left), double(top), double(right), double(bottom)};
    Value_Clear(&result);
    for (int i = 0; i < 4; ++i) *Value_ArrayElementForWrite(&result, ArrayIndex_Make(0, i)) = Value_Real(values[i]);
}

void F_PlayerLaunchArgs(RValue& result, CInstance*, CInstance*, int, RValue*) { Text(result, LaunchArguments); }

void F_PlayerRestarted(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Real(result, Platform_RunnerHooks.restarted && Platform_RunnerHooks.restarted() ? 1 : 0);
}

void F_PlayerRun(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* game = VTGS(args, 0);
    const char* second = VTGS(args, 1);
    char gamePath[PATH_CAPACITY], secondPath[PATH_CAPACITY];
    if (game && !File_ExistsInSaveArea(game) && File_ExistsInProgramDir(game))
        Path_MapToProgramDir(gamePath, PATH_CAPACITY, game);
    else
        Path_MapToSaveArea(gamePath, PATH_CAPACITY, game ? game : "");
    Path_MapToSaveArea(secondPath, PATH_CAPACITY, second ? second : "");
    if (Platform_RunnerHooks.requestAnotherGame)
        Platform_RunnerHooks.requestAnotherGame(gamePath, secondPath, GamePath);
}

// ---- Registration -----------------------------------------------------------------

struct Row {
    const char* name;
    BuiltinFunction entry;
    int argc;
    int flag;
};

const Row kRows[] = {
    {"Vantoo_AddVirtualKey", F_VirtualKeyAdd, 5, 0},
    {"Vantoo_DeleteVirtualKey", F_VirtualKeyDelete, 1, 0},
    {"Vantoo_ShowVirtualKey", F_VirtualKeyShow, 1, 0},
    {"Vantoo_HideVirtualKey", F_VirtualKeyHide, 1, 0},
    {"virtual_key_add", F_VirtualKeyAdd, 5, 0},
    {"virtual_key_delete", F_VirtualKeyDelete, 1, 0},
    {"virtual_key_show", F_VirtualKeyShow, 1, 0},
    {"virtual_key_hide", F_VirtualKeyHide, 1, 0},

    {"achievement_available", F_AchievementAvailable, 0, 0},
    {"Vantoo_AchievementsAvailable", F_AchievementAvailable, 0, 0},
    {"achievement_login", F_StubUndefined, 0, 0},
    {"Vantoo_LoginAchievements", F_StubUndefined, 0, 0},
    {"achievement_logout", F_StubUndefined, 0, 0},
    {"Vantoo_LogoutAchievements", F_StubUndefined, 0, 0},
    {"achievement_reset", F_StubUndefined, 0, 0},
    {"achievement_post", F_AchievementPost, 2, 0},
    {"Vantoo_PostAchievement", F_AchievementPost, 2, 0},
    {"achievement_increment", F_AchievementPost, 2, 0},
    {"achievement_post_score", F_AchievementPost, 2, 0},
    {"Vantoo_PostScore", F_AchievementPost, 2, 0},
    {"achievement_show_achievements", F_StubUndefined, 0, 0},
    {"achievement_show", F_StubUndefined, 2, 0},
    {"achievement_show_leaderboards", F_StubUndefined, 0, 0},
    {"achievement_load_friends", F_StubUndefined, 0, 0},
    {"achievement_load_leaderboard", F_StubZero, 4, 0},
    {"achievement_load_progress", F_StubZero, 0, 0},
    {"achievement_send_challenge", F_StubZero, 5, 0},
    {"achievement_get_pic", F_StubUndefined, 1, 0},
    {"achievement_get_info", F_StubZero, 1, 0},
    {"achievement_get_challenges", F_StubUndefined, 0, 0},
    {"achievement_show_challenge_notifications", F_StubUndefined, 3, 0},
    {"achievement_event", F_AchievementEvent, 1, 0},
    {"achievement_login_status", F_StubZero, 0, 0},

    {"cloud_file_save", F_CloudFileSave, 2, 1},
    {"cloud_string_save", F_CloudStringSave, 2, 1},
    {"cloud_synchronise", F_CloudSynchronise, 0, 1},

    {"url_open", F_UrlOpenOne, 1, 0},
    {"Vantoo_OpenURL", F_UrlOpenOne, 1, 0},
    {"url_open_ext", F_UrlOpen, 2, 0},
    {"Vantoo_OpenURL_ext", F_UrlOpen, 2, 0},
    {"url_open_full", F_UrlOpen, 3, 0},
    {"Vantoo_OpenURL_full", F_UrlOpen, 3, 0},
    {"url_get_domain", F_UrlGetDomain, 1, 0},

    {"Vantoo_EnableAds", F_StubUndefined, 5, 0},
    {"ads_enable", F_StubUndefined, 3, 0},
    {"Vantoo_DisableAds", F_StubUndefined, 0, 0},
    {"ads_disable", F_AdsDisable, 1, 0},
    {"ads_move", F_AdsMove, 3, 0},
    {"ads_setup", F_StubUndefined, 2, 0},
    {"ads_event", F_StubUndefined, 1, 0},
    {"ads_event_preload", F_StubUndefined, 1, 0},
    {"ads_set_reward_callback", F_StubUndefined, 1, 0},
    {"ads_interstitial_available", F_StubZero, 0, 0},
    {"ads_interstitial_display", F_StubZero, 0, 0},
    {"ads_engagement_available", F_StubZero, 1, 0},
    {"ads_engagement_active", F_StubZero, 1, 0},
    {"ads_engagement_launch", F_StubUndefined, 1, 0},
    {"ads_get_display_width", F_AdsDisplaySize, 1, 0},
    {"ads_get_display_height", F_AdsDisplaySize, 1, 0},
    {"clickable_add", F_StubUndefined, 6, 0},
    {"clickable_add_ext", F_StubUndefined, 8, 0},
    {"clickable_change", F_StubUndefined, 4, 0},
    {"clickable_change_ext", F_StubUndefined, 5, 0},
    {"clickable_delete", F_StubUndefined, 1, 0},
    {"clickable_exists", F_StubUndefined, 1, 0},
    {"clickable_set_style", F_StubUndefined, 2, 0},

    {"shop_leave_rating", F_StubUndefined, 4, 0},
    {"Vantoo_LeaveRating", F_StubUndefined, 4, 0},

    {"Vantoo_GetTimer", F_GetTimer, 0, 0},
    {"Vantoo_GetPlatform", F_StubZero, 0, 0},
    {"Vantoo_GetDevice", F_StubMinusOne, 0, 0},
    {"Vantoo_GetCPUDetails", F_StubZero, 0, 0},
    {"Vantoo_IsKeypadOpen", F_StubZero, 0, 0},
    {"Vantoo_GetTiltX", F_StubZero, 0, 0},
    {"Vantoo_GetTiltY", F_StubZero, 0, 0},
    {"Vantoo_GetTiltZ", F_StubZero, 0, 0},
    {"Vantoo_GetConfig", F_OsGetConfig, 0, 0},
    {"get_timer", F_GetTimer, 0, 0},
    {"os_get_config", F_OsGetConfig, 0, 0},
    {"os_get_info", F_OsGetInfo, 0, 0},
    {"os_get_language", F_OsGetLanguage, 0, 0},
    {"os_get_region", F_OsGetRegion, 0, 0},
    {"code_is_compiled", F_CodeIsCompiled, 0, 0},

    {"display_get_dpi_x", F_DisplayGetDpiX, 0, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2, 0},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2, 0},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0, 0},

    {"openfeint_start", F_StubUndefined, 0, 0},
    {"Vantoo_OF_StartDashboard", F_StubUndefined, 0, 0},
    {"achievement_map_achievement", F_StubUndefined, 2, 0},
    {"Vantoo_OF_AddAchievement", F_StubUndefined, 2, 0},
    {"achievement_map_leaderboard", F_StubUndefined, 3, 0},
    {"Vantoo_OF_AddLeaderboard", F_StubUndefined, 3, 0},
    {"openfeint_send_challenge", F_StubUndefined, 3, 0},
    {"Vantoo_OF_SendChallenge", F_StubUndefined, 3, 0},
    {"openfeint_send_invite", F_StubUndefined, 1, 0},
    {"Vantoo_OF_SendInvite", F_StubUndefined, 1, 0},
    {"openfeint_send_social", F_StubUndefined, 3, 0},
    {"Vantoo_OF_SendSocial", F_StubUndefined, 3, 0},
    {"openfeint_set_url", F_StubUndefined, 1, 0},
    {"Vantoo_OF_SetURL", F_StubUndefined, 1, 0},
    {"openfeint_accept_challenge", F_StubEmpty, 0, 0},
    {"Vantoo_OF_AcceptChallenge", F_StubEmpty, 0, 0},
    {"Vantoo_OF_IsOnline", F_StubZero, 0, 0},
    {"openfeint_send_result", F_StubUndefined, 2, 0},
    {"Vantoo_OF_SendChallengeResult", F_StubUndefined, 2, 0},

    {"device_mouse_check_button", F_DeviceMouseCheck<Mouse_CheckButton>, 2, 0},
    {"Vantoo_MouseCheckButton", F_DeviceMouseCheck<Mouse_CheckButton>, 2, 0},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheck<Mouse_CheckButtonPressed>, 2, 0},
    {"Vantoo_MouseCheckButtonPressed", F_DeviceMouseCheck<Mouse_CheckButtonPressed>, 2, 0},
    {"device_mouse_check_button_released", F_DeviceMouseCheck<Mouse_CheckButtonReleased>, 2, 0},
    {"Vantoo_MouseCheckButtonReleased", F_DeviceMouseCheck<Mouse_CheckButtonReleased>, 2, 0},
    {"device_mouse_x", F_DeviceMouseX, 1, 0},
    {"Vantoo_MouseX", F_DeviceMouseX, 1, 0},
    {"device_mouse_y", F_DeviceMouseY, 1, 0},
    {"Vantoo_MouseY", F_DeviceMouseY, 1, 0},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1, 0},
    {"Vantoo_MouseXRaw", F_DeviceMouseRawX, 1, 0},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1, 0},
    {"Vantoo_MouseYRaw", F_DeviceMouseRawY, 1, 0},
    {"device_mouse_x_to_gui", F_DeviceMouseToGui<true>, 1, 0},
    {"device_mouse_y_to_gui", F_DeviceMouseToGui<false>, 1, 0},
    {"device_is_keypad_open", F_StubZero, 0, 0},
    {"device_get_tilt_x", F_StubZero, 0, 0},
    {"device_get_tilt_y", F_StubZero, 0, 0},
    {"device_get_tilt_z", F_StubZero, 0, 0},

    {"facebook_init", F_StubZero, 0, 0},
    {"facebook_login", F_StubZero, 2, 0},
    {"facebook_status", F_StubIdle, 0, 0},
    {"facebook_graph_request", F_StubZero, 4, 0},
    {"facebook_dialog", F_StubZero, 3, 0},
    {"facebook_launch_offerwall", F_StubZero, 1, 0},
    {"facebook_post_message", F_StubZero, 7, 0},
    {"facebook_send_invite", F_StubZero, 5, 0},
    {"facebook_logout", F_StubZero, 0, 0},
    {"facebook_user_id", F_StubEmpty, 0, 0},
    {"facebook_accesstoken", F_StubEmpty, 0, 0},
    {"facebook_check_permission", F_StubZero, 1, 0},
    {"facebook_request_read_permissions", F_StubZero, 1, 0},
    {"facebook_request_publish_permissions", F_StubZero, 1, 0},

    {"os_is_paused", F_OsIsPaused, 0, 0},
    {"Vantoo_OSPauseEvent", F_OsIsPaused, 0, 0},
    {"window_has_focus", F_WindowHasFocus, 0, 0},
    {"base64_encode", F_Base64Encode, 1, 0},
    {"base64_decode", F_Base64Decode, 1, 0},
    {"md5_string_utf8", F_DigestUtf8<Md5_HexDigest>, 1, 0},
    {"md5_string_unicode", F_DigestUnicode<Md5_HexDigest>, 1, 0},
    {"md5_file", F_DigestFile<Md5Feed>, 1, 0},
    {"sha1_string_utf8", F_DigestUtf8<DigestOf<Sha1Feed>>, 1, 0},
    {"sha1_string_unicode", F_DigestUnicode<DigestOf<Sha1Feed>>, 1, 0},
    {"sha1_file", F_DigestFile<Sha1Feed>, 1, 0},
    {"os_is_network_connected", F_OsIsNetworkConnected, 0, 0},
    {"os_powersave_enable", F_StubUndefined, 1, 0},
    {"os_lock_orientation", F_OsLockOrientation, 1, 0},
    {"os_request_permission", F_StubZero, 1, 0},
    {"os_check_permission", F_StubZero, 1, 0},
    {"analytics_event", F_StubUndefined, 1, 0},
    {"analytics_event_ext", F_AnalyticsEventExt, -1, 0},

    {"winphone_tile_title", F_PhoneTile<UsageTitle>, 1, 0},
    {"winphone_tile_count", F_PhoneTileNote, 1, 0},
    {"winphone_tile_back_title", F_PhoneTile<UsageBackTitle>, 1, 0},
    {"winphone_tile_back_content", F_PhoneTile<UsageBackContent>, 1, 0},
    {"winphone_tile_back_content_wide", F_PhoneTile<UsageBackContentWide>, 1, 0},
    {"winphone_tile_front_image", F_PhoneTile<UsageFrontImage>, 1, 0},
    {"winphone_tile_front_image_small", F_PhoneTile<UsageFrontImageSmall>, 1, 0},
    {"winphone_tile_front_image_wide", F_PhoneTile<UsageFrontImageWide>, 1, 0},
    {"winphone_tile_back_image", F_PhoneTile<UsageBackImage>, 1, 0},
    {"winphone_tile_back_image_wide", F_PhoneTile<UsageBackImageWide>, 1, 0},
    {"winphone_tile_background_color", F_PhoneTileNote, 1, 0},
    {"winphone_tile_background_colour", F_PhoneTileNote, 1, 0},
    {"winphone_tile_icon_image", F_PhoneTile<UsageIconImage>, 1, 0},
    {"winphone_tile_small_icon_image", F_PhoneTile<UsageSmallIconImage>, 1, 0},
    {"winphone_tile_wide_content", F_PhoneTileNoteZero, 2, 0},
    {"winphone_tile_cycle_images", F_PhoneTileCycleImages, -1, 0},
    {"winphone_tile_small_background_image", F_PhoneTile<UsageSmallBackgroundImage>, 1, 0},

    {"kwl_release_mode", F_ReleaseMode, 1, 1},
    {"application_surface_draw_enable", F_AppSurfaceDrawEnable, 1, 1},
    {"application_surface_enable", F_AppSurfaceEnable, 1, 1},
    {"application_surface_is_enabled", F_AppSurfaceIsEnabled, 0, 1},
    {"application_get_position", F_ApplicationGetPosition, 0, 0},
    {"vtg_player_launch_args", F_PlayerLaunchArgs, 0, 0},
    {"vtg_player_restarted", F_PlayerRestarted, 0, 0},
    {"vtg_player_run", F_PlayerRun, 4, 0},
    {"extension_stubfunc_real", F_StubZero, 0, 0},
    {"extension_stubfunc_string", F_StubEmpty, 0, 0},
};

// Names of other consoles and stores: each answers -1 and does nothing.
struct Unsupported {
    const char* name;
    int argc;
};

const Unsupported kUnsupported[] = {
    {"ps4_share_screenshot_enable", 1}, {"ps4_share_video_enable", 1}, {"xboxone_get_user_count", 0},
    {"xboxone_get_user", 1}, {"xboxone_get_activating_user", 1}, {"xboxone_user_is_active", 1},
    {"xboxone_user_is_guest", 1}, {"xboxone_user_is_signed_in", 1}, {"xboxone_user_is_remote", 1},
    {"xboxone_gamedisplayname_for_user", 1}, {"xboxone_appdisplayname_for_user", 1},
    {"xboxone_user_id_for_user", 1}, {"xboxone_agegroup_for_user", 1}, {"xboxone_gamerscore_for_user", 1},
    {"xboxone_reputation_for_user", 1}, {"xboxone_user_for_pad", 1}, {"xboxone_pad_count_for_user", 1},
    {"xboxone_pad_for_user", 2}, {"xboxone_sponsor_for_user", 2}, {"xboxone_show_account_picker", 2},
    {"xboxone_sprite_add_from_gamerpicture", 4}, {"xboxone_show_profile_card_for_user", 2},
    {"xboxone_generate_player_session_id", 0}, {"xboxone_set_savedata_user", 1},
    {"xboxone_get_savedata_user", 0}, {"xboxone_get_file_error", 0}, {"xboxone_was_terminated", 0},
    {"xboxone_is_suspending", 0}, {"xboxone_is_constrained", 0}, {"xboxone_suspend", 0},
    {"xboxone_show_help", 1}, {"xboxone_check_privilege", 3}, {"xboxone_fire_event", -1},
    {"xboxone_get_stats_for_user", -1}, {"xboxone_stats_setup", 2}, {"xboxone_set_rich_presence", 3},
    {"xboxone_matchmaking_create", 4}, {"xboxone_matchmaking_find", 3}, {"xboxone_matchmaking_start", 1},
    {"xboxone_matchmaking_stop", 1}, {"xboxone_matchmaking_session_get_users", 1},
    {"xboxone_matchmaking_session_leave", 1}, {"xboxone_matchmaking_send_invites", 3},
    {"xboxone_matchmaking_set_joinable_session", 2}, {"xboxone_matchmaking_join_invite", 4},
    {"xboxone_chat_add_user_to_channel", 2}, {"xboxone_chat_remove_user_from_channel", 2},
    {"xboxone_chat_set_muted", 1}, {"xboxone_set_service_configuration_id", 1},
    {"xboxone_read_player_leaderboard", 4}, {"xboxlive_get_user_count", 0}, {"xboxlive_get_user", 1},
    {"xboxlive_get_activating_user", 1}, {"xboxlive_user_is_active", 1}, {"xboxlive_user_is_guest", 1},
    {"xboxlive_user_is_signed_in", 1}, {"xboxlive_user_is_remote", 1}, {"xboxlive_gamedisplayname_for_user", 1},
    {"xboxlive_appdisplayname_for_user", 1}, {"xboxlive_user_id_for_user", 1}, {"xboxlive_agegroup_for_user", 1},
    {"xboxlive_gamerscore_for_user", 1}, {"xboxlive_reputation_for_user", 1}, {"xboxlive_user_for_pad", 1},
    {"xboxlive_pad_count_for_user", 1}, {"xboxlive_pad_for_user", 2}, {"xboxlive_sponsor_for_user", 2},
    {"xboxlive_show_account_picker", 2}, {"xboxlive_sprite_add_from_gamerpicture", 4},
    {"xboxlive_show_profile_card_for_user", 2}, {"xboxlive_generate_player_session_id", 0},
    {"xboxlive_read_player_leaderboard", 4}, {"xboxlive_set_savedata_user", 1}, {"xboxlive_get_savedata_user", 0},
    {"xboxlive_get_file_error", 0}, {"uwp_was_terminated", 0}, {"uwp_is_suspending", 0},
    {"uwp_is_constrained", 0}, {"uwp_suspend", 0}, {"uwp_show_help", 1}, {"uwp_check_privilege", 3},
    {"xboxlive_fire_event", -1}, {"xboxlive_get_stats_for_user", -1}, {"xboxlive_stats_setup", 2},
    {"xboxlive_set_rich_presence", 3}, {"xboxlive_matchmaking_create", 4}, {"xboxlive_matchmaking_find", 3},
    {"xboxlive_matchmaking_start", 1}, {"xboxlive_matchmaking_stop", 1},
    {"xboxlive_matchmaking_session_get_users", 1}, {"xboxlive_matchmaking_session_leave", 1},
    {"xboxlive_matchmaking_send_invites", 3}, {"xboxlive_matchmaking_set_joinable_session", 2},
    {"xboxlive_matchmaking_join_invite", 4}, {"xboxlive_chat_add_user_to_channel", 2},
    {"xboxlive_chat_remove_user_from_channel", 2}, {"xboxlive_chat_set_muted", 2},
    {"xboxlive_set_service_configuration_id", 1}, {"psn_get_leaderboard_score_range", 4},
    {"psn_default_user_name", 0}, {"psn_name_for_pad", 1}, {"psn_unlock_trophy", 2}, {"psn_init_np_libs", 3},
    {"psn_exit_np_libs", 0}, {"psn_get_leaderboard_score", 2}, {"psn_post_leaderboard_score", 3},
    {"psn_post_leaderboard_score_comment", 4}, {"psn_check_np_availability", 2}, {"psn_tick_error_dialog", 0},
    {"psn_get_friends_scores", 4}, {"psn_name_for_user", 1}, {"psn_default_user", 0}, {"psn_user_for_pad", 1},
    {"matchmaking_reset_create_params", 0}, {"matchmaking_add_create_param", 2},
    {"matchmaking_session_create", 2}, {"matchmaking_session_get_users", 1},
    {"matchmaking_session_get_owner", 1}, {"matchmaking_session_set_closed", 1},
    {"matchmaking_session_set_open", 1}, {"matchmaking_reset_find_params", 0},
    {"matchmaking_add_find_param", 3}, {"matchmaking_session_find", 0}, {"matchmaking_session_join", 1},
    {"matchmaking_session_leave", 1}, {"matchmaking_session_update", 1}, {"matchmaking_start", 2},
    {"matchmaking_stop", 0}, {"matchmaking_send_invites", 3}, {"matchmaking_tick_invites", 0},
    {"matchmaking_join_invite", 1}, {"psn_set_content_restriction", 1}, {"psn_load_modules", 0},
    {"psn_get_avatar_url", 1}, {"psn_get_tus_data", 2}, {"psn_set_tus_data", 4}, {"psn_get_tus_variable", 2},
    {"psn_set_tus_variable", 3}, {"psn_delete_tus_data", 2}, {"psn_content_restriction_add", 2},
    {"psn_net_check", 1}, {"psn_setup_trophies", 0}, {"psn_tick", 0}, {"psn_init_trophy", 1},
    {"psn_np_status", 1}, {"psn_show_error_dialog", 1}, {"psn_check_free_space", 2}, {"video_open", 1},
    {"video_close", 0}, {"video_draw", 0}, {"video_set_volume", 1},
};

// ---- Platform variables -----------------------------------------------------------

bool GV_OsType(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, OS_GetPlatformType());
    return true;
}

bool GV_OsDevice(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, OS_GetDevice());
    return true;
}

bool GV_OsVersion(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, OS_GetVersion());
    return true;
}

bool GV_OsBrowser(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, -1);
    return true;
}

bool GV_BrowserWidth(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, Display_GetBackBufferWidth());
    return true;
}

bool GV_BrowserHeight(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, Display_GetBackBufferHeight());
    return true;
}

}  // namespace

int32_t Input_GetRawMouseX(int32_t device)
{
    int32_t x = 0, y = 0;
    return IO_GetWindowMouse(device, &x, &y) ? x : 0;
}

int32_t Input_GetRawMouseY(int32_t device)
{
    int32_t x = 0, y = 0;
    return IO_GetWindowMouse(device, &x, &y) ? y : 0;
}

void Vantoo_Functions_Register()
{
    AchievementCache_Clear();
    AchievementCache_Load();
    Achievements_SetAvailable(false);
    for (const Row& r : kRows) Code_Function_Register(r.name, r.entry, r.argc, r.flag);
    for (const Unsupported& u : kUnsupported) Code_Function_Register(u.name, F_Unsupported, u.argc, 1);
    // The script object layer's compiler hooks would be registered here; the
    // game runs with that layer switched off.
}

void Vantoo_Functions_RegisterConstants(bool newTextFormat)
{
    Code_Constant_AppendReal("os_unknown", -1);
    Code_Constant_AppendReal("os_win32", 0);
    Code_Constant_AppendReal("os_windows", 0);
    Code_Constant_AppendReal("os_macosx", 1);
    if (!newTextFormat) Code_Constant_AppendReal("os_psp", 2);
    const char* const platforms[] = {"os_ios",        "os_android", "os_symbian", "os_linux",   "os_winphone",
                                     "os_tizen",      "os_win8native", "os_wiiu", "os_3ds",     "os_psvita",
                                     "os_bb10",       "os_ps4",     "os_xboxone", "os_ps3",     "os_xbox360",
                                     "os_uwp",        "os_amazon"};
    double value = 3;
    for (const char* name : platforms) Code_Constant_AppendReal(name, value++);
    const char* const llvm[] = {"os_llvm_win32",   "os_llvm_macosx",  "os_llvm_psp",     "os_llvm_ios",
                                "os_llvm_android", "os_llvm_symbian", "os_llvm_linux",   "os_llvm_winphone"};
    value = 65536;
    for (const char* name : llvm) Code_Constant_AppendReal(name, value++);

    struct Named {
        const char* name;
        double value;
    };
    static const Named rest[] = {
        {"device_ios_unknown", -1}, {"device_ios_iphone", 0}, {"device_ios_iphone_retina", 1},
        {"device_ios_ipad", 2}, {"device_ios_ipad_retina", 3}, {"device_ios_iphone5", 4},
        {"device_emulator", 256}, {"device_tablet", 2},
        {"browser_not_a_browser", -1}, {"browser_unknown", 0}, {"browser_ie", 1}, {"browser_firefox", 2},
        {"browser_chrome", 3}, {"browser_safari", 4}, {"browser_safari_mobile", 5}, {"browser_opera", 6},
        {"browser_android_default", 7}, {"browser_windows_store", 8}, {"browser_tizen", 9},
        {"browser_ie_mobile", 10},
        {"of_challenge_win", 0}, {"of_challenge_lose", 1}, {"of_challenge_tie", 2},
        {"leaderboard_type_number", 0}, {"leaderboard_type_time_mins_secs", 1},
        {"achievement_our_info", 1002}, {"achievement_friends_info", 1003}, {"achievement_leaderboard_info", 1004},
        {"achievement_achievement_info", 1005}, {"achievement_pic_loaded", 1006},
        {"achievement_challenge_completed", 1007}, {"achievement_challenge_completed_by_remote", 1008},
        {"achievement_challenge_received", 1009}, {"achievement_challenge_list_received", 1010},
        {"achievement_challenge_launched", 1011},
        {"achievement_filter_all_players", 0}, {"achievement_filter_friends_only", 1},
        {"achievement_filter_favorites_only", 2}, {"achievement_filter_friends_alt", 3},
        {"achievement_type_achievement_challenge", 0}, {"achievement_type_achievement_score", 1},
        {"asset_unknown", -1}, {"asset_object", 0}, {"asset_sprite", 1}, {"asset_sound", 2}, {"asset_room", 3},
        {"asset_background", 4}, {"asset_path", 5}, {"asset_script", 6}, {"asset_font", 7}, {"asset_timeline", 8},
        {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3}, {"ds_type_queue", 4}, {"ds_type_grid", 5},
        {"ds_type_priority", 6},
        {"fb_login_default", 0}, {"fb_login_fallback_to_webview", 1}, {"fb_login_no_fallback_to_webview", 2},
        {"fb_login_forcing_webview", 3}, {"fb_login_use_system_account", 4}, {"fb_login_forcing_safari", 5},
    };
    for (const Named& n : rest) Code_Constant_AppendReal(n.name, n.value);
}

void Vantoo_Functions_RegisterVariables()
{
    BuiltinVariable_Register("os_type", GV_OsType, nullptr);
    BuiltinVariable_Register("os_device", GV_OsDevice, nullptr);
    BuiltinVariable_Register("os_version", GV_OsVersion, nullptr);
    BuiltinVariable_Register("os_browser", GV_OsBrowser, nullptr);
    BuiltinVariable_Register("browser_width", GV_BrowserWidth, nullptr);
    BuiltinVariable_Register("browser_height", GV_BrowserHeight, nullptr);
}
