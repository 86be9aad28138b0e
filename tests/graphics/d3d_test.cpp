// The 3D built-ins on the recording device: transforms, projections, the
// matrix built-ins, primitives and shapes, recorded geometry, models and
// their .d3d text, and the script light table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/matrix_builtins.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/recorded_geometry.h"
#include "engine/graphics/transforms.h"
#include "engine/runtime/builtin_call.h"
#include "engine/services/buffer_table.h"
#include "engine/services/runner_paths.h"
#include "engine/world/archive.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_writer.h"

namespace {

class D3D : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        static bool registered = false;
        if (!registered) {
            LayersMode = false;
            D3D_RegisterBuiltins();
            LayersMode = true;  // the gpu_*, draw_light_* and matrix_stack_* names as well
            D3D_RegisterBuiltins();
            LayersMode = false;
            registered = true;
        }
        Draw_SetColour(0xFFFFFF);
        Draw_SetAlpha(1.0f);
        Transform_SetIdentity();
    }
    void TearDown() override
    {
        Model_FreeAll();
        HalfPixelOffset = true;  // the device default, which some cases turn off
        NullGraphicsTest::TearDown();
    }

    // The draws of the log, each as its primitive type and vertices.
    struct Draw {
        uint32_t type;
        std::vector<VertexPNCT> vertices;
    };
    std::vector<Draw> Drawn()
    {
        Batch_Submit();
        std::vector<Draw> out;
        for (const NullCall& c : device->calls) {
            if (c.kind != NULLCALL_DRAW) continue;
            Draw d{c.a, {}};
            d.vertices.resize(c.data.size() / sizeof(VertexPNCT));
            if (!d.vertices.empty()) std::memcpy(d.vertices.data(), c.data.data(), c.data.size());
            out.push_back(std::move(d));
        }
        device->ClearLog();
        return out;
    }

    static RValue Real(double d) { return Value_Real(d); }
    static std::vector<double> Reals(RValue v)
    {
        std::vector<double> out;
        if (Value_Kind(&v) == VALUE_ARRAY && v.arr && v.arr->rowCount > 0)
            for (int32_t i = 0; i < v.arr->rows[0].length; ++i) out.push_back(v.arr->rows[0].items[i].real);
        Value_Clear(&v);
        return out;
    }
};

// ---- Transforms, projections and matrices -------------------------------------------------

TEST_F(D3D, TransformSequencesComposeInCallOrder)
{
    struct Step {
        const char* name;
        std::vector<double> args;
    };
    struct Case {
        std::vector<Step> steps;
        double px, py, pz;
        double x, y, z;
    };
    const Case cases[] = {
        {{{"d3d_transform_set_translation", {10, 20, 30}}}, 1, 0, 0, 11, 20, 30},
        {{{"d3d_transform_set_scaling", {2, 3, 4}}, {"d3d_transform_add_translation", {1, 1, 1}}}, 1, 1, 1, 3, 4, 5},
        {{{"d3d_transform_set_translation", {1, 1, 1}}, {"d3d_transform_add_scaling", {2, 3, 4}}}, 1, 1, 1, 4, 6, 8},
        // The single-axis rotations turn x towards -y about z.
        {{{"d3d_transform_set_rotation_z", {90}}}, 1, 0, 0, 0, -1, 0},
        {{{"d3d_transform_set_rotation_z", {90}}, {"d3d_transform_add_translation", {5, 0, 0}}}, 1, 0, 0, 5, -1, 0},
        {{{"d3d_transform_set_translation", {5, 0, 0}}, {"d3d_transform_add_rotation_z", {90}}}, 1, 0, 0, 0, -6, 0},
        {{{"d3d_transform_set_rotation_x", {90}}}, 0, 1, 0, 0, 0, -1},
        {{{"d3d_transform_set_rotation_y", {90}}}, 0, 0, 1, -1, 0, 0},
        // About an axis (of any length) the same way as about that single axis.
        {{{"d3d_transform_set_rotation_axis", {0, 0, 5, 90}}}, 1, 0, 0, 0, -1, 0},
        {{{"d3d_transform_set_identity", {}}, {"d3d_transform_add_rotation_axis", {0, 0, 1, 90}}}, 1, 0, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        Transform_SetIdentity();
        for (const Step& s : c.steps) {
            std::vector<RValue> args;
            for (double a : s.args) args.push_back(Real(a));
            Call(s.name, args);
        }
        std::vector<double> p = Reals(Call("d3d_transform_vertex", {Real(c.px), Real(c.py), Real(c.pz)}));
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[0], c.x, 1e-4) << c.steps[0].name;
        EXPECT_NEAR(p[1], c.y, 1e-4) << c.steps[0].name;
        EXPECT_NEAR(p[2], c.z, 1e-4) << c.steps[0].name;
    }
}

TEST_F(D3D, TransformStackHoldsFiftyOneAndRefusesPastItsEnds)
{
    EXPECT_EQ(Call("d3d_transform_stack_empty").real, 1);
    EXPECT_EQ(Call("d3d_transform_stack_pop").real, 0);
    EXPECT_EQ(Call("d3d_transform_stack_top").real, 0);
    EXPECT_EQ(Call("d3d_transform_stack_discard").real, 0);
    Call("d3d_transform_set_translation", {Real(7), Real(0), Real(0)});
    for (int i = 0; i < 51; ++i) ASSERT_EQ(Call("d3d_transform_stack_push").real, 1) << i;
    EXPECT_EQ(Call("d3d_transform_stack_push").real, 0);
    Call("d3d_transform_set_identity");
    EXPECT_EQ(Call("d3d_transform_stack_pop").real, 1);
    EXPECT_NEAR(Reals(Call("d3d_transform_vertex", {Real(0), Real(0), Real(0)}))[0], 7, 1e-6);
    Call("d3d_transform_stack_clear");
    EXPECT_EQ(Call("d3d_transform_stack_empty").real, 1);
}

TEST_F(D3D, ProjectionsMapKnownPoints)
{
    // Perspective look-at: the eye 10 before the origin looking along +z with
    // a 90 degree field: the point on the far edge of the view at depth 10
    // lands on the right edge, and depths near and far land on 0 and 1.
    Call("d3d_set_projection_ext",
         {Real(0), Real(0), Real(-10), Real(0), Real(0), Real(0), Real(0), Real(1), Real(0), Real(90), Real(1),
          Real(1), Real(101)});
    auto project = [](float x, float y, float z, float* out) {
        Matrix44 view, projection, vp;
        Matrix_Get(MATRIX_VIEW, &view);
        Matrix_Get(MATRIX_PROJECTION, &projection);
        Matrix_Multiply(&vp, &view, &projection);
        float v[4];
        for (int c = 0; c < 4; ++c) v[c] = x * vp.m[0][c] + y * vp.m[1][c] + z * vp.m[2][c] + vp.m[3][c];
        for (int c = 0; c < 3; ++c) out[c] = v[c] / v[3];
    };
    HalfPixelOffset = false;
    Call("d3d_set_projection_ext",
         {Real(0), Real(0), Real(-10), Real(0), Real(0), Real(0), Real(0), Real(1), Real(0), Real(90), Real(1),
          Real(1), Real(101)});
    float p[3];
    project(10, 0, 0, p);
    EXPECT_NEAR(p[0], 1, 1e-5);
    project(0, -10, 0, p);
    EXPECT_NEAR(p[1], -1, 1e-5);
    project(0, 0, -9, p);
    EXPECT_NEAR(p[2], 0, 1e-5);
    project(0, 0, 91, p);
    EXPECT_NEAR(p[2], 1, 1e-5);

    // Orthographic 2D view of 640 x 480 at (0, 0): the corners of the room
    // land on the corners of the screen, y downwards.
    Call("d3d_set_projection_ortho", {Real(0), Real(0), Real(640), Real(480), Real(0)});
    project(0, 0, 0, p);
    EXPECT_NEAR(p[0], -1, 1e-5);
    EXPECT_NEAR(p[1], 1, 1e-5);
    project(640, 480, 0, p);
    EXPECT_NEAR(p[0], 1, 1e-5);
    EXPECT_NEAR(p[1], -1, 1e-5);
}

// d3d_start switches 3D mode, the perspective flag and hidden-surface removal
// on together and answers 1, also when 3D mode is on already; d3d_set_hidden
// turns only the z-test off; d3d_end turns all three off. The fog colour is
// the real rounded to the nearest integer, halves to even; the flush
// built-ins answer 0 with nothing batched.
TEST_F(D3D, ModeSwitchesFogColourAndFlushResults)
{
    D3D_SetMode3D(false);
    struct Step {
        const char* builtin;
        std::vector<double> args;
        double result;  // NAN: left undefined
        bool mode3D, perspective, hidden;
        uint32_t zTest;
    };
    const Step steps[] = {
        {"d3d_start", {}, 1, true, true, true, 1},
        {"d3d_start", {}, 1, true, true, true, 1},
        {"d3d_set_hidden", {0}, NAN, true, true, false, 0},
        {"d3d_set_hidden", {1}, NAN, true, true, true, 1},
        {"d3d_end", {}, 1, false, false, false, 0},
        {"d3d_end", {}, 1, false, false, false, 0},
    };
    for (const Step& step : steps) {
        std::vector<RValue> args;
        for (double a : step.args) args.push_back(Real(a));
        RValue r = Call(step.builtin, args);
        if (std::isnan(step.result)) EXPECT_EQ(Value_Kind(&r), VALUE_UNDEFINED) << step.builtin;
        else EXPECT_EQ(r.real, step.result) << step.builtin;
        EXPECT_EQ(Mode3D, step.mode3D) << step.builtin;
        EXPECT_EQ(PerspectiveFlag, step.perspective) << step.builtin;
        EXPECT_EQ(HiddenSurface, step.hidden) << step.builtin;
        EXPECT_EQ(GpuState_GetRender(RS_ZTESTENABLE), step.zTest) << step.builtin;
        Value_Clear(&r);
    }

    const struct {
        double colour;
        uint32_t argb;
    } fogs[] = {{255.6, 0xFF000100u}, {254.5, 0xFFFE0000u}, {255.5, 0xFF000100u}, {0x00FF00, 0xFF00FF00u}};
    for (const auto& f : fogs) {
        Call("d3d_set_fog", {Real(1), Real(f.colour), Real(10), Real(100)});
        EXPECT_EQ(FogColour, f.argb) << f.colour;
    }
    Call("d3d_set_fog", {Real(0), Real(0), Real(0), Real(0)});

    for (const char* flush : {"draw_flush", "draw_texture_flush"}) {
        RValue r = Call(flush);
        EXPECT_EQ(Value_Kind(&r), VALUE_REAL) << flush;
        EXPECT_EQ(r.real, 0) << flush;
    }
}

TEST_F(D3D, MatrixBuiltinsBuildMultiplyAndTransform)
{
    RValue a = Call("matrix_build", {Real(10), Real(20), Real(30), Real(0), Real(0), Real(90), Real(2), Real(2),
                                     Real(2)});
    // Scaled by 2, turned about z as the single-axis rotation turns, then moved.
    std::vector<double> p = Reals(Call("matrix_transform_vertex", {a, Real(1), Real(0), Real(0)}));
    EXPECT_NEAR(p[0], 10, 1e-5);
    EXPECT_NEAR(p[1], 18, 1e-5);
    EXPECT_NEAR(p[2], 30, 1e-5);
    RValue identity = Call("matrix_build_identity");
    EXPECT_EQ(Reals(Call("matrix_multiply", {a, identity})), Reals(Call("matrix_multiply", {identity, a})));
    std::vector<double> t(16, 0.0);
    t[0] = t[5] = t[10] = t[15] = 1, t[12] = 10, t[13] = 20, t[14] = 30;
    RValue translation = Value_Undefined();
    Matrix_MakeRealArray(&translation, 16, t.data());
    p = Reals(Call("matrix_transform_vertex", {translation, Real(1), Real(2), Real(3)}));
    EXPECT_EQ(p, (std::vector<double>{11, 22, 33}));
    Call("matrix_set", {Real(MATRIX_WORLD), translation});
    EXPECT_EQ(Reals(Call("matrix_get", {Real(MATRIX_WORLD)})), t);

    ErrorCapture errors;
    Call("matrix_get", {Real(3)});
    EXPECT_EQ(errors.Last(), "Illegal matrix type");
    EXPECT_TRUE(errors.LastFatal());
    Call("matrix_get", {Real(-1)});
    EXPECT_EQ(errors.Count(), 2u);
    Call("matrix_multiply", {a, Real(1)});
    EXPECT_EQ(errors.Last(), "Illegal argument type");
    Call("matrix_build_projection_perspective", {Real(0), Real(1), Real(1), Real(2)});
    EXPECT_EQ(errors.Last(), "matrix_build_projection_perspective() - can't have width or height of zero");

    // A matrix row holds 16 values; the vertex transform reads the first 16 of
    // a longer row (a shorter one is refused as the multiply refuses it).
    struct Row {
        const char* name;
        int32_t length;
        const char* refusal;  // "" when the row is taken
    };
    const Row rows[] = {
        {"matrix_transform_vertex", 17, ""},
        {"matrix_transform_vertex", 40, ""},
        {"matrix_transform_vertex", 15, "Illegal matrix"},
        {"matrix_multiply", 17, "Illegal matrix"},
        {"matrix_set", 17, "Illegal matrix"},
        {"matrix_stack_set", 17, "matrix_stack_set() - Illegal matrix"},
        {"matrix_stack_push", 17, "matrix_stack_multiply() - matrix not valid"},
    };
    for (const Row& r : rows) {
        std::vector<double> values(size_t(r.length), 7.0);
        for (size_t i = 0; i < 16 && i < values.size(); ++i) values[i] = t[i];
        RValue row = Value_Undefined();
        Matrix_MakeRealArray(&row, r.length, values.data());
        const std::string name = r.name;
        const size_t before = errors.Count();
        RValue result = name == "matrix_transform_vertex" ? Call(r.name, {row, Real(1), Real(2), Real(3)})
                        : name == "matrix_multiply"       ? Call(r.name, {row, row})
                        : name == "matrix_set"            ? Call(r.name, {Real(MATRIX_WORLD), row})
                                                          : Call(r.name, {row});
        if (*r.refusal) {
            ASSERT_EQ(errors.Count(), before + 1) << r.name << " " << r.length;
            EXPECT_EQ(errors.Last(), r.refusal);
            EXPECT_TRUE(errors.LastFatal());
        } else {
            EXPECT_EQ(errors.Count(), before) << r.name << " " << r.length << ": " << errors.Last();
            EXPECT_EQ(Reals(result), (std::vector<double>{11, 22, 33})) << r.name << " " << r.length;
            result = Value_Undefined();
        }
        Value_Clear(&result);
        Value_Clear(&row);
    }
    MatrixStack_Reset();
    Value_Clear(&a);
    Value_Clear(&identity);
    Value_Clear(&translation);
}

TEST_F(D3D, FrustumOfIdentityMatricesIsTheUnitBox)
{
    Matrix44 identity;
    Matrix_Identity(&identity);
    HalfPixelOffset = false;
    Matrix_Set(MATRIX_VIEW, &identity);
    Matrix_Set(MATRIX_PROJECTION, &identity);
    EXPECT_EQ(Call("frustum_build").real, 0);
    EXPECT_EQ(Call("frustum_test_sphere", {Real(0), Real(0), Real(0.5), Real(0)}).real, 1);
    EXPECT_EQ(Call("frustum_test_sphere", {Real(2), Real(0), Real(0.5), Real(0.5)}).real, 0);
    EXPECT_EQ(Call("frustum_test_sphere", {Real(2), Real(0), Real(0.5), Real(1.5)}).real, 1);
    // With a projection whose planes are not of unit length the radius still
    // counts in world units: the sphere 10 beyond the right plane needs radius 10.
    Matrix44 scaled;
    Matrix_BuildScaling(&scaled, 0.5f, 0.5f, 0.5f);
    Matrix_Set(MATRIX_PROJECTION, &scaled);
    Frustum_Build();
    EXPECT_FALSE(Frustum_TestSphere(12, 0, 0.5f, 9.9f));
    EXPECT_TRUE(Frustum_TestSphere(12, 0, 0.5f, 10.1f));
    // A plane of no length (column 0 of the product alike column 3 in its
    // first three rows) is scaled by 1 / 0: not a number, it culls nothing,
    // whatever its d; the other planes cull as before.
    Matrix44 flat = identity;
    flat.m[0][0] = 0, flat.m[3][0] = 2;  // the right plane: (0, 0, 0, -1)
    const Matrix44 none{};
    // The near plane is column 2 alone: an infinite element of column 3 (a
    // value beyond the float range, as matrix_set stores it) leaves it whole.
    Matrix44 endless = identity;
    endless.m[3][3] = INFINITY;
    struct Row {
        const Matrix44* projection;
        float x, y, z, radius;
        double inside;
    };
    const Row rows[] = {
        {&flat, 0, 0, 0.5f, 0, 1},
        {&flat, 0, 2, 0.5f, 0.5f, 0},  // beyond the top plane
        {&flat, 0, 2, 0.5f, 1.5f, 1},
        {&none, 0, 0, 0, -1, 1},
        {&endless, 0, 0, -1, 0.5f, 0},  // behind the near plane
        {&endless, 0, 0, 0.5f, 0, 1},
    };
    for (const Row& r : rows) {
        Matrix_Set(MATRIX_PROJECTION, r.projection);
        Call("frustum_build");
        EXPECT_EQ(Call("frustum_test_sphere", {Real(r.x), Real(r.y), Real(r.z), Real(r.radius)}).real, r.inside)
            << r.x << " " << r.y << " " << r.z << " " << r.radius;
    }
    Matrix_Set(MATRIX_PROJECTION, &identity);
}

TEST_F(D3D, ScriptMatrixStackLimitsAndErrors)
{
    ErrorCapture errors;
    Call("matrix_stack_clear");
    EXPECT_EQ(Call("matrix_stack_is_empty").real, 1);
    for (int i = 0; i < 50; ++i) Call("matrix_stack_push");
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(Call("matrix_stack_is_empty").real, 0);
    Call("matrix_stack_push");
    EXPECT_EQ(errors.Last(), "matrix_stack_push() - stack is full");
    Call("matrix_stack_clear");
    Call("matrix_stack_push", {Real(3)});
    EXPECT_EQ(errors.Last(), "matrix_stack_push() - argument must be matrix");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(ScriptMatrixStack.depth, 0);
    for (int i = 0; i < 3; ++i) Call("matrix_stack_pop");
    EXPECT_EQ(ScriptMatrixStack.depth, 0);
    std::vector<double> identity = Reals(Call("matrix_build_identity"));
    EXPECT_EQ(Reals(Call("matrix_stack_top")), identity);
}

// ---- Primitives and shapes ---------------------------------------------------------------

TEST_F(D3D, VertexColoursMarkDefaultAndExplicitColours)
{
    Call("d3d_primitive_begin", {Real(1)});
    Call("d3d_vertex_colour", {Real(0), Real(0), Real(0), Real(255), Real(1)});
    Call("d3d_vertex", {Real(0), Real(0), Real(0)});
    Call("d3d_vertex_colour", {Real(0), Real(0), Real(0), Real(254), Real(1)});
    Call("d3d_primitive_end");
    std::vector<Draw> d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 3u);
    EXPECT_EQ(d[0].vertices[0].colour, 0xFFFF0000u);
    EXPECT_EQ(d[0].vertices[1].colour, 0xFFFFFFFEu);
    EXPECT_EQ(d[0].vertices[2].colour, 0xFFFF0000u);
}

TEST_F(D3D, LongFansAndListsAreCutWhereTheyJoin)
{
    GeometryRecorder = RecordedGeometry_New();
    Prim_Begin(DEVPRIM_TRIANGLEFAN, -1);
    for (int i = 0; i < 1001; ++i) Prim_Vertex(float(i), 0, 0);
    // The 1001st vertex flushed the first thousand and restarted from the first and last.
    EXPECT_EQ(GeometryRecorder->triangles.count, 3 * 998);
    ASSERT_EQ(Prim.count, 3);
    EXPECT_EQ(Prim.vertices[0].x, 0);
    EXPECT_EQ(Prim.vertices[1].x, 999);
    EXPECT_EQ(Prim.vertices[2].x, 1000);
    Prim_Begin(DEVPRIM_TRIANGLELIST, -1);
    for (int i = 0; i < 999; ++i) Prim_Vertex(0, 0, 0);
    EXPECT_EQ(Prim.count, 999);
    Prim_Vertex(0, 0, 0);
    EXPECT_EQ(Prim.count, 1);
    RecordedGeometry_Delete(GeometryRecorder);
    GeometryRecorder = nullptr;
}

TEST_F(D3D, ShapesHaveTheirVertexCountsAndNormals)
{
    Call("d3d_draw_block", {Real(0), Real(0), Real(0), Real(10), Real(20), Real(30), Real(-1), Real(1), Real(1)});
    std::vector<Draw> d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, uint32_t(DEVPRIM_TRIANGLELIST));
    ASSERT_EQ(d[0].vertices.size(), 36u);
    for (const VertexPNCT& v : d[0].vertices) {
        // Each normal points out of the face the vertex lies on.
        const float n = std::fabs(v.nx) + std::fabs(v.ny) + std::fabs(v.nz);
        EXPECT_EQ(n, 1.0f);
        if (v.nx != 0) {
            EXPECT_EQ(v.x, v.nx > 0 ? 10 : 0);
        }
        if (v.ny != 0) {
            EXPECT_EQ(v.y, v.ny > 0 ? 20 : 0);
        }
        if (v.nz != 0) {
            EXPECT_EQ(v.z, v.nz > 0 ? 30 : 0);
        }
    }

    // A closed cylinder of 2 steps is drawn with 3: top fan, side strip, bottom fan.
    Call("d3d_draw_cylinder", {Real(-1), Real(-1), Real(0), Real(1), Real(1), Real(2), Real(-1), Real(1), Real(1),
                               Real(1), Real(2)});
    d = Drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].vertices.size(), 5u);
    EXPECT_EQ(d[1].vertices.size(), 8u);
    EXPECT_EQ(d[2].vertices.size(), 5u);
    EXPECT_EQ(d[0].vertices[0].nz, 1);
    EXPECT_EQ(d[2].vertices[0].nz, -1);
    Call("d3d_draw_cone", {Real(-1), Real(-1), Real(0), Real(1), Real(1), Real(2), Real(-1), Real(1), Real(1),
                           Real(0), Real(500)});
    d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices.size(), 2u * 129u);

    // A sphere: every normal is the unit direction from the centre.
    Call("d3d_draw_ellipsoid",
         {Real(-2), Real(-2), Real(-2), Real(2), Real(2), Real(2), Real(-1), Real(1), Real(1), Real(8)});
    d = Drawn();
    ASSERT_EQ(d.size(), 4u);  // (8 + 1) / 2 bands
    for (const Draw& band : d) {
        EXPECT_EQ(band.vertices.size(), 18u);
        for (const VertexPNCT& v : band.vertices) {
            EXPECT_NEAR(v.x / 2, v.nx, 1e-5);
            EXPECT_NEAR(v.y / 2, v.ny, 1e-5);
            EXPECT_NEAR(v.z / 2, v.nz, 1e-5);
        }
    }

    Call("d3d_draw_wall", {Real(0), Real(0), Real(0), Real(10), Real(0), Real(5), Real(-1), Real(1), Real(1)});
    Call("d3d_draw_floor", {Real(0), Real(0), Real(0), Real(10), Real(10), Real(0), Real(-1), Real(1), Real(1)});
    d = Drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].vertices.size(), 4u);
    EXPECT_EQ(d[0].vertices[0].ny, -1);
    EXPECT_EQ(d[1].vertices[0].nz, 1);
}

TEST_F(D3D, ZeroLengthWallDrawsNothingAndKeepsTheRepeatSetting)
{
    TexRepeat_SetAll(false);
    Call("d3d_draw_wall", {Real(3), Real(3), Real(0), Real(3), Real(3), Real(5), Real(-1), Real(1), Real(1)});
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(TexRepeat_GetAll());
    Call("d3d_draw_block", {Real(0), Real(0), Real(0), Real(1), Real(1), Real(1), Real(-1), Real(1), Real(1)});
    EXPECT_FALSE(TexRepeat_GetAll());
}

TEST_F(D3D, TextureCoordinatesCoverTheEntryOnItsPage)
{
    std::vector<uint32_t> pixels(256 * 256, 0xFFFFFFFFu);
    const int32_t page = Texture_CreateFromPixels(256, 256, pixels.data(), 256 * 256 * 4);
    ASSERT_TRUE(Texture_IsValid(page));
    auto* owned = static_cast<TPageEntry*>(KW_ALLOC(sizeof(TPageEntry)));
    *owned = TPageEntry{64, 32, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(page)};
    TPageEntry& entry = *owned;
    Call("d3d_primitive_begin_texture", {Real(1), Value_Pointer(&entry)});
    Call("d3d_vertex_texture", {Real(0), Real(0), Real(0), Real(1), Real(0.5)});
    EXPECT_FLOAT_EQ(Prim.vertices[0].u, 0.375f);
    EXPECT_FLOAT_EQ(Prim.vertices[0].v, 0.1875f);
    Call("d3d_primitive_end", {});
    Drawn();
    // A trimmed entry (a 24 x 20 picture at (4, 6) of a 32 x 32 frame): a wall
    // with repeat 1 shows the stored picture over its whole face, nothing of
    // the frame's margins.
    *owned = TPageEntry{64, 32, 24, 20, 4, 6, 24, 20, 32, 32, static_cast<int16_t>(page)};
    Call("d3d_draw_wall", {Real(0), Real(0), Real(10), Real(8), Real(0), Real(0), Value_Pointer(&entry), Real(1),
                           Real(1)});
    const std::vector<Draw> wall = Drawn();
    ASSERT_EQ(wall.size(), 1u);
    float uMin = 1, uMax = 0, vMin = 1, vMax = 0;
    for (const VertexPNCT& p : wall[0].vertices) {
        uMin = std::min(uMin, p.u), uMax = std::max(uMax, p.u);
        vMin = std::min(vMin, p.v), vMax = std::max(vMax, p.v);
    }
    EXPECT_FLOAT_EQ(uMin, 64.0f / 256);
    EXPECT_FLOAT_EQ(uMax, 88.0f / 256);
    EXPECT_FLOAT_EQ(vMin, 32.0f / 256);
    EXPECT_FLOAT_EQ(vMax, 52.0f / 256);
    // A number is never taken for an entry's address: it draws untextured.
    Call("d3d_primitive_begin_texture", {Real(1), Real(double(reinterpret_cast<intptr_t>(&entry)))});
    EXPECT_EQ(Prim.entry, nullptr);
    EXPECT_EQ(Prim.textureId, -1);
    // A page decoded from a 60 x 60 file lies on a 64 x 64 texture: u and v
    // are in the texture's units, so 1 ends at 60 / 64 for a vertex, a
    // shape's repeat and a model's vertex (it was 1 over the file's size).
    const std::vector<uint8_t> file =
        ArchiveAssets_EncodePng(ImageDescription{60, 60, std::vector<uint32_t>(60 * 60, 0xFFFFFFFFu)});
    const int32_t small = Texture_CreateFromPage(file.data(), int32_t(file.size()), false);
    ASSERT_NE(Texture_GetHandle(small), nullptr);
    ASSERT_EQ(Texture_GetHandle(small)->width, 64);
    *owned = TPageEntry{0, 0, 60, 60, 0, 0, 60, 60, 60, 60, static_cast<int16_t>(small)};
    const auto largest = [](const std::vector<VertexPNCT>& vertices) {
        float u = 0, v = 0;
        for (const VertexPNCT& p : vertices) u = std::max(u, p.u), v = std::max(v, p.v);
        return std::vector<float>{u, v};
    };
    const std::vector<float> edge = {0.9375f, 0.9375f};
    Call("d3d_primitive_begin_texture", {Real(4), Value_Pointer(&entry)});
    Call("d3d_vertex_texture", {Real(0), Real(0), Real(0), Real(1), Real(1)});
    EXPECT_EQ(largest({Prim.vertices[0]}), edge);
    Call("d3d_primitive_end", {});
    Drawn();
    Call("d3d_draw_floor", {Real(0), Real(0), Real(0), Real(8), Real(8), Real(0), Value_Pointer(&entry), Real(1),
                            Real(1)});
    const std::vector<Draw> floor = Drawn();
    ASSERT_EQ(floor.size(), 1u);
    EXPECT_EQ(largest(floor[0].vertices), edge);
    const int32_t model = Model_Create();
    Model_PrimitiveBegin(model, DEVPRIM_TRIANGLELIST);
    for (int i = 0; i < 3; ++i) Model_VertexTexture(model, float(i), 0, 0, 1, 1);
    Model_PrimitiveEnd(model);
    Call("d3d_model_draw", {Real(model), Real(0), Real(0), Real(0), Value_Pointer(&entry)});
    const RecordedGeometry* recorded = Model_Get(model)->head;
    ASSERT_EQ(recorded->triangles.count, 3);
    EXPECT_EQ(largest({recorded->triangles.vertices[0]}), edge);
    Drawn();
    Model_Destroy(model);
    Texture_Free(small);
    KW_FREE(owned);
}

// ---- Recorded geometry -----------------------------------------------------------------------

TEST_F(D3D, StripsFansAndLineStripsAreRecordedAsLists)
{
    VertexPNCT p[5];
    for (int i = 0; i < 5; ++i) p[i] = VertexPNCT{float(i), 0, 0, 0, 0, 0, 0xFF808080u, 0, 0};
    RecordedGeometry* r = RecordedGeometry_New();
    RecordedGeometry_AddPrimitive(r, DEVPRIM_TRIANGLESTRIP, 5, p);
    std::vector<float> xs;
    for (int i = 0; i < r->triangles.count; ++i) xs.push_back(r->triangles.vertices[i].x);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 3, 2, 1, 2, 3, 4}));
    RecordedGeometry_AddPrimitive(r, DEVPRIM_TRIANGLEFAN, 4, p);
    xs.clear();
    for (int i = 9; i < r->triangles.count; ++i) xs.push_back(r->triangles.vertices[i].x);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 0, 2, 3}));
    RecordedGeometry_AddPrimitive(r, DEVPRIM_LINESTRIP, 3, p);
    ASSERT_EQ(r->lines.count, 4);
    EXPECT_EQ(r->lines.vertices[2].x, 1);
    RecordedGeometry_AddPrimitive(r, DEVPRIM_TRIANGLESTRIP, 2, p);  // too short: nothing
    EXPECT_EQ(r->triangles.count, 15);

    p[0].colour = 0xFFFF0001u;  // explicit
    RecordedGeometry_AddPrimitive(r, DEVPRIM_POINTLIST, 2, p);
    r->defaultColour = 0xFF808080u;
    RecordedGeometry_Recolour(r, 0xFF102031u);
    EXPECT_EQ(r->defaultColour, 0xFF102030u);
    EXPECT_EQ(r->points.vertices[0].colour, 0xFFFF0001u);
    EXPECT_EQ(r->points.vertices[1].colour, 0xFF102030u);
    EXPECT_EQ(r->triangles.vertices[0].colour, 0xFF102030u);
    RecordedGeometry_Delete(r);
}

// ---- Models -------------------------------------------------------------------------------

TEST_F(D3D, ModelsAreRecordedOncePerTextureAndDrawnMoved)
{
    const int32_t id = static_cast<int32_t>(Call("d3d_model_create").real);
    Call("d3d_model_primitive_begin", {Real(id), Real(DEVPRIM_TRIANGLESTRIP)});
    for (int i = 0; i < 4; ++i)
        Call("d3d_model_vertex", {Real(id), Real(i % 2), Real(i / 2), Real(0)});
    Call("d3d_model_primitive_end", {Real(id)});
    Call("d3d_model_draw", {Real(id), Real(100), Real(0), Real(0), Real(-1)});
    std::vector<Draw> d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, uint32_t(DEVPRIM_TRIANGLELIST));
    EXPECT_EQ(d[0].vertices.size(), 6u);
    Model3D* model = Model_Get(id);
    std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    const int32_t a = Texture_CreateFromPixels(2, 2, white.data(), 16);
    const int32_t b = Texture_CreateFromPixels(2, 2, white.data(), 16);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(a)});
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(b)});
    EXPECT_EQ(model->recordCount, 3);
    RecordedGeometry* first = model->head->next;
    // More commands do not reach the recordings already made.
    Call("d3d_model_vertex", {Real(id), Real(0), Real(0), Real(0)});
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(a)});
    EXPECT_EQ(model->head->next, first);
    EXPECT_EQ(model->recordCount, 3);
    // A freed id records again, without a texture.
    Texture_Free(a);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(a)});
    EXPECT_EQ(model->recordCount, 3);
    EXPECT_EQ(model->tail->textureKey, a);
    EXPECT_EQ(model->tail->texture, nullptr);
    // A new draw colour rewrites the recorded default colour without replaying.
    RecordedGeometry* plain = model->head;
    Draw_SetColour(0x0000FF);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(-1)});
    EXPECT_EQ(model->head, plain);
    EXPECT_EQ(plain->triangles.vertices[0].colour, 0xFFFF0000u);
    Drawn();
    // The world matrix is back as it was after the draw.
    Matrix44 world;
    Matrix_Get(MATRIX_WORLD, &world);
    EXPECT_EQ(world.m[3][0], 0);
}

// Model parts of one texture and one set of states drawn under different world
// matrices go out as one draw of vertices moved into world space.
TEST_F(D3D, MergedModelPartsAreMovedIntoWorldSpaceAndDrawnOnce)
{
    const bool kept = BatchMergeModels;
    BatchMergeModels = true;
    const int32_t id = static_cast<int32_t>(Call("d3d_model_create").real);
    Call("d3d_model_primitive_begin", {Real(id), Real(DEVPRIM_TRIANGLELIST)});
    Call("d3d_model_vertex_normal", {Real(id), Real(1), Real(2), Real(3), Real(1), Real(1), Real(0)});
    Call("d3d_model_vertex_normal", {Real(id), Real(0), Real(0), Real(0), Real(0), Real(0), Real(1)});
    Call("d3d_model_vertex_normal", {Real(id), Real(0), Real(1), Real(0), Real(0), Real(1), Real(0)});
    Call("d3d_model_primitive_end", {Real(id)});
    Drawn();
    // Non-uniform scale: positions scale, normals go through the inverse transpose.
    Transform_SetScaling(2, 4, 1);
    Call("d3d_model_draw", {Real(id), Real(10), Real(0), Real(0), Real(-1)});
    EXPECT_EQ(device->transforms[DEVTS_WORLD][0], 1.0f) << "identity world while the batch is open";
    Transform_SetIdentity();
    Call("d3d_model_draw", {Real(id), Real(0), Real(5), Real(0), Real(-1)});
    std::vector<Draw> d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 6u);
    const VertexPNCT& a = d[0].vertices[0];
    EXPECT_FLOAT_EQ(a.x, 22);
    EXPECT_FLOAT_EQ(a.y, 8);
    EXPECT_FLOAT_EQ(a.z, 3);
    EXPECT_FLOAT_EQ(a.ny / a.nx, 0.5f);  // (1,1,0) under scale (2,4,1) points along (1/2, 1/4, 0)
    EXPECT_EQ(a.nz, 0.0f);
    const VertexPNCT& b = d[0].vertices[3];
    EXPECT_FLOAT_EQ(b.x, 1);
    EXPECT_FLOAT_EQ(b.y, 7);
    EXPECT_FLOAT_EQ(b.nx, 1);
    EXPECT_FLOAT_EQ(b.ny, 1);
    // The scripts' world matrix is the one the device has again after the draw.
    Matrix44 world;
    Matrix_Get(MATRIX_WORLD, &world);
    EXPECT_EQ(std::memcmp(device->transforms[DEVTS_WORLD], &world.m[0][0], sizeof world.m), 0);
    EXPECT_EQ(world.m[0][0], 1.0f);

    // A render state or a light between two parts ends the merged draw, before the change.
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(-1)});
    D3D_SetZWrite(GpuState_GetRender(RS_ZWRITEENABLE) == 0);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(-1)});
    Light_Enable(1, true);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(-1)});
    Batch_Submit();
    std::vector<NullCallKind> order;
    for (const NullCall& c : device->calls)
        if (c.kind == NULLCALL_DRAW || c.kind == NULLCALL_RENDERSTATE || c.kind == NULLCALL_LIGHTENABLE)
            order.push_back(c.kind);
    const std::vector<NullCallKind> expected{NULLCALL_DRAW, NULLCALL_RENDERSTATE, NULLCALL_DRAW,
                                             NULLCALL_LIGHTENABLE, NULLCALL_DRAW};
    EXPECT_EQ(order, expected);
    Drawn();
    BatchMergeModels = kept;
}

// A vertex that several triangles of a part share goes to the device once:
// the merged draw picks the corners by index, and they arrive as before.
TEST_F(D3D, MergedModelPartsSendEachSharedVertexOnce)
{
    const bool kept = BatchMergeModels;
    BatchMergeModels = true;
    const int32_t id = static_cast<int32_t>(Call("d3d_model_create").real);
    Call("d3d_model_primitive_begin", {Real(id), Real(DEVPRIM_TRIANGLELIST)});
    // A square of two triangles sharing a diagonal, and a corner that differs only in colour.
    const double corners[6][3] = {{0, 0, 0xFFFFFF}, {1, 0, 0xFFFFFF}, {1, 1, 0xFFFFFF},
                                  {0, 0, 0xFFFFFF}, {1, 1, 0xFFFFFF}, {0, 1, 0xFFFFFF}};
    for (const auto& c : corners)
        Call("d3d_model_vertex_colour", {Real(id), Real(c[0]), Real(c[1]), Real(0), Real(c[2]), Real(1)});
    Call("d3d_model_vertex_colour", {Real(id), Real(0), Real(0), Real(0), Real(0xFF), Real(1)});
    Call("d3d_model_vertex_colour", {Real(id), Real(1), Real(0), Real(0), Real(0xFFFFFF), Real(1)});
    Call("d3d_model_vertex_colour", {Real(id), Real(1), Real(1), Real(0), Real(0xFFFFFF), Real(1)});
    Call("d3d_model_primitive_end", {Real(id)});
    Drawn();
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(-1)});
    Call("d3d_model_draw", {Real(id), Real(10), Real(0), Real(0), Real(-1)});
    Batch_Submit();
    const NullCall* draw = device->Last(NULLCALL_DRAW);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->c, 18u) << "three triangles, twice";
    EXPECT_EQ(draw->d, 10u) << "five distinct vertices, twice";
    std::vector<Draw> d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 18u);
    const float expectedX[9] = {0, 1, 1, 0, 1, 0, 0, 1, 1};
    const float expectedY[9] = {0, 0, 1, 0, 1, 1, 0, 0, 1};
    for (size_t k = 0; k < 18; ++k) {
        EXPECT_EQ(d[0].vertices[k].x, expectedX[k % 9] + (k >= 9 ? 10.0f : 0.0f)) << k;
        EXPECT_EQ(d[0].vertices[k].y, expectedY[k % 9]) << k;
    }
    EXPECT_NE(d[0].vertices[6].colour, d[0].vertices[0].colour) << "a corner of another colour stays its own";
    EXPECT_EQ(d[0].vertices[7].colour, d[0].vertices[1].colour);
    BatchMergeModels = kept;
}

// A model drawn in one colour and then another keeps its shared vertices: the
// vertices of the draw colour take the new one, the others keep theirs, and
// the corners go out as a part recorded in the new colour would send them.
TEST_F(D3D, MergedModelPartsKeepTheirSharedVerticesThroughANewDrawColour)
{
    const bool kept = BatchMergeModels;
    BatchMergeModels = true;
    const int32_t id = static_cast<int32_t>(Call("d3d_model_create").real);
    Call("d3d_model_primitive_begin", {Real(id), Real(DEVPRIM_TRIANGLELIST)});
    const double corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) Call("d3d_model_vertex", {Real(id), Real(c[0]), Real(c[1]), Real(0)});
    Call("d3d_model_vertex_colour", {Real(id), Real(0), Real(0), Real(0), Real(0xFF), Real(1)});
    Call("d3d_model_vertex", {Real(id), Real(1), Real(0), Real(0)});
    Call("d3d_model_vertex", {Real(id), Real(1), Real(1), Real(0)});
    Call("d3d_model_primitive_end", {Real(id)});
    Drawn();
    Draw_SetColour(0x00FF00);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(-1)});
    Batch_Submit();
    Drawn();
    RecordedGeometry* part = Model_Get(id)->head;
    ASSERT_NE(part, nullptr);
    const uint32_t* sorted = part->corners;
    ASSERT_NE(sorted, nullptr);
    Draw_SetColour(0xFF0000);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Real(-1)});
    Batch_Submit();
    EXPECT_EQ(part->corners, sorted) << "not sorted again";
    const NullCall* draw = device->Last(NULLCALL_DRAW);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->c, 9u);
    EXPECT_EQ(draw->d, 5u) << "five distinct vertices";
    std::vector<Draw> d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 9u);
    EXPECT_EQ(d[0].vertices[0].colour | 1u, 0xFF0000FFu) << "the new draw colour (bit 0 marks the default)";
    for (size_t k = 1; k < 9; ++k) {
        if (k == 6) EXPECT_NE(d[0].vertices[k].colour, d[0].vertices[0].colour) << "its own colour kept";
        else EXPECT_EQ(d[0].vertices[k].colour, d[0].vertices[0].colour) << k;
    }
    // The same as the part recorded afresh in that colour.
    const int32_t fresh = static_cast<int32_t>(Call("d3d_model_create").real);
    Call("d3d_model_primitive_begin", {Real(fresh), Real(DEVPRIM_TRIANGLELIST)});
    for (const auto& c : corners) Call("d3d_model_vertex", {Real(fresh), Real(c[0]), Real(c[1]), Real(0)});
    Call("d3d_model_vertex_colour", {Real(fresh), Real(0), Real(0), Real(0), Real(0xFF), Real(1)});
    Call("d3d_model_vertex", {Real(fresh), Real(1), Real(0), Real(0)});
    Call("d3d_model_vertex", {Real(fresh), Real(1), Real(1), Real(0)});
    Call("d3d_model_primitive_end", {Real(fresh)});
    Drawn();
    Call("d3d_model_draw", {Real(fresh), Real(0), Real(0), Real(0), Real(-1)});
    Batch_Submit();
    std::vector<Draw> again = Drawn();
    ASSERT_EQ(again.size(), 1u);
    ASSERT_EQ(again[0].vertices.size(), 9u);
    EXPECT_EQ(std::memcmp(again[0].vertices.data(), d[0].vertices.data(), 9 * sizeof(VertexPNCT)), 0);
    BatchMergeModels = kept;
}

// Draws that keep their texture do not give it to the device again; after a
// reset of the states, and for a texture made in place of a freed one, it is.
TEST_F(D3D, ATextureTheDeviceHoldsIsNotSentAgain)
{
    const bool kept = BatchMergeModels;
    BatchMergeModels = false;
    std::vector<uint8_t> white(16, 0xFF);
    const int32_t a = Texture_CreateFromPixels(2, 2, white.data(), 16);
    const int32_t id = Model_Create();
    Model_Floor(id, 0, 0, 0, 10, 10, 0, 1, 1);
    Drawn();
    auto texturesSent = [&] {
        return std::count_if(device->calls.begin(), device->calls.end(),
                             [](const NullCall& c) { return c.kind == NULLCALL_SETTEXTURE && c.a == 0; });
    };
    auto drawThrice = [&](int32_t texture) {
        for (int32_t k = 0; k < 3; ++k) {
            Call("d3d_model_draw", {Real(id), Real(k), Real(0), Real(0), Real(texture)});
            D3D_SetZWrite(GpuState_GetRender(RS_ZWRITEENABLE) == 0);
        }
        Batch_Submit();
    };
    drawThrice(a);
    std::vector<const void*> drawnWith;
    for (const NullCall& c : device->calls)
        if (c.kind == NULLCALL_DRAW) drawnWith.push_back(c.texture);
    ASSERT_EQ(drawnWith.size(), 3u);
    EXPECT_NE(drawnWith[0], nullptr);
    for (const void* texture : drawnWith) EXPECT_EQ(texture, drawnWith[0]);
    EXPECT_LE(texturesSent(), 1);
    device->calls.clear();
    drawThrice(a);
    EXPECT_EQ(texturesSent(), 0) << "the device has it already";
    device->calls.clear();
    GpuState_Restore();
    device->calls.clear();
    drawThrice(a);
    EXPECT_EQ(texturesSent(), 1) << "after a reset of the states";
    device->calls.clear();
    Texture_Free(a);
    const int32_t b = Texture_CreateFromPixels(2, 2, white.data(), 16);
    drawThrice(b);
    EXPECT_EQ(texturesSent(), 1) << "a new texture, wherever it was made";
    Drawn();
    Texture_Free(b);
    BatchMergeModels = kept;
}

// Scripts build a model's world matrix in steps; the device is given only the
// one in force at a draw, and nothing when it has that matrix already.
TEST_F(D3D, TheWorldMatrixGoesToTheDeviceOnceAtTheDrawThatUsesIt)
{
    const bool kept = BatchMergeModels;
    BatchMergeModels = false;
    const int32_t id = Model_Create();
    Model_Floor(id, 0, 0, 0, 10, 10, 0, 1, 1);
    Drawn();
    auto worldSends = [&] {
        return std::count_if(device->calls.begin(), device->calls.end(), [](const NullCall& c) {
            return c.kind == NULLCALL_TRANSFORM && c.a == DEVTS_WORLD;
        });
    };
    Transform_SetIdentity();
    Transform_AddScaling(2, 2, 2);
    Transform_AddRotationZ(90);
    Transform_AddTranslation(1, 2, 3);
    EXPECT_EQ(worldSends(), 0) << "nothing drawn yet";
    Call("d3d_model_draw", {Real(id), Real(10), Real(0), Real(0), Real(-1)});
    Batch_Submit();
    EXPECT_EQ(worldSends(), 1);
    Matrix44 world, translation, expected;
    Matrix_Get(MATRIX_WORLD, &world);
    Matrix_BuildTranslation(&translation, 10, 0, 0);
    Matrix_Multiply(&expected, &translation, &world);
    EXPECT_EQ(std::memcmp(device->transforms[DEVTS_WORLD], &expected.m[0][0], sizeof expected.m), 0);
    ASSERT_EQ(Drawn().size(), 1u);
    Call("d3d_model_draw", {Real(id), Real(10), Real(0), Real(0), Real(-1)});
    Batch_Submit();
    EXPECT_EQ(worldSends(), 0) << "the device has that world already";
    Drawn();
    // A primitive under the scripts' own world gets it back.
    Call("d3d_draw_floor", {Real(0), Real(0), Real(0), Real(1), Real(1), Real(0), Real(-1), Real(1), Real(1)});
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(std::memcmp(device->transforms[DEVTS_WORLD], &world.m[0][0], sizeof world.m), 0);
    BatchMergeModels = kept;
}

TEST_F(D3D, ModelsDrawnWithATexturePageEntryUseItsPageAndRectangle)
{
    // As background_get_texture hands out: an entry on a 256 x 256 page, in
    // a block of the engine's allocator as a run-time background's is.
    std::vector<uint32_t> pixels(256 * 256, 0xFFFFFFFFu);
    const int32_t page = Texture_CreateFromPixels(256, 256, pixels.data(), 256 * 256 * 4);
    auto* owned = static_cast<TPageEntry*>(KW_ALLOC(sizeof(TPageEntry)));
    *owned = TPageEntry{128, 0, 64, 64, 0, 0, 64, 64, 64, 64, static_cast<int16_t>(page)};
    TPageEntry& entry = *owned;
    const int32_t id = Model_Create();
    Model_Floor(id, 0, 0, 0, 10, 10, 0, 1, 1);
    Call("d3d_model_draw", {Real(id), Real(0), Real(0), Real(0), Value_Pointer(&entry)});
    const Model3D* model = Model_Get(id);
    ASSERT_EQ(model->recordCount, 1);
    EXPECT_EQ(model->head->texture, Texture_GetHandle(page));
    std::vector<Draw> d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    float minU = 1, maxU = 0;
    for (const VertexPNCT& v : d[0].vertices) minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 0.75f);
    // The same entry again draws the recording without a new one.
    Call("d3d_model_draw", {Real(id), Real(5), Real(0), Real(0), Value_Pointer(&entry)});
    EXPECT_EQ(model->recordCount, 1);
    KW_FREE(owned);
}

TEST_F(D3D, ModelTextSavesAndLoadsBackEqual)
{
    Model3D* m = Model3D_New();
    const int32_t id = Model_Create();
    Model_Cylinder(id, 1, 2, 3, 4, 5, 6, 1, 2, true, 24);
    Model_VertexColour(id, 1, 2, 3, 16777215, 0.5f);
    Model_VertexNormalTextureColour(id, -1.25f, 2, 3, 0, 0, 1, 0.5f, 0.25f, 255, 1);
    Model_Ellipsoid(id, 0, 0, 0, 1, 1, 1, 1, 1, 16);
    uint32_t length = 0;
    char* text = Model3D_SaveText(Model_Get(id), &length);
    const std::string s(text, length);
    EXPECT_EQ(s.substr(0, 10), "100\r\n4\r\n11");
    EXPECT_NE(s.find("     1.0000    24.0000\r\n"), std::string::npos);
    EXPECT_NE(s.find(" 16777215.0000"), std::string::npos);
    ASSERT_TRUE(Model3D_LoadText(m, text, length));
    const Model3D* original = Model_Get(id);
    ASSERT_EQ(m->count, original->count);
    for (int32_t i = 0; i < m->count; ++i) {
        EXPECT_EQ(m->commands[i]->kind, original->commands[i]->kind);
        EXPECT_EQ(std::memcmp(m->commands[i]->value, original->commands[i]->value, sizeof(ModelValue) * 10), 0) << i;
    }
    EXPECT_EQ(m->commands[1]->value[3].i, 16777215);
    KW_FREE(text);

    // The buffer form reads back the same.
    const int32_t buffer = Buffer_Create(64, 1, 1);
    EXPECT_TRUE(Model_SaveBuffer(id, buffer));
    ASSERT_TRUE(Model3D_LoadBuffer(m, buffer));
    EXPECT_EQ(m->count, 4);
    EXPECT_EQ(m->commands[0]->value[9].i, 24);
    Buffer_Free(buffer);
    // Loading clears first: a buffer that is gone (freed, or never made)
    // leaves the model empty, through the model table as through the record.
    EXPECT_FALSE(Model3D_LoadBuffer(m, buffer));
    EXPECT_EQ(m->count, 0);
    EXPECT_EQ(Model_Get(id)->count, 4);
    EXPECT_FALSE(Model_LoadBuffer(id, 9999));
    EXPECT_EQ(Model_Get(id)->count, 0);
    Model3D_Destroy(m);
}

TEST_F(D3D, ModelTextFaultsAreRefusedOrReadUpToTheFault)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t count;
    };
    const Case cases[] = {
        {"100 \n1\n1\n", false, 0},        // header with a blank
        {"", false, 0},
        {"99\n1\n1\n", false, 0},
        {"100\n", true, 0},
        {"100\n-5\n1\n", true, 0},
        {"100\n3\n2 1 2\n", true, 1},      // fewer lines than counted: what is there
        {"100\n2147483647\n1\n1\n", true, 2},  // an absurd count reads the lines there are
        {"100\r\n2\r\n\r\n0 4\r\n1\r\n", true, 2},
        {"100\n2\nabc\n77 1e999 -1e999 nan\n", true, 2},
    };
    for (const Case& c : cases) {
        Model3D* m = Model3D_New();
        EXPECT_EQ(Model3D_LoadText(m, c.text, uint32_t(std::strlen(c.text))), c.ok) << c.text;
        EXPECT_EQ(m->count, c.count) << c.text;
        Model3D_Destroy(m);
    }
    // A short line keeps the values of the line before.
    Model3D* m = Model3D_New();
    const char* text = "100\n2\n2 1 2 3 0 0 0 0 0 0 0\n1\n";
    ASSERT_TRUE(Model3D_LoadText(m, text, uint32_t(std::strlen(text))));
    EXPECT_EQ(m->commands[1]->kind, 1);
    EXPECT_EQ(m->commands[1]->value[2].f, 3.0f);
    // Integer slots of absurd values saturate instead of overflowing.
    text = "100\n1\n11 0 0 0 1 1 1 1 1 1 1e30\n";
    ASSERT_TRUE(Model3D_LoadText(m, text, uint32_t(std::strlen(text))));
    EXPECT_EQ(m->commands[0]->value[9].i, INT32_MAX);
    Model3D_Destroy(m);
}

// A command line reads as the C library's scanf reads it with
// "%d %f %f %f %f %f %f %f %f %f %f": hexadecimal numbers, exponents, signs
// and a field that stops part way all give what scanf gives, and the slots
// the line does not reach keep 0 (the first line).
TEST_F(D3D, ModelCommandLinesReadAsScanfReadsThem)
{
    const char* lines[] = {
        "2 0x10 0X1A -0x8 0x1p4 0x.8 0x1.8p1 +0x10 0x 7 8",
        "2 0xG 5 6 7 8 9 10 11 12 13",
        "2 1e3 -2.5E-1 .5 5. +7 -0 1e 8 9 10",
        "2 0x1p200 -0x1p-200 3 4 5 6 7 8 9 10",
        "0x2 1 2 3 4 5 6 7 8 9 10",
        "2 inf -nan 3 4 5 6 7 8 9 10",
        "2 1e+ 2E- 0x1p 0x1P+ 5 6 7 8 9 10",
    };
    for (const char* line : lines) {
        int kind = 0;
        float f[10] = {};
        const int matched = std::sscanf(line, "%d %f %f %f %f %f %f %f %f %f %f", &kind, &f[0], &f[1], &f[2], &f[3],
                                        &f[4], &f[5], &f[6], &f[7], &f[8], &f[9]);
        const std::string text = std::string("100\n1\n") + line + "\n";
        Model3D* m = Model3D_New();
        ASSERT_TRUE(Model3D_LoadText(m, text.c_str(), uint32_t(text.size()))) << line;
        ASSERT_EQ(m->count, 1) << line;
        EXPECT_EQ(m->commands[0]->kind, matched >= 1 ? kind : 0) << line;
        for (int slot = 0; slot < 10; ++slot) {
            const float expected = slot + 1 < matched ? f[slot] : 0.0f;
            const float got = m->commands[0]->value[slot].f;
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got)) << line << " slot " << slot;
            else
                EXPECT_EQ(got, expected) << line << " slot " << slot;
        }
        Model3D_Destroy(m);
    }
}

TEST_F(D3D, ModelLoadLooksInTheSaveAreaFirstAndSurvivesMissingFiles)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "d3d_model_load";
    fs::remove_all(root);
    const fs::path save = root / "save", program = root / "program";
    auto write = [](const fs::path& file, const char* text) {
        fs::create_directories(file.parent_path());
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs(text, f);
        std::fclose(f);
    };
    // The same model beside the program (two commands) and in the save area (one).
    write(program / "Models" / "Trees" / "Oak.d3d", "100\r\n2\r\n1\r\n1\r\n");
    write(save / "Models" / "Trees" / "Oak.d3d", "100\r\n1\r\n2 1 2 3 0 0 0 0 0 0 0\r\n");
    const fs::path previous = fs::current_path();
    fs::current_path(program);  // the program folder of a test run is the working folder
    Runner_SetSaveAreaPrefix((save.string() + "/").c_str());

    const int32_t id = Model_Create();
    ConsoleCapture console;
    RValue name = Value_Undefined();
    // Backslashes and another case find the file.
    Value_SetString(&name, "models\\trees\\OAK.d3d");
    EXPECT_EQ(Call("d3d_model_load", {Real(id), name}).real, 1);
    EXPECT_EQ(Model_Get(id)->count, 1);
    fs::remove(save / "Models" / "Trees" / "Oak.d3d");
    EXPECT_EQ(Call("d3d_model_load", {Real(id), name}).real, 1);
    EXPECT_EQ(Model_Get(id)->count, 2);
    Value_SetString(&name, "models\\missing.d3d");
    EXPECT_EQ(Call("d3d_model_load", {Real(id), name}).real, 0);
    EXPECT_NE(console.Runner().find("d3d_model_load - unable to find file models\\missing.d3d\n"), std::string::npos);
    EXPECT_EQ(Model_Get(id)->count, 2);  // untouched
    // Mend: a name without text (an object) is the empty name, found nowhere;
    // its null text reached the console line's format.
    RValue object = Value_Undefined();
    object.kind = VALUE_OBJECT;
    EXPECT_EQ(Call("d3d_model_load", {Real(id), object}).real, 0);
    EXPECT_NE(console.Runner().find("d3d_model_load - unable to find file \n"), std::string::npos);
    EXPECT_EQ(Model_Get(id)->count, 2);

    // Saved into the save area, folders made, and read back.
    Value_SetString(&name, "out\\copy.d3d");
    Call("d3d_model_save", {Real(id), name});
    EXPECT_TRUE(fs::exists(save / "out" / "copy.d3d"));
    const int32_t copy = Model_Create();
    EXPECT_EQ(Call("d3d_model_load", {Real(copy), name}).real, 1);
    EXPECT_EQ(Model_Get(copy)->count, 2);
    Value_Clear(&name);
    Runner_SetSaveAreaPrefix(nullptr);
    fs::current_path(previous);
    fs::remove_all(root);
}

// d3d_model_save and d3d_model_load map the name in 1024 bytes: a save-area
// path that does not fit is refused, never cut. A model file found there all
// the same (the existence test takes 2048 bytes) is found: the result is 1
// and the model is emptied, as for any found file that does not read.
TEST_F(D3D, ModelFilesInTheSaveAreaAreNamedIn1023Bytes)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "d3d_model_paths";
    struct Row {
        size_t pathLength;  // of the name mapped into the save area
        bool fits;
    };
    for (const Row row : {Row{1023, true}, Row{1024, false}, Row{1500, false}}) {
        SCOPED_TRACE("a path of " + std::to_string(row.pathLength) + " bytes");
        fs::remove_all(root);
        std::string save = root.string() + "/";
        while (save.size() + 201 + 64 < row.pathLength) save += std::string(200, 'd') + "/";
        save += std::string(row.pathLength - save.size() - 6, 'e') + "/";
        const std::string path = save + "m.d3d";
        ASSERT_EQ(path.size(), row.pathLength);
        Runner_SetSaveAreaPrefix(save.c_str());
        ConsoleCapture console;
        RValue name = Value_Undefined();
        Value_SetString(&name, "m.d3d");

        const int32_t id = Model_Create();
        Model_Block(id, 0, 0, 0, 1, 1, 1, 1, 1);
        Call("d3d_model_save", {Real(id), name});
        EXPECT_EQ(fs::exists(path), row.fits);

        // The same model put there by hand is found, and read when its path fits.
        fs::create_directories(save);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fputs("100\r\n1\r\n2 1 2 3 0 0 0 0 0 0 0\r\n", f);
            std::fclose(f);
        }
        const int32_t loaded = Model_Create();
        Model_Block(loaded, 0, 0, 0, 1, 1, 1, 1, 1);
        EXPECT_EQ(Call("d3d_model_load", {Real(loaded), name}).real, 1);
        EXPECT_EQ(Model_Get(loaded)->count, row.fits ? 1 : 0);
        EXPECT_EQ(console.Runner().find("unable to find file"), std::string::npos) << console.Runner();
        Value_Clear(&name);
    }
    Runner_SetSaveAreaPrefix(nullptr);
    fs::remove_all(root);
}

// ---- Lights ---------------------------------------------------------------------------------

TEST_F(D3D, ScriptLightTableKeepsWhatWasDefined)
{
    ErrorCapture errors;
    EXPECT_EQ(Call("draw_light_get_ambient").real, 4294967295.0);
    Call("d3d_light_define_direction", {Real(8), Real(0), Real(0), Real(1), Real(0)});
    EXPECT_EQ(errors.Last(), "Light index out of range - must be between 0 and 7 (inclusive)");
    Call("d3d_light_define_direction", {Real(-1), Real(0), Real(0), Real(1), Real(0)});
    EXPECT_EQ(errors.Count(), 2u);
    Call("d3d_light_define_direction", {Real(0), Real(0), Real(0), Real(2), Real(0x0080FF)});
    Call("d3d_light_enable", {Real(0), Real(1)});
    EXPECT_EQ(Reals(Call("draw_light_get", {Real(0)})),
              (std::vector<double>{1, 0, 0, 0, -1, 1, double(0xFF0080FFu)}));
    for (uint32_t b = 0; b < 256; ++b) {
        Call("d3d_light_define_point", {Real(1), Real(1), Real(2), Real(3), Real(100), Real(b | b << 8 | b << 16)});
        EXPECT_EQ(Reals(Call("draw_light_get", {Real(1)}))[6], double(0xFF000000u | b | b << 8 | b << 16)) << b;
    }
    Call("d3d_light_define_direction", {Real(2), Real(0), Real(0), Real(0), Real(0)});
    EXPECT_EQ(Reals(Call("draw_light_get", {Real(2)}))[2], 0);  // not NaN
    Call("d3d_set_lighting", {Real(1)});
    EXPECT_EQ(Call("draw_get_lighting").real, 1);
    Call("d3d_set_lighting", {Real(0)});
}

// ---- GPU state built-ins ---------------------------------------------------------------------

TEST_F(D3D, GpuStateBuiltinsReportAWrongArgumentCountInTheirOwnWords)
{
    struct Row {
        const char* name;
        int32_t count;  // a count the built-in refuses
        const char* message;
    };
    const Row rows[] = {
        {"gpu_set_blendenable", 2, "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)"},
        {"gpu_set_ztestenable", 2, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)"},
        {"gpu_set_zfunc", 2, "gpu_set_zfunc() - should be passed a single parameter"},
        {"gpu_set_zwriteenable", 2, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)"},
        {"gpu_set_fog", 3, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
        {"gpu_set_cullmode", 2, "gpu_set_cullmode() - should be passed a single parameter"},
        {"gpu_set_blendmode", 2, "gpu_set_blendmode() - should be passed a single parameter"},
        {"gpu_set_blendmode_ext", 3, "gpu_set_blendmode_ext() - should be passed two parameters"},
        {"gpu_set_blendmode_ext_sepalpha", 3, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters"},
        {"gpu_set_colourwriteenable", 3, "gpu_set_colourwriteenable() - should be passed four parameters"},
        {"gpu_set_alphatestenable", 2, "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)"},
        {"gpu_set_alphatestfunc", 2, "gpu_set_alphatestfunc() - should be passed a single parameter"},
        {"gpu_set_texfilter", 2, "gpu_set_texfilter() - should be passed a single parameter"},
        {"gpu_set_texfilter_ext", 3, "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
        {"gpu_set_texrepeat", 2, "gpu_set_texrepeat() - should be passed a single parameter"},
        {"gpu_set_texrepeat_ext", 3, "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
        {"gpu_set_tex_mip_filter", 2, "gpu_set_texmipfilter() - should be passed a single parameter"},
        {"gpu_set_tex_mip_filter_ext", 3, "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
        {"gpu_set_tex_mip_bias", 2, "gpu_set_texmipbias() - should be passed a single parameter"},
        {"gpu_set_tex_mip_bias_ext", 3, "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
        {"gpu_set_tex_min_mip", 2, "gpu_set_texminmip() - should be passed a single parameter"},
        {"gpu_set_tex_min_mip_ext", 3, "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
        {"gpu_set_tex_max_mip", 2, "gpu_set_texmaxmip() - should be passed a single parameter"},
        {"gpu_set_tex_max_mip_ext", 3, "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
        {"gpu_set_tex_max_aniso", 2, "gpu_set_texmaxaniso() - should be passed a single parameter"},
        {"gpu_set_tex_max_aniso_ext", 3, "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
        {"gpu_set_tex_mip_enable", 2, "gpu_set_texmipenable() - should be passed a single parameter"},
        {"gpu_get_blendenable", 1, "gpu_get_blendenable() - shouldn't take any arguments"},
        {"gpu_get_ztestenable", 1, "gpu_get_ztestenable() - shouldn't take any arguments"},
        {"gpu_get_zfunc", 1, "gpu_get_zfunc() - shouldn't take any arguments"},
        {"gpu_get_zwriteenable", 1, "gpu_get_zwriteenable() - shouldn't take any arguments"},
        {"gpu_get_cullmode", 1, "gpu_get_cullmode() - shouldn't take any arguments"},
        {"gpu_get_blendmode", 1, "gpu_get_blendmode() - shouldn't take any arguments"},
        {"gpu_get_blendmode_ext", 1, "gpu_get_blendmode_ext() - shouldn't take any arguments"},
        {"gpu_get_blendmode_ext_sepalpha", 1, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments"},
        {"gpu_get_blendmode_src", 1, "gpu_get_blendmode_src() - shouldn't take any arguments"},
        {"gpu_get_blendmode_dest", 1, "gpu_get_blendmode_dest() - shouldn't take any arguments"},
        {"gpu_get_blendmode_srcalpha", 1, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"},
        {"gpu_get_blendmode_destalpha", 1, "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
        {"gpu_get_colourwriteenable", 1, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
        {"gpu_get_alphatestenable", 1, "gpu_get_alphatestenable() - shouldn't take any arguments"},
        {"gpu_get_alphatestref", 1, "gpu_get_alphatestref() - shouldn't take any arguments"},
        {"gpu_get_alphatestfunc", 1, "gpu_get_alphatestfunc() - shouldn't take any arguments"},
        {"gpu_get_texfilter", 1, "gpu_get_texfilter() - shouldn't take any arguments"},
        {"gpu_get_texfilter_ext", 2, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
        {"gpu_get_texrepeat", 1, "gpu_get_texrepeat() - shouldn't take any arguments"},
        {"gpu_get_texrepeat_ext", 2, "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
        {"gpu_get_tex_mip_filter", 1, "gpu_get_texmipfilter() - shouldn't take any arguments"},
        {"gpu_get_tex_mip_filter_ext", 2, "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
        {"gpu_get_tex_mip_bias", 1, "gpu_get_texmipbias() - shouldn't take any parameters"},
        {"gpu_get_tex_mip_bias_ext", 2, "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
        {"gpu_get_tex_min_mip", 1, "gpu_get_texminmip() - shouldn't take any parameters"},
        {"gpu_get_tex_min_mip_ext", 2, "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
        {"gpu_get_tex_max_mip", 1, "gpu_get_texmaxmip() - shouldn't take any parameters"},
        {"gpu_get_tex_max_mip_ext", 2, "gpu_get_texmaxmip_ext() - should take stage index"},
        {"gpu_get_tex_max_aniso", 1, "gpu_get_texmaxaniso() - shouldn't take any parameters"},
        {"gpu_get_tex_max_aniso_ext", 2, "gpu_get_texmaxaniso_ext() - should take stage index"},
        {"gpu_get_tex_mip_enable", 1, "gpu_get_texmipenable() - shouldn't take any parameters"},
        {"gpu_get_tex_mip_enable_ext", 2, "gpu_get_texmipenable_ext() - should take stage index"},
    };
    ErrorCapture errors;
    for (const Row& r : rows) {
        const uint32_t zfunc = GpuState_GetRender(RS_ZFUNC);
        const size_t before = errors.Count();
        RValue result = Call(r.name, std::vector<RValue>(size_t(r.count), Real(3)));
        ASSERT_EQ(errors.Count(), before + 1) << r.name;
        EXPECT_EQ(errors.Last(), r.message) << r.name;
        EXPECT_FALSE(errors.LastFatal()) << r.name;
        EXPECT_EQ(GpuState_GetRender(RS_ZFUNC), zfunc) << r.name;
        Value_Clear(&result);
    }
}

TEST_F(D3D, GpuStateBuiltinsReadBackWhatTheySet)
{
    ErrorCapture errors;
    Call("gpu_set_blendmode", {Real(1)});
    EXPECT_EQ(Call("gpu_get_blendmode").real, 1);
    Call("gpu_set_blendmode_ext_sepalpha", {Real(5), Real(6), Real(1), Real(2)});
    EXPECT_EQ(Call("gpu_get_blendmode").real, -1);
    RValue pair = Value_Undefined();
    const double three[3] = {1, 4, 9};
    Matrix_MakeRealArray(&pair, 3, three);
    Call("gpu_set_blendmode_ext", {pair});
    EXPECT_EQ(Reals(Call("gpu_get_blendmode_ext")), (std::vector<double>{1, 4}));
    Value_Clear(&pair);
    ConsoleCapture console;
    Call("gpu_set_tex_max_aniso", {Real(17)});
    EXPECT_NE(console.Runner().find("gpu_set_tex_max_aniso() - value must be between 1 and 16"), std::string::npos);
    EXPECT_EQ(Call("gpu_get_texfilter_ext", {Real(9)}).real, 0);
    Call("gpu_set_fog", {Real(1), Real(0x0000FF), Real(10), Real(20)});
    Call("gpu_set_fog", {Real(0), Real(0), Real(0), Real(0)});
    EXPECT_EQ(Reals(Call("gpu_get_fog")), (std::vector<double>{0, double(0xFFFF0000u), 10, 20}));
    EXPECT_EQ(errors.Count(), 0u);

    // A saved state map restores every value; "magfilter3" addresses stage 3.
    Call("gpu_set_tex_filter", {Real(1)});
    const RValue saved = Call("gpu_get_state");
    Call("gpu_set_tex_filter", {Real(0)});
    Call("gpu_set_zfunc", {Real(7)});
    Call("gpu_set_state", {saved});
    EXPECT_EQ(Call("gpu_get_texfilter_ext", {Real(5)}).real, 1);
    EXPECT_NE(Call("gpu_get_zfunc").real, 7);
    EXPECT_EQ(errors.Count(), 0u);
    Call("gpu_set_state", {Real(99999)});
    EXPECT_EQ(errors.Last(), "gpu_set_state() - ds_map index is invalid");

    // Every listed render state and every sampler value of the eight stages
    // comes back from a saved map, integers above the largest signed one too
    // (a fog colour is opaque: 0xFFFF0000).
    const int32_t listed[] = {12, 1, 9, 4, 13, 15, 17, 18, 8, 6, 7, 34, 35, 33, 24, 5, 10, 11};
    Call("gpu_push_state");
    Call("gpu_set_fog", {Real(1), Real(0x0000FF), Real(10), Real(20)});
    Call("gpu_set_colourwriteenable", {Real(1), Real(0), Real(1), Real(1)});
    Call("gpu_set_tex_mip_bias_ext", {Real(6), Real(0.25)});
    Call("gpu_set_tex_max_aniso_ext", {Real(7), Real(9)});
    std::vector<uint32_t> before;
    for (int32_t id : listed) before.push_back(GpuState_GetRender(id));
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage)
        for (int32_t value = 0; value < 10; ++value) before.push_back(GpuState_GetSampler(stage, value));
    ASSERT_EQ(before[5], 0xFFFF0000u);
    const RValue whole = Call("gpu_get_state");
    for (int32_t id : listed) GpuState_SetRender(id, GpuState_GetRender(id) + 3);
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage)
        for (int32_t value = 0; value < 10; ++value)
            GpuState_SetSampler(stage, value, GpuState_GetSampler(stage, value) + 3);
    Call("gpu_set_state", {whole});
    size_t i = 0;
    for (int32_t id : listed) EXPECT_EQ(GpuState_GetRender(id), before[i++]) << "render state " << id;
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage)
        for (int32_t value = 0; value < 10; ++value)
            EXPECT_EQ(GpuState_GetSampler(stage, value), before[i++]) << "stage " << stage << " value " << value;
    Call("gpu_pop_state");
}

// What each built-in answers, read as an author reads it (typeof), on the path
// that succeeds and on the paths that fail: the mode, transform and stack
// built-ins, primitives, models and lights, matrices and the GPU state.
TEST_F(D3D, ResultKindsAsAnAuthorReadsThem)
{
    struct Row {
        std::vector<const char*> names;
        std::vector<double> args;
        const char* kind;
    };
    const std::vector<Row> rows = {
        {{"d3d_start", "d3d_end", "d3d_transform_stack_empty", "d3d_transform_stack_push", "d3d_transform_stack_pop",
          "d3d_transform_stack_top", "d3d_transform_stack_discard", "draw_flush", "draw_texture_flush",
          "frustum_build", "d3d_model_create", "draw_light_get_ambient", "draw_get_lighting", "matrix_stack_is_empty"},
         {},
         "number"},
        {{"d3d_set_perspective", "d3d_set_hidden", "d3d_set_depth", "d3d_set_shading", "d3d_set_culling",
          "d3d_set_zwriteenable", "d3d_set_lighting", "draw_set_lighting", "d3d_transform_set_rotation_x",
          "d3d_transform_add_rotation_z", "draw_enable_alphablend", "Vantoo_EnableAlphaBlend", "d3d_primitive_begin",
          "d3d_model_destroy", "d3d_model_clear", "d3d_light_define_ambient", "draw_light_define_ambient"},
         {0},
         "undefined"},
        {{"d3d_transform_set_identity", "d3d_transform_stack_clear", "d3d_primitive_end", "matrix_stack_push",
          "matrix_stack_pop", "matrix_stack_clear", "gpu_push_state", "gpu_pop_state"},
         {},
         "undefined"},
        {{"d3d_set_fog", "d3d_transform_set_translation", "d3d_transform_add_scaling", "d3d_vertex",
          "d3d_model_vertex"},
         {0, 0, 0, 0},
         "undefined"},
        {{"d3d_light_define_direction", "d3d_light_define_point", "d3d_light_enable"},
         {9, 0, 0, 1, 0, 0},
         "undefined"},  // light 9: refused
        {{"d3d_transform_vertex", "matrix_build_projection_ortho"}, {1, 1, 1, 1}, "array"},
        {{"matrix_get"}, {0}, "array"},
        {{"matrix_get"}, {3}, "undefined"},  // no such matrix
        {{"matrix_build_identity", "matrix_stack_top", "gpu_get_fog", "gpu_get_blendmode_ext",
          "gpu_get_blendmode_ext_sepalpha", "gpu_get_colourwriteenable", "gpu_get_colorwriteenable"},
         {},
         "array"},
        {{"matrix_build", "matrix_build_lookat"}, {0, 0, 0, 1, 0, 0, 0, 0, 1}, "array"},
        {{"matrix_build_projection_perspective", "matrix_build_projection_perspective_fov"}, {0, 1, 1, 2}, "undefined"},
        {{"matrix_multiply", "matrix_set", "matrix_stack_set"}, {0, 0}, "undefined"},  // no matrix
        {{"frustum_test_sphere"}, {0, 0, 0, 1}, "number"},
        {{"draw_light_get"}, {0}, "array"},
        {{"draw_light_get"}, {8}, "undefined"},  // no such light
        {{"d3d_model_load"}, {0, 0}, "number"},
        {{"gpu_get_blendenable", "gpu_get_zfunc", "gpu_get_blendmode", "gpu_get_blendmode_src",
          "gpu_get_alphatestref", "gpu_get_texfilter", "gpu_get_tex_mip_bias", "gpu_get_tex_max_aniso",
          "gpu_get_state"},
         {},
         "number"},
        {{"gpu_get_blendmode", "gpu_get_blendmode_ext", "gpu_get_colourwriteenable", "gpu_get_texrepeat"},
         {1},
         "number"},  // a wrong argument count answers the first value
        {{"gpu_get_texfilter_ext", "gpu_get_tex_mip_enable_ext"}, {9}, "number"},
        {{"gpu_set_blendenable", "gpu_set_zfunc", "gpu_set_blendmode", "gpu_set_texfilter", "gpu_set_tex_max_aniso",
          "gpu_set_blendmode_ext", "gpu_set_state"},
         {1},
         "number"},
        {{"gpu_set_tex_mip_bias_ext", "gpu_set_blendmode_ext"}, {0, 5}, "number"},
    };
    ErrorCapture errors;
    ConsoleCapture console;
    for (const Row& r : rows)
        for (const char* name : r.names) {
            std::vector<RValue> args;
            for (double d : r.args) args.push_back(Real(d));
            Val result = Val::Raw(Call(name, args));
            EXPECT_EQ(::Call("typeof", {result}).Text(), r.kind) << name << " of " << r.args.size();
        }
    // The light table outlives the test: its ambient colour goes back to its start.
    Call("d3d_light_define_ambient", {Real(-1)});
    EXPECT_EQ(Call("draw_light_get_ambient").real, 4294967295.0);
    Model_FreeAll();
    MatrixStack_Reset();
    Call("d3d_end");
}

// An array result is a new array as array_create's is: one reference, owned
// by the value that receives it, one row. So the value it is stored in writes
// in place while a copy shares it, and the copy sees the write.
TEST_F(D3D, ArrayResultsAreNewArraysOwnedByTheirResult)
{
    Builtins_RegisterGroupsOnce();
    RValue identity = Call("matrix_build_identity");
    struct Row {
        const char* name;
        std::vector<RValue> args;
        int32_t length;
    };
    const std::vector<Row> rows = {
        {"array_create", {Real(3), Real(1)}, 3},
        {"matrix_get", {Real(0)}, 16},
        {"matrix_build_identity", {}, 16},
        {"matrix_build", {Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(1), Real(1), Real(1)}, 16},
        {"matrix_build_lookat", {Real(0), Real(0), Real(0), Real(1), Real(0), Real(0), Real(0), Real(0), Real(1)}, 16},
        {"matrix_build_projection_ortho", {Real(1), Real(1), Real(1), Real(2)}, 16},
        {"matrix_build_projection_perspective", {Real(1), Real(1), Real(1), Real(2)}, 16},
        {"matrix_build_projection_perspective_fov", {Real(60), Real(1), Real(1), Real(2)}, 16},
        {"matrix_multiply", {identity, identity}, 16},
        {"matrix_transform_vertex", {identity, Real(1), Real(2), Real(3)}, 3},
        {"matrix_stack_top", {}, 16},
        {"d3d_transform_vertex", {Real(1), Real(2), Real(3)}, 3},
        {"draw_light_get", {Real(0)}, 7},
        {"gpu_get_fog", {}, 4},
        {"gpu_get_blendmode_ext", {}, 2},
        {"gpu_get_blendmode_ext_sepalpha", {}, 4},
        {"gpu_get_colourwriteenable", {}, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<RValue> args = r.args;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        const int index = Builtins_IndexOf(r.name);
        ASSERT_GE(index, 0);
        RValue a = Value_Undefined();
        Builtin_CallByIndex(nullptr, nullptr, &a, int(pointers.size()), index, pointers.data());
        ASSERT_EQ(Value_Kind(&a), uint32_t(VALUE_ARRAY));
        EXPECT_EQ(a.arr->refCount, 1);
        EXPECT_TRUE(a.arr->owner == &a);
        ASSERT_EQ(a.arr->rowCount, 1);
        EXPECT_EQ(a.arr->rows[0].length, r.length);
        RValue b = Value_Undefined();
        Value_Assign(&b, &a);
        const RValue five = Value_Real(5);
        Value_ArraySet(&a, &five, ArrayIndex_Make(0, 0));
        RValue seen = Value_Undefined();
        EXPECT_TRUE(Value_ArrayGet(&seen, &b, ArrayIndex_Make(0, 0)));
        EXPECT_EQ(seen.real, 5);
        Value_Clear(&a);
        Value_Clear(&b);
    }
    Value_Clear(&identity);
}

// The one-array forms read the array's first row: the blend factors take the
// first two of at least two values, however many follow; the forms of four
// values take exactly four.
TEST_F(D3D, GpuStateArrayFormsTakeTheirRowsLength)
{
    struct Row {
        const char* name;
        int32_t length;       // values in the row, 1, 2, 3 ...
        const char* refusal;  // "" when the row is taken
        std::vector<double> readBack;
    };
    const Row rows[] = {
        {"gpu_set_blendmode_ext", 2, "", {2, 3}},
        {"gpu_set_blendmode_ext", 3, "", {2, 3}},
        {"gpu_set_blendmode_ext", 32001, "", {2, 3}},
        {"gpu_set_blendmode_ext", 1, "gpu_set_blendmode_ext() - invalid array (must be 2 values)", {}},
        {"gpu_set_blendmode_ext_sepalpha", 4, "", {2, 3, 4, 5}},
        {"gpu_set_blendmode_ext_sepalpha", 5, "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", {}},
        {"gpu_set_blendmode_ext_sepalpha", 3, "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", {}},
        {"gpu_set_colourwriteenable", 4, "", {1, 1, 1, 1}},
        {"gpu_set_colourwriteenable", 5, "gpu_set_colourwriteenable() - invalid array (must be 4 values)", {}},
        {"gpu_set_fog", 4, "", {1, double(0xFF030000u), 4, 5}},
        {"gpu_set_fog", 5, "gpu_set_fog() - invalid array (must be 4 values)", {}},
    };
    ErrorCapture errors;
    for (const Row& r : rows) {
        Call("gpu_set_blendmode", {Real(0)});
        Call("gpu_set_colourwriteenable", {Real(0), Real(0), Real(0), Real(0)});
        Call("gpu_set_fog", {Real(0), Real(0), Real(0), Real(0)});
        // One row of r.length values 2, 3, 4, 5, then 9s. A packed script index
        // reaches column 31999 at most, so the longer row is grown in place.
        Val row = ::Call("array_create", {Val(std::min(r.length, 32000)), Val(9)});
        RValueArrayRow& items = row.v.arr->rows[0];
        if (r.length > items.length) {
            items.items = static_cast<RValue*>(
                MemoryManager_ResizeBlock(items.items, sizeof(RValue) * size_t(r.length), __FILE__, __LINE__));
            for (int32_t i = items.length; i < r.length; ++i) items.items[i] = Value_Real(9);
            items.length = r.length;
        }
        for (int32_t i = 0; i < std::min(r.length, 4); ++i) items.items[i] = Value_Real(i + 2);
        const size_t before = errors.Count();
        RValue result = Call(r.name, {row.v});
        EXPECT_EQ(result.real, -1) << r.name << " " << r.length;
        if (*r.refusal) {
            ASSERT_EQ(errors.Count(), before + 1) << r.name << " " << r.length;
            EXPECT_EQ(errors.Last(), r.refusal);
            EXPECT_EQ(Call("gpu_get_blendmode").real, 0) << r.name << " " << r.length;
            continue;
        }
        EXPECT_EQ(errors.Count(), before) << r.name << " " << r.length << ": " << errors.Last();
        const std::string name = r.name;
        const char* getter = name == "gpu_set_blendmode_ext"            ? "gpu_get_blendmode_ext"
                             : name == "gpu_set_blendmode_ext_sepalpha" ? "gpu_get_blendmode_ext_sepalpha"
                             : name == "gpu_set_colourwriteenable"      ? "gpu_get_colourwriteenable"
                                                                        : "gpu_get_fog";
        EXPECT_EQ(Reals(Call(getter)), r.readBack) << r.name << " " << r.length;
    }
    Call("gpu_set_blendmode", {Real(0)});
    Call("gpu_set_colourwriteenable", {Real(1), Real(1), Real(1), Real(1)});
    Call("gpu_set_fog", {Real(0), Real(0), Real(0), Real(0)});
}

// The values of a one-array form are read as the arguments of the other form
// are: integers out of range as the most negative one (so 2^32 is no 0), a
// start that is not a number as 0.
TEST_F(D3D, GpuStateArrayFormsReadTheirValuesAsArgumentsAre)
{
    struct Row {
        const char* setter;
        std::vector<double> values;
        const char* getter;
        std::vector<double> readBack;
    };
    const double lowest = 2147483648.0;  // the most negative integer, read back unsigned
    const Row rows[] = {
        {"gpu_set_blendmode_ext", {3e9, 2}, "gpu_get_blendmode_ext", {lowest, 2}},
        {"gpu_set_blendmode_ext_sepalpha", {3e9, 1e10, -1, 2.9}, "gpu_get_blendmode_ext_sepalpha",
         {lowest, lowest, 4294967295.0, 2}},
        {"gpu_set_colourwriteenable", {4294967296.0, 0.5, 1, 0}, "gpu_get_colourwriteenable", {1, 0, 1, 0}},
        {"gpu_set_fog", {1, 3e9, NAN, 20}, "gpu_get_fog", {1, double(Colour_ToARGB(0x80000000u, 255)), 0, 20}},
    };
    ErrorCapture errors;
    for (const Row& r : rows)
        for (bool array : {true, false}) {
            Call("gpu_set_blendmode", {Real(0)});
            Call("gpu_set_colourwriteenable", {Real(0), Real(0), Real(0), Real(0)});
            Call("gpu_set_fog", {Real(0), Real(0), Real(0), Real(0)});
            std::vector<RValue> args;
            for (double d : r.values) args.push_back(Real(d));
            Val row = ::Call("array_create", {Val(int(r.values.size())), Val(0)});
            for (size_t i = 0; i < r.values.size(); ++i) row.v.arr->rows[0].items[i] = Real(r.values[i]);
            Call(r.setter, array ? std::vector<RValue>{row.v} : args);
            EXPECT_EQ(Reals(Call(r.getter)), r.readBack) << r.setter << (array ? " array" : " arguments");
        }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    Call("gpu_set_blendmode", {Real(0)});
    Call("gpu_set_colourwriteenable", {Real(1), Real(1), Real(1), Real(1)});
    Call("gpu_set_fog", {Real(0), Real(0), Real(0), Real(0)});
}

}  // namespace
