// View following, the GUI transform and cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/builtins/math_builtins.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window_settings.h"
#include "engine/graphics/views.h"
#include "engine/runner/command_line.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/buffer.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"

namespace {

// A world with one followed instance.
class TargetWorld : public FrameWorld {
public:
    bool exists = true;
    double x = 0, y = 0;
    bool FollowTarget(int32_t, double* ox, double* oy) override
    {
        *ox = x, *oy = y;
        return exists;
    }
};

class Following : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        room = new CRoomData();
        room->width = 800;
        room->height = 600;
        room->viewsEnabled = 1;
        ActiveRoom = room;
        Frame_SetWorld(&world);
        view = room->views[0];
        view->visible = 1;
        view->viewW = 400, view->viewH = 300;
        view->portW = 400, view->portH = 300;
        view->follow = 5;
        view->speedH = view->speedV = -1;
    }
    void TearDown() override
    {
        NullGraphicsTest::TearDown();
        ActiveRoom = nullptr;
        delete room;
    }
    CRoomData* room = nullptr;
    RoomView* view = nullptr;
    TargetWorld world;
};

TEST_F(Following, BorderSpeedAndRoomEdges)
{
    struct Case {
        int32_t border, speed, viewWidth;
        float startX, targetX, expectedX;
    } cases[] = {
        {300, -1, 400, 0, 500, 300},    // a border of half the view or more centres
        {32, -1, 400, 0, 500, 132},     // the target comes within the border: the view moves at once
        {32, 0, 400, 0, 500, 0},        // speed 0: never moves
        {32, 10, 400, 0, 500, 10},      // at most the speed per update
        {32, -1, 400, 0, 100, 0},       // inside: stays
        {300, -1, 400, 0, 790, 400},    // the room's right edge
        {0, -1, 1024, 0, 0, -224},      // wider than the room: ends at a negative x
    };
    for (const Case& c : cases) {
        view->borderH = c.border;
        view->speedH = c.speed;
        view->viewW = static_cast<float>(c.viewWidth);
        view->viewX = c.startX;
        world.x = c.targetX;
        world.y = 0;
        Views_Update();
        EXPECT_EQ(view->viewX, c.expectedX) << "border " << c.border << " speed " << c.speed;
    }
}

TEST_F(Following, MissingTargetLeavesTheViewStill)
{
    world.exists = false;
    view->viewX = 17;
    Views_Update();
    EXPECT_EQ(view->viewX, 17);
}

TEST_F(Following, InCameraModeOnlyALiveCameraTakesOverFromFollowing)
{
    const bool savedLayers = LayersMode;
    LayersMode = true;
    ViewCamera* live = CameraRegistry_Create();
    ViewCamera* gone = CameraRegistry_Create();
    const int32_t goneId = gone->id;
    CameraRegistry_Destroy(goneId);
    const struct {
        const char* what;
        int32_t camera;
        float expectedX;
    } cases[] = {
        {"no camera", -1, 300},       // follows: centred on the instance
        {"destroyed camera", goneId, 300},
        {"live camera", live->id, 0},  // the camera moves itself, the view stays
    };
    for (const auto& c : cases) {
        view->cameraId = c.camera;
        view->borderH = 300;
        view->viewX = 0;
        world.x = 500;
        Views_Update();
        EXPECT_EQ(view->viewX, c.expectedX) << c.what;
    }
    view->cameraId = -1;
    CameraRegistry_Destroy(live->id);
    LayersMode = savedLayers;
}

TEST_F(Following, GuiTransformDefaultsAndMaximise)
{
    BackBufferWidth = 640;
    BackBufferHeight = 480;
    Matrix44 v, inverse;
    float sx, sy, ox, oy;
    Gui_ComputeMatrices(&v, &inverse, &sx, &sy, &ox, &oy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_EQ(ox, -320.0f);
    GuiMaximise = true;
    GuiScaleX = GuiScaleY = 1;
    Gui_ComputeMatrices(&v, &inverse, &sx, &sy, &ox, &oy);
    // The GUI origin lands on the window's top-left corner.
    EXPECT_EQ(0 * sx + ox + 320, 0.0f);
    EXPECT_EQ(0 * sy + oy + 240, 0.0f);
    GuiMaximise = false;
}

// A picture of another shape than the back buffer, aspect kept, bands beside
// it: without a GUI size the GUI, as large as the back buffer, lies over the
// whole back buffer (not from the band on, past the far edge); with one it
// fills the picture.
TEST_F(Following, TheGuiBesideBandsLiesInTheBackBuffer)
{
    const bool savedKeep = KeepAspectRatio, savedInUse = AppSurfaceInUse;
    const int32_t savedW = AppSurfaceWidth, savedH = AppSurfaceHeight;
    KeepAspectRatio = AppSurfaceInUse = true;
    AppSurfaceWidth = 1309, AppSurfaceHeight = 736;
    const struct {
        const char* what;
        int32_t backW, backH;
    } cases[] = {{"bands left and right", 1364, 743}, {"bands above and below", 1309, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackBufferWidth = c.backW, BackBufferHeight = c.backH;
        int32_t x1, y1, x2, y2;
        AppSurface_GetScreenRect(&x1, &y1, &x2, &y2);
        ASSERT_GT(x1 + y1, 10) << "the picture has bands beside it";
        Matrix44 v, inverse;
        float sx, sy, ox, oy;
        const auto at = [&](float x, float y, float* px, float* py) {
            Gui_ComputeMatrices(&v, &inverse, &sx, &sy, &ox, &oy);
            *px = x * sx + ox + c.backW * 0.5f;
            *py = y * sy + oy + c.backH * 0.5f;
        };
        float left, top, right, bottom;
        at(0, 0, &left, &top);
        at(float(c.backW), float(c.backH), &right, &bottom);
        EXPECT_NEAR(left, 0, 0.5);
        EXPECT_NEAR(top, 0, 0.5);
        EXPECT_NEAR(right, c.backW, 0.5);
        EXPECT_NEAR(bottom, c.backH, 0.5);
        GuiWidth = 1309, GuiHeight = 736;
        at(0, 0, &left, &top);
        at(1309, 736, &right, &bottom);
        EXPECT_NEAR(left, x1, 1);
        EXPECT_NEAR(top, y1, 1);
        EXPECT_NEAR(right, x2, 1);
        EXPECT_NEAR(bottom, y2, 1);
        GuiWidth = GuiHeight = -1;
    }
    KeepAspectRatio = savedKeep, AppSurfaceInUse = savedInUse;
    AppSurfaceWidth = savedW, AppSurfaceHeight = savedH;
}

class Cameras : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        ErrorDialogsDisabled = true;
        static bool registered = false;
        if (!registered) Camera_RegisterBuiltins();
        registered = true;
    }
};

TEST_F(Cameras, IdsOnlyGrowAndMissingCamerasAnswerMinusOne)
{
    EXPECT_EQ(Call("camera_create", {}).real, 0);
    EXPECT_EQ(Call("camera_create", {}).real, 1);
    EXPECT_EQ(Call("camera_create", {}).real, 2);
    Call("camera_destroy", {Value_Real(1)});
    EXPECT_EQ(Call("camera_create", {}).real, 3);
    EXPECT_EQ(Call("camera_get_view_x", {Value_Real(1)}).real, -1);
    EXPECT_EQ(CameraRegistry_IndexOf(3), 2);
}

TEST_F(Cameras, FollowingByCreationKind)
{
    TargetWorld world;
    world.x = 500;
    Frame_SetWorld(&world);
    CRoomData room;
    room.width = room.height = 1000;
    ActiveRoom = &room;
    auto* plain = CameraRegistry_Find(static_cast<int32_t>(Call("camera_create", {}).real));
    plain->viewWidth = plain->viewHeight = 100;
    plain->target = 100001;
    ViewCamera_Update(plain);
    EXPECT_EQ(plain->viewX, 0);  // speeds 0: never moves
    auto* view = CameraRegistry_Find(static_cast<int32_t>(
        Call("camera_create_view", {Value_Real(0), Value_Real(0), Value_Real(100), Value_Real(100)}).real));
    view->target = 100001;
    ViewCamera_Update(view);
    EXPECT_EQ(view->viewX, 400.0f);  // speeds -1: no limit
    ActiveRoom = nullptr;
}

TEST_F(Cameras, ViewChangesRebuildAndApply)
{
    ViewCamera* camera = CameraRegistry_Create();
    camera->viewWidth = 200, camera->viewHeight = 100;
    Call("camera_set_view_pos", {Value_Real(camera->id), Value_Real(50), Value_Real(60)});
    EXPECT_TRUE(camera->viewChanged);
    ViewCamera_Update(camera);
    EXPECT_FLOAT_EQ(camera->inverseView.m[3][0], 150);  // rebuilt around the new centre
    ViewCamera_Apply(camera);
    EXPECT_NEAR(View2D.x, 50, 1e-3);
    EXPECT_NEAR(View2D.width, 200, 1e-3);
}

TEST_F(Cameras, ViewMatrixArrayMustHoldSixteen)
{
    ViewCamera* camera = CameraRegistry_Create();
    RValue array = Value_Undefined();
    for (int i = 0; i < 15; ++i) *Value_ArrayElementForWrite(&array, ArrayIndex_Make(0, i)) = Value_Real(i);
    Matrix44 before = camera->view;
    testing::internal::CaptureStdout();
    Call("camera_set_view_mat", {Value_Real(camera->id), array});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("camera_set_view_mat() - must be 16 entries in array"),
              std::string::npos);
    EXPECT_EQ(std::memcmp(&before, &camera->view, sizeof before), 0);
    Value_Free(&array);
    RValue matrix = Call("camera_get_view_mat", {Value_Real(camera->id)});
    ASSERT_EQ(Value_Kind(&matrix), VALUE_ARRAY);
    EXPECT_EQ(matrix.arr->rows[0].length, 16);
    Value_Free(&matrix);
}

TEST_F(Cameras, ViewBuiltinsGoThroughTheViewVariables)
{
    BuiltinVariables_Init();
    CRoomData room;
    ActiveRoom = &room;
    struct Case {
        const char* set;
        const char* get;
        double value, expected;
    } cases[] = {
        {"view_set_visible", "view_get_visible", 2, 1},    // a switch, not the number
        {"view_set_visible", "view_get_visible", -1, 0},
        {"view_set_xport", "view_get_xport", 2.5, 2},      // nearest, halves to even
        {"view_set_yport", "view_get_yport", 3.5, 4},
        {"view_set_camera", "view_get_camera", 7, 7},
    };
    for (const Case& c : cases) {
        Call(c.set, {Value_Real(3), Value_Real(c.value)});
        EXPECT_EQ(Call(c.get, {Value_Real(3)}).real, c.expected) << c.set << " " << c.value;
    }
    ActiveRoom = nullptr;
}

// What typeof names for the result of the built-in of that name, called by
// its table index as compiled code calls it.
std::string KindOfResult(const char* name, std::vector<RValue> args)
{
    static const bool typeofRegistered = [] {
        Math_RegisterBuiltins();
        return true;
    }();
    (void)typeofRegistered;
    int index = -1, typeofIndex = -1;
    EXPECT_TRUE(Code_Function_Lookup(name, &index)) << name;
    EXPECT_TRUE(Code_Function_Lookup("typeof", &typeofIndex));
    std::vector<RValue*> pointers;
    for (RValue& arg : args) pointers.push_back(&arg);
    RValue result = Value_Undefined(), kind = Value_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), index, pointers.data());
    RValue* typeofArgs[] = {&result};
    Builtin_CallByIndex(nullptr, nullptr, &kind, 1, typeofIndex, typeofArgs);
    const std::string text = Value_StringText(&kind) ? Value_StringText(&kind) : "<none>";
    Value_Clear(&result);
    Value_Clear(&kind);
    return text;
}

// Every camera and view built-in answers a number (-1 where it has nothing
// else to say, on a missing camera or a wrong count too) but the matrix
// getters, which give an array for a camera and -1 without one.
TEST_F(Cameras, EveryBuiltinGivesTheKindItsRowStates)
{
    BuiltinVariables_Init();
    CRoomData room;
    ActiveRoom = &room;
    ErrorCapture errors;
    const double id = CameraRegistry_Create()->id;
    const double missing = 999;
    RValue matrix = Value_Undefined();
    for (int i = 0; i < 16; ++i) *Value_ArrayElementForWrite(&matrix, ArrayIndex_Make(0, i)) = Value_Real(i % 5 == 0);
    const auto R = [](double d) { return Value_Real(d); };
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* kind;
    } cases[] = {
        {"camera_create", {}, "number"},
        {"camera_create", {R(1)}, "number"},
        {"camera_create_view", {R(0), R(0), R(64), R(48)}, "number"},
        {"camera_create_view", {R(0), R(0), R(64)}, "number"},
        {"camera_apply", {R(id)}, "number"},
        {"camera_get_active", {}, "number"},
        {"camera_get_default", {}, "number"},
        {"camera_set_default", {R(id)}, "number"},
        {"camera_set_view_mat", {R(id), matrix}, "number"},
        {"camera_set_proj_mat", {R(id), matrix}, "number"},
        {"camera_set_update_script", {R(id), R(-1)}, "number"},
        {"camera_set_begin_script", {R(id), R(-1)}, "number"},
        {"camera_set_end_script", {R(id), R(-1)}, "number"},
        {"camera_set_view_target", {R(id), R(-1)}, "number"},
        {"camera_set_view_pos", {R(id), R(1), R(2)}, "number"},
        {"camera_set_view_size", {R(id), R(64), R(48)}, "number"},
        {"camera_set_view_speed", {R(id), R(1), R(2)}, "number"},
        {"camera_set_view_border", {R(id), R(1), R(2)}, "number"},
        {"camera_set_view_angle", {R(id), R(30)}, "number"},
        {"camera_get_view_mat", {R(id)}, "array"},
        {"camera_get_proj_mat", {R(id)}, "array"},
        {"camera_get_view_mat", {R(missing)}, "number"},
        {"camera_get_proj_mat", {R(missing)}, "number"},
        {"camera_get_view_mat", {}, "number"},
        {"camera_get_update_script", {R(id)}, "number"},
        {"camera_get_begin_script", {R(id)}, "number"},
        {"camera_get_end_script", {R(id)}, "number"},
        {"camera_get_view_target", {R(id)}, "number"},
        {"camera_get_view_x", {R(id)}, "number"},
        {"camera_get_view_y", {R(id)}, "number"},
        {"camera_get_view_width", {R(id)}, "number"},
        {"camera_get_view_height", {R(id)}, "number"},
        {"camera_get_view_speed_x", {R(id)}, "number"},
        {"camera_get_view_speed_y", {R(id)}, "number"},
        {"camera_get_view_border_x", {R(id)}, "number"},
        {"camera_get_view_border_y", {R(id)}, "number"},
        {"camera_get_view_angle", {R(id)}, "number"},
        {"camera_get_view_x", {R(missing)}, "number"},
        {"view_get_visible", {R(1)}, "number"},
        {"view_get_xport", {R(1)}, "number"},
        {"view_get_yport", {R(1)}, "number"},
        {"view_get_wport", {R(1)}, "number"},
        {"view_get_hport", {R(1)}, "number"},
        {"view_get_surface_id", {R(1)}, "number"},
        {"view_get_camera", {R(1)}, "number"},
        {"view_set_visible", {R(1), R(1)}, "number"},
        {"view_set_xport", {R(1), R(2)}, "number"},
        {"view_set_yport", {R(1), R(2)}, "number"},
        {"view_set_wport", {R(1), R(2)}, "number"},
        {"view_set_hport", {R(1), R(2)}, "number"},
        {"view_set_surface_id", {R(1), R(-1)}, "number"},
        {"view_set_camera", {R(1), R(id)}, "number"},
        {"camera_destroy", {R(id)}, "number"},
        {"camera_destroy", {R(missing)}, "number"},
    };
    for (Case& c : cases) EXPECT_EQ(KindOfResult(c.name, c.args), c.kind) << c.name << " with " << c.args.size();
    Value_Free(&matrix);
    ActiveRoom = nullptr;
}

TEST_F(Cameras, ScriptsNeedTheScriptInstanceUnlessScriptObjectsRunThem)
{
    struct ScriptWorld : FrameWorld {
        int32_t runs = 0;
        void RunCameraScript(int32_t, int32_t) override { ++runs; }
    } world;
    Frame_SetWorld(&world);
    ViewCamera* camera = CameraRegistry_Create();
    camera->updateScript = 4;
    struct Case {
        bool scriptObjects, scriptInstance;
        int32_t runs;
    } cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 1}};
    for (const Case& c : cases) {
        world.runs = 0;
        ScriptObjectMode = c.scriptObjects;
        if (c.scriptInstance) CameraRegistry_CreateScriptInstance();
        else CameraRegistry_FreeScriptInstance();
        ViewCamera_Update(camera);
        EXPECT_EQ(world.runs, c.runs) << c.scriptObjects << c.scriptInstance;
    }
    ScriptObjectMode = false;
    CameraRegistry_FreeScriptInstance();
}

// A room copied in layers mode draws through clones of its views' cameras:
// a clone takes the rectangle, speeds, borders, angle, target, scripts and
// both matrices, read back through the built-ins, under a new id, and starts
// without the view-changed flag.
TEST_F(Cameras, ARoomCopyClonesWhatACameraCloneTakes)
{
    const bool savedLayers = LayersMode;
    LayersMode = true;
    const auto R = [](double d) { return Value_Real(d); };
    const double id = Call("camera_create_view", {R(10), R(20), R(320), R(240), R(15), R(100001), R(3), R(4), R(5), R(6)}).real;
    for (const char* setter : {"camera_set_update_script", "camera_set_begin_script", "camera_set_end_script"})
        Call(setter, {R(id), R(std::strlen(setter))});
    Call("camera_set_view_pos", {R(id), R(11), R(21)});  // sets the view-changed flag
    ViewCamera* source = CameraRegistry_Find(int32_t(id));
    ASSERT_NE(source, nullptr);
    Matrix44 projection = source->projection;
    projection.m[2][3] = 1;  // a perspective projection, so that the plain-2D flag differs from a new camera's
    ViewCamera_SetProjMat(source, &projection);

    CRoomData room, copy;
    room.views[0]->cameraId = int32_t(id);
    copy.AssignFrom(&room, false);
    const double cloneId = copy.views[0]->cameraId;
    ASSERT_NE(cloneId, id);
    ViewCamera* clone = CameraRegistry_Find(int32_t(cloneId));
    ASSERT_NE(clone, nullptr);
    for (const char* getter :
         {"camera_get_view_x", "camera_get_view_y", "camera_get_view_width", "camera_get_view_height",
          "camera_get_view_speed_x", "camera_get_view_speed_y", "camera_get_view_border_x",
          "camera_get_view_border_y", "camera_get_view_angle", "camera_get_view_target", "camera_get_update_script",
          "camera_get_begin_script", "camera_get_end_script"})
        EXPECT_EQ(Call(getter, {R(cloneId)}).real, Call(getter, {R(id)}).real) << getter;
    for (const char* getter : {"camera_get_view_mat", "camera_get_proj_mat"}) {
        RValue mine = Call(getter, {R(cloneId)}), theirs = Call(getter, {R(id)});
        ASSERT_EQ(Value_Kind(&mine), VALUE_ARRAY) << getter;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(mine.arr->rows[0].items[i].real, theirs.arr->rows[0].items[i].real) << getter << " " << i;
        Value_Free(&mine);
        Value_Free(&theirs);
    }
    EXPECT_EQ(ViewCamera_Is2D(clone), ViewCamera_Is2D(source));
    EXPECT_TRUE(source->viewChanged);
    EXPECT_FALSE(clone->viewChanged);
    LayersMode = savedLayers;
}

TEST_F(Cameras, SaveAndLoadKeepIdsMatricesAndTheNextId)
{
    ViewCamera* a = CameraRegistry_Create();
    ViewCamera* b = CameraRegistry_Create();
    b->viewWidth = 320, b->viewHeight = 240, b->viewChanged = true;
    ViewCamera_Build2D(b, 160, 120);
    int32_t bId = b->id;
    Buffer_Standard stream(64, BUFFER_GROW, 1);
    CameraRegistry_Save(&stream);
    const int32_t saved = stream.position;
    Matrix44 projection = b->projection;
    CameraRegistry_Destroy(a->id);
    stream.Seek(0, 0);
    CameraRegistry_Load(&stream);
    EXPECT_EQ(CameraRegistry_Count(), 2);
    ViewCamera* loaded = CameraRegistry_Find(bId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->viewChanged);
    EXPECT_EQ(std::memcmp(&loaded->projection, &projection, sizeof projection), 0);
    EXPECT_EQ(CameraRegistry_Create()->id, bId + 1);

    // A save cut inside the second camera's record loads the first camera
    // only: the one cut short is not kept (the saved-state check refuses such
    // a save before any load; read by itself, it keeps the cameras read whole).
    Buffer_Standard cut(saved - 10, BUFFER_FIXED, 1);
    std::memcpy(cut.data, stream.data, size_t(cut.size));
    CameraRegistry_Load(&cut);
    EXPECT_EQ(CameraRegistry_Count(), 1);
    EXPECT_EQ(CameraRegistry_Find(bId), nullptr);
}

}  // namespace
