// The composite stand-in models, read back through the engine's own .d3d
// loader: parts where their fractions put them, standing on the ground,
// faces turned outwards, and no two surfaces of different colour sharing a
// plane (they flicker where the camera sees both).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/d3d_models.h"
#include "engine/world/object.h"
#include "tests/content/built_game_data.h"
#include "tests/support/page_pixels.h"
#include "tools/lib/content_manifest.h"
#include "tools/lib/content_models.h"

namespace {

struct Corner {
    float p[3], n[3];
    float uv[2];
    bool drawColoured;  // no colour of its own: takes the draw colour
    uint32_t colour;
};
using Triangle = std::array<Corner, 3>;

// The triangles of a model's text, or a failure when it is not one triangle
// list of vertices with normals and texture positions.
::testing::AssertionResult Triangles(const std::string& text, std::vector<Triangle>* out)
{
    Model3D* model = Model3D_New();
    const bool loaded = Model3D_LoadText(model, text.data(), uint32_t(text.size()));
    std::vector<Corner> corners;
    std::string fault;
    if (!loaded || model->count < 2) fault = "not a model";
    for (int32_t i = 0; fault.empty() && i < model->count; ++i) {
        const ModelCommand& c = *model->commands[i];
        const bool first = i == 0, last = i == model->count - 1;
        if (first || last) {
            if (c.kind != (first ? 0 : 1) || (first && c.value[0].f != 4)) fault = "no triangle list around the vertices";
            continue;
        }
        if (c.kind != 8 && c.kind != 9) {
            fault = "command " + std::to_string(i) + " is of kind " + std::to_string(c.kind);
            break;
        }
        Corner k{};
        for (int j = 0; j < 3; ++j) k.p[j] = c.value[j].f, k.n[j] = c.value[3 + j].f;
        k.uv[0] = c.value[6].f, k.uv[1] = c.value[7].f;
        k.drawColoured = c.kind == 8;
        k.colour = k.drawColoured ? 0 : uint32_t(c.value[8].i);
        corners.push_back(k);
    }
    Model3D_Destroy(model);
    if (fault.empty() && corners.size() % 3) fault = "a triangle list of " + std::to_string(corners.size()) + " vertices";
    if (!fault.empty()) return ::testing::AssertionFailure() << fault;
    out->clear();
    for (size_t i = 0; i < corners.size(); i += 3) out->push_back({corners[i], corners[i + 1], corners[i + 2]});
    return ::testing::AssertionSuccess();
}

// A game model's triangles as the build makes it without colour cells, the
// same triangles in the same order as the built model's: each vertex in its
// part's colour (where the cells alone carry a colour, the built model's
// vertices take the draw colour instead).
::testing::AssertionResult InPartColours(const ManifestModel& model, std::vector<Triangle>* out)
{
    ManifestModel plain = model;
    plain.cells.clear();
    plain.bothTextures.clear();
    return Triangles(Manifest_ModelText(plain), out);
}

std::vector<ModelPart> Parts(const std::string& rows)
{
    ModelForms forms;
    std::string error;
    EXPECT_TRUE(ModelForms_Parse("form\tshape\tx1\ty1\tz1\tx2\ty2\tz2\tcolour\n" + rows, &forms, &error)) << error;
    return forms["f"];
}

float Cross(const Triangle& t, int axis)
{
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const float a[3] = {t[1].p[0] - t[0].p[0], t[1].p[1] - t[0].p[1], t[1].p[2] - t[0].p[2]};
    const float b[3] = {t[2].p[0] - t[0].p[0], t[2].p[1] - t[0].p[1], t[2].p[2] - t[0].p[2]};
    return a[u] * b[v] - a[v] * b[u];
}

// Faces of each shape turn outwards: their winding and their normals point
// away from the shape's middle (the mean of its faces' middles, within every
// shape, which is convex), so culling and lighting keep the outside.
TEST(ContentModelsTest, EveryShapeTurnsItsFacesOutwards)
{
    const char* shapes[] = {"block",  "ellipsoid", "cylinder", "cylinder_x", "cylinder_y", "cone",
                            "cone_x", "cone_y",    "wedge",    "wedge_y",    "ramp_x",     "ramp_y"};
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(
            ModelParts_Text(Parts(std::string("f\t") + shape + "\t-0.5\t-0.5\t0\t0.5\t0.5\t1\tFFFFFF\n"), 20, 10, 30),
            &triangles));
        ASSERT_GE(triangles.size(), 8u);
        float middle[3] = {0, 0, 0};
        for (const Triangle& t : triangles)
            for (int j = 0; j < 3; ++j) middle[j] += (t[0].p[j] + t[1].p[j] + t[2].p[j]) / 3 / float(triangles.size());
        for (const Triangle& t : triangles) {
            float centroid[3], winding[3];
            for (int j = 0; j < 3; ++j) {
                centroid[j] = (t[0].p[j] + t[1].p[j] + t[2].p[j]) / 3 - middle[j];
                winding[j] = Cross(t, j);
            }
            float outward = 0, normal = 0;
            for (int j = 0; j < 3; ++j) {
                outward += winding[j] * centroid[j];
                normal += t[0].n[j] * centroid[j];
            }
            EXPECT_GT(outward, 0) << "a triangle wound inwards at " << centroid[0] << ", " << centroid[1] << ", "
                                  << centroid[2];
            EXPECT_GT(normal, 0) << "a normal pointing inwards";
        }
    }
}

// Fractions scale by the model's size and rise towards +z; white parts take
// the draw colour, the others keep theirs (red in the low byte). The upper
// block's underside rests on the lower block's top and is left out. Faces
// come from the top down: the upper block's ten first.
TEST(ContentModelsTest, PartsSitWhereTheirFractionsPutThemInTheirColours)
{
    std::vector<Triangle> triangles;
    ASSERT_TRUE(Triangles(ModelParts_Text(Parts("f\tblock\t-0.5\t-0.25\t0\t0.5\t0.25\t0.5\tFFFFFF\n"
                                                "f\tblock\t-0.1\t-0.1\t0.5\t0.1\t0.1\t1\tFF0000\n"),
                                          40, 20, 10),
                          &triangles));
    ASSERT_EQ(triangles.size(), 22u);
    float low[2][3] = {{1e9f, 1e9f, 1e9f}, {1e9f, 1e9f, 1e9f}}, high[2][3] = {{-1e9f, -1e9f, -1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (size_t i = 0; i < triangles.size(); ++i) {
        const int part = i < 10 ? 1 : 0;
        if (part == 1) {
            EXPECT_GT(triangles[i][0].n[2], -0.5f) << "the hidden underside";
        }
        for (const Corner& k : triangles[i]) {
            EXPECT_EQ(k.drawColoured, part == 0);
            if (part == 1) {
                // Lit from above: the top full red, the sides and the bottom darker.
                EXPECT_EQ(k.colour & 0xFFFF00u, 0u);
                EXPECT_EQ(k.colour & 0xFF, k.n[2] > 0.5f ? 255u : k.n[2] < -0.5f ? 153u : 204u);
            }
            for (int j = 0; j < 3; ++j) {
                low[part][j] = std::min(low[part][j], k.p[j]);
                high[part][j] = std::max(high[part][j], k.p[j]);
            }
        }
    }
    const float expectLow[2][3] = {{-20, -5, 0}, {-4, -2, 5}}, expectHigh[2][3] = {{20, 5, 5}, {4, 2, 10}};
    for (int part = 0; part < 2; ++part)
        for (int j = 0; j < 3; ++j) {
            EXPECT_FLOAT_EQ(low[part][j], expectLow[part][j]) << part << " " << j;
            EXPECT_FLOAT_EQ(high[part][j], expectHigh[part][j]) << part << " " << j;
        }
}

TEST(ContentModelsTest, BadRowsAreRefusedNamingTheirLine)
{
    const struct {
        const char* row;
        const char* message;
    } cases[] = {
        {"f\tpyramid\t0\t0\t0\t1\t1\t1\tFFFFFF", "line 3: unknown shape \"pyramid\""},
        {"f\tblock_x\t0\t0\t0\t1\t1\t1\tFFFFFF", "line 3: unknown shape \"block_x\""},
        {"f\tsector_y\t0\t0\t0\t1\t1\t1\tFFFFFF", "line 3: unknown shape \"sector_y\""},
        {"f\tblock\t0\t0\tlow\t1\t1\t1\tFFFFFF", "line 3: \"low\" is not a number"},
        {"f\tblock\t0\t0\t0\t1\t1\t1\tred", "line 3: colour \"red\" is not six hex digits"},
        {"f\tblock\t0\t0\t0\t1\t1\t1", "line 3: 9 cells expected, 8 found"},
        {"f\t+\t0\t0\t0\t1\t1\t1\tFFFFFF", "line 3: a \"+\" row follows no hull of its form"},
        {"f\tblock\t0\t0\t0\t1\t1\t1\tFFFFFF\nf\t+\t0\t0\t0\t1\t1\t1\tFFFFFF",
         "line 4: a \"+\" row follows no hull of its form"},
        {"f\thull\t0\t0\t0\t1\t0\t0\tFFFFFF\ng\t+\t0\t1\t0\t0\t0\t1\tFFFFFF",
         "line 4: a \"+\" row follows no hull of its form"},
        {"f\thull\t0\t0\t0\t1\t0\t0\tFFFFFF\nf\t+\t0\t1\t0\t0\t0\t1\tFF0000",
         "line 4: a \"+\" row of another colour than its hull"},
    };
    for (const auto& c : cases) {
        ModelForms forms;
        std::string error;
        EXPECT_FALSE(ModelForms_Parse(std::string("# parts\nform\tshape\tx1\ty1\tz1\tx2\ty2\tz2\tcolour\n") + c.row,
                                      &forms, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Round parts take as many segments as their size needs for a smooth
// outline where they are seen largest (a match draws a hundred figures at
// once): in a match a thin rod four, a head eight, a bush twelve, ellipsoids
// two or four bands; on the character pages finer. Each still reaches its
// full size along every axis.
TEST(ContentModelsTest, RoundPartsTakeSegmentsByTheirSizeAndKeepTheirSize)
{
    const ModelView match = ModelView::Match, close = ModelView::Close;
    const struct {
        const char* shape;
        float size;  // of the model, each way; the part fills it
        ModelView view;
        size_t triangles;
    } cases[] = {
        {"cylinder", 2, match, 16},   {"cylinder", 10, match, 32},  {"cylinder", 40, match, 48},
        {"cylinder_x", 40, match, 48}, {"cone", 2, match, 8},        {"cone_y", 40, match, 24},
        {"ellipsoid", 2, match, 8},   {"ellipsoid", 10, match, 48}, {"ellipsoid", 40, match, 72},
        {"cylinder", 2, close, 32},   {"cylinder", 10, close, 48},  {"ellipsoid", 10, close, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " of " + std::to_string(c.size) + (c.view == close ? " close" : ""));
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(ModelParts_Text(Parts(std::string("f\t") + c.shape + "\t-0.5\t-0.5\t0\t0.5\t0.5\t1\tFFFFFF\n"),
                                              c.size, c.size, c.size, c.view),
                              &triangles));
        EXPECT_EQ(triangles.size(), c.triangles);
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (const Triangle& t : triangles)
            for (const Corner& k : t)
                for (int j = 0; j < 3; ++j) low[j] = std::min(low[j], k.p[j]), high[j] = std::max(high[j], k.p[j]);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(low[j], j == 2 ? 0 : -c.size / 2, 1e-3f) << "xyz"[j];
            EXPECT_NEAR(high[j], j == 2 ? c.size : c.size / 2, 1e-3f) << "xyz"[j];
        }
    }
}

// Faces that lie within another part can never be seen and are left out; a
// face on another part's surface facing the same way is outside, and one of
// the two is kept.
TEST(ContentModelsTest, FacesWithinOtherPartsAreLeftOut)
{
    const struct {
        const char* what;
        const char* rows;
        size_t triangles;
    } cases[] = {
        {"an eye's back sunk in its head",
         "f\tblock\t-0.5\t-0.5\t0\t0.5\t0.5\t1\tFFFFFF\nf\tblock\t-0.6\t-0.1\t0.5\t-0.4\t0.1\t0.7\t181818\n", 12 + 10},
        {"a part wholly inside another",
         "f\tblock\t-0.5\t-0.5\t0\t0.5\t0.5\t1\tFFFFFF\nf\tellipsoid\t-0.3\t-0.3\t0.2\t0.3\t0.3\t0.8\tFF0000\n", 12},
        {"a rod's end in the body it leaves",
         "f\tblock\t-0.5\t-0.5\t0\t0.5\t0.5\t0.5\tFFFFFF\nf\tcylinder\t-0.1\t-0.1\t0.4\t0.1\t0.1\t1\tFFFFFF\n", 12 + 8 + 4},
        {"two parts face to face", "f\tblock\t-0.5\t-0.5\t0\t0.5\t0.5\t0.5\tFFFFFF\nf\tblock\t-0.5\t-0.5\t0.5\t0.5\t0.5\t1\tFF0000\n",
         10 + 10},
        {"two parts in one place", "f\tblock\t-0.5\t-0.5\t0\t0.5\t0.5\t1\tFFFFFF\nf\tblock\t-0.5\t-0.5\t0\t0.5\t0.5\t1\tFFFFFF\n", 12},
        {"a wide part on a narrow one",
         "f\tblock\t-0.2\t-0.2\t0\t0.2\t0.2\t0.5\tFFFFFF\nf\tblock\t-0.5\t-0.5\t0.5\t0.5\t0.5\t1\tFF0000\n", 10 + 12},
        {"two hulls face to face",
         "f\thull\t0\t0\t0\t0.5\t0\t0\tFFFFFF\nf\t+\t0\t0.5\t0\t0\t0\t1\tFFFFFF\n"
         "f\thull\t0\t0\t0\t0\t0.5\t0\tFF0000\nf\t+\t-0.5\t0\t0\t0\t0\t1\tFF0000\n",
         3 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(ModelParts_Text(Parts(c.rows), 10, 10, 10), &triangles));
        EXPECT_EQ(triangles.size(), c.triangles);
    }
}

// Sectors about the upright axis, corner to corner, build a pillar whose
// outline is exactly their corners (a big rock over its seven-sided body):
// the faces between two sectors lie within both and are left out; the top,
// the bottom and the outer sides face outwards.
TEST(ContentModelsTest, SectorsBuildAPillarOverTheirCorners)
{
    const float corners[][2] = {{20.75f, 6.375f},   {10.75f, 19.625f}, {-4, 24},           {-17.75f, 19.625f},
                                {-21.75f, -5.125f}, {-7.25f, -23.625f}, {19.75f, -17.625f}};
    constexpr size_t Count = std::size(corners);
    constexpr float Size = 48, Height = 30;
    std::string rows;
    for (size_t k = 0; k < Count; ++k) {
        const float* a = corners[k];
        const float* b = corners[(k + 1) % Count];
        rows += "f\tsector\t" + std::to_string(a[0] / Size) + "\t" + std::to_string(a[1] / Size) + "\t0\t" +
                std::to_string(b[0] / Size) + "\t" + std::to_string(b[1] / Size) + "\t1\tFFFFFF\n";
    }
    std::vector<Triangle> triangles;
    ASSERT_TRUE(Triangles(ModelParts_Text(Parts(rows), Size, Size, Height), &triangles));
    EXPECT_EQ(triangles.size(), 4 * Count) << "a top, a bottom and an outer side of two triangles each";
    std::vector<int> seen(Count, 0);
    for (const Triangle& t : triangles) {
        float centroid[3], outward = 0, normal = 0;
        for (int j = 0; j < 3; ++j) centroid[j] = (t[0].p[j] + t[1].p[j] + t[2].p[j]) / 3 - (j == 2 ? Height / 2 : 0);
        for (int j = 0; j < 3; ++j) outward += Cross(t, j) * centroid[j], normal += t[0].n[j] * centroid[j];
        EXPECT_GT(outward, 0) << "a triangle wound inwards at " << centroid[0] << ", " << centroid[1];
        EXPECT_GT(normal, 0) << "a normal pointing inwards";
        for (const Corner& k : t) {
            EXPECT_TRUE(std::fabs(k.p[2]) < 1e-3f || std::fabs(k.p[2] - Height) < 1e-3f) << k.p[2];
            if (std::hypot(k.p[0], k.p[1]) < 1e-3f) continue;  // the axis, on the top and the bottom
            size_t at = Count;
            for (size_t c = 0; c < Count; ++c)
                if (std::hypot(k.p[0] - corners[c][0], k.p[1] - corners[c][1]) < 2e-3f) at = c;
            ASSERT_LT(at, Count) << "a corner at " << k.p[0] << ", " << k.p[1] << " that is none of the body's";
            ++seen[at];
        }
    }
    for (size_t c = 0; c < Count; ++c) EXPECT_GT(seen[c], 0) << "corner " << c << " left out";
}

// A hull is the convex solid over its points, from its row and the "+" rows
// after it: each face the polygon of the points in its plane, fanned into
// triangles wound and turned outwards; points inside it or inside a face add
// nothing, and points all in one plane make no solid. The big rock's pieces
// are hulls whose faces neither lie level nor stand upright.
TEST(ContentModelsTest, HullsBuildTheConvexSolidOverTheirPoints)
{
    const struct {
        const char* what;
        const char* rows;
        size_t triangles;
        std::vector<std::array<float, 3>> corners;  // each triangle's corners are among these
    } cases[] = {
        {"a box's eight corners, one point inside it and one in a face's middle",
         "f\thull\t-0.5\t-0.5\t0\t0.5\t0.5\t1\tFFFFFF\nf\t+\t0.5\t-0.5\t0\t-0.5\t0.5\t1\tFFFFFF\n"
         "f\t+\t-0.5\t0.5\t0\t0.5\t-0.5\t1\tFFFFFF\nf\t+\t0.5\t0.5\t0\t-0.5\t-0.5\t1\tFFFFFF\n"
         "f\t+\t0.1\t0\t0.4\t0\t0\t1\tFFFFFF\n",
         12,
         {{-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {-5, -5, 10}, {5, -5, 10}, {-5, 5, 10}, {5, 5, 10}}},
        {"a leaning tetrahedron, a corner given twice",
         "f\thull\t0\t0\t0\t0.5\t0.1\t0.2\tFFFFFF\nf\t+\t0.1\t0.5\t0.1\t0.2\t0.2\t1\tFFFFFF\n"
         "f\t+\t0.2\t0.2\t1\t0.2\t0.2\t1\tFFFFFF\n",
         4,
         {{0, 0, 0}, {5, 1, 2}, {1, 5, 1}, {2, 2, 10}}},
        {"four points in one plane", "f\thull\t0\t0\t0\t0.5\t0\t0.2\tFFFFFF\nf\t+\t0\t0.5\t0\t0.5\t0.5\t0.2\tFFFFFF\n",
         0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(ModelParts_Text(Parts(c.rows), 10, 10, 10), &triangles));
        ASSERT_EQ(triangles.size(), c.triangles);
        float middle[3] = {0, 0, 0};
        for (const Triangle& t : triangles)
            for (int j = 0; j < 3; ++j) middle[j] += (t[0].p[j] + t[1].p[j] + t[2].p[j]) / 3 / float(triangles.size());
        for (const Triangle& t : triangles) {
            float outward = 0, normal = 0;
            for (int j = 0; j < 3; ++j) {
                const float centroid = (t[0].p[j] + t[1].p[j] + t[2].p[j]) / 3 - middle[j];
                outward += Cross(t, j) * centroid, normal += t[0].n[j] * centroid;
            }
            EXPECT_GT(outward, 0) << "a triangle wound inwards";
            EXPECT_GT(normal, 0) << "a normal pointing inwards";
            for (const Corner& k : t)
                EXPECT_TRUE(std::any_of(c.corners.begin(), c.corners.end(), [&](const std::array<float, 3>& q) {
                    return std::fabs(k.p[0] - q[0]) < 1e-3f && std::fabs(k.p[1] - q[1]) < 1e-3f &&
                           std::fabs(k.p[2] - q[2]) < 1e-3f;
                })) << "a corner at " << k.p[0] << ", " << k.p[1] << ", " << k.p[2] << " that is none of the hull's";
        }
    }
    // The big rock: no face level or upright, but its bottom, sunk in the ground.
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    const auto rock = std::find_if(manifest.models.begin(), manifest.models.end(),
                                   [](const ManifestModel& m) { return m.path == "WorldStuff/rockBIG.d3d"; });
    ASSERT_NE(rock, manifest.models.end());
    std::vector<Triangle> triangles;
    ASSERT_TRUE(Triangles(Manifest_ModelText(*rock), &triangles));
    ASSERT_FALSE(triangles.empty());
    for (const Triangle& t : triangles) {
        float n[3], length = 0;
        for (int j = 0; j < 3; ++j) n[j] = Cross(t, j), length += n[j] * n[j];
        const float up = n[2] / std::sqrt(length);
        if (up < -0.5f && std::max({t[0].p[2], t[1].p[2], t[2].p[2]}) < 0) continue;  // its bottom
        EXPECT_LT(std::fabs(up), 0.99f) << "a level face at " << t[0].p[2];
        EXPECT_GT(std::fabs(up), 0.01f) << "an upright face at " << t[0].p[0] << ", " << t[0].p[1];
    }
}

// A flat face of a triangle: the axis it is square to, its coordinate on
// that axis, which way it faces, and its extent in the plane.
struct Flat {
    int axis;
    float at, facing;
    float low[2], high[2];
    bool drawColoured;
    uint32_t colour;
};

bool FlatOf(const Triangle& t, Flat* f)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(t[0].p[axis] - t[1].p[axis]) > 1e-3f || std::fabs(t[0].p[axis] - t[2].p[axis]) > 1e-3f) continue;
        const float w = Cross(t, axis);
        if (std::fabs(w) < 1e-6f) return false;
        f->axis = axis, f->at = t[0].p[axis], f->facing = w > 0 ? 1.0f : -1.0f;
        for (int k = 0; k < 2; ++k) {
            const int j = (axis + 1 + k) % 3;
            f->low[k] = std::min({t[0].p[j], t[1].p[j], t[2].p[j]});
            f->high[k] = std::max({t[0].p[j], t[1].p[j], t[2].p[j]});
        }
        f->drawColoured = t[0].drawColoured, f->colour = t[0].colour;
        return true;
    }
    return false;
}

// Where a model's faces meet, the first place where they do not meet corner to
// corner, or "": a corner lying along another triangle's edge, between its
// ends, where that edge is a crease or an outline (no triangle in its plane,
// facing its way, has it the other way round, as the two halves of a flat
// quad share their diagonal), or two corners a rounding apart. Such an edge
// is filled a fraction of a pixel apart from its neighbours' and leaves
// single pixels to what lies behind.
std::string FirstSeamApart(const std::vector<Triangle>& triangles)
{
    using P = std::array<double, 3>;
    constexpr double Near = 2e-3;
    const auto at = [](const Corner& k) { return P{k.p[0], k.p[1], k.p[2]}; };
    const auto normal = [&](const Triangle& t) {
        const P a = at(t[0]), b = at(t[1]), c = at(t[2]);
        const P u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        P n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::hypot(n[0], n[1], n[2]);
        for (double& x : n) x = length > 0 ? x / length : 0;
        return n;
    };
    std::vector<P> corners;
    std::map<std::pair<P, P>, std::vector<P>> edges;  // the normals of the triangles along each directed edge
    for (const Triangle& t : triangles)
        for (int e = 0; e < 3; ++e) {
            corners.push_back(at(t[size_t(e)]));
            edges[{at(t[size_t(e)]), at(t[size_t((e + 1) % 3)])}].push_back(normal(t));
        }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    const auto text = [](const P& p) {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    };
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size() && corners[j][0] - corners[i][0] <= Near; ++j)
            if (std::hypot(corners[j][1] - corners[i][1], corners[j][2] - corners[i][2]) <= Near)
                return "corners " + text(corners[i]) + " and " + text(corners[j]) + " a rounding apart";
    for (const auto& [edge, normals] : edges) {
        const auto& [a, b] = edge;
        const auto twin = edges.find({b, a});
        bool flat = false;
        if (twin != edges.end())
            for (const P& n : normals)
                for (const P& m : twin->second) flat = flat || n[0] * m[0] + n[1] * m[1] + n[2] * m[2] > 0.9999;
        if (flat) continue;
        const P d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        auto q = std::lower_bound(corners.begin(), corners.end(), P{std::min(a[0], b[0]) - Near, -1e30, -1e30});
        for (; q != corners.end() && (*q)[0] <= std::max(a[0], b[0]) + Near; ++q) {
            const P w = {(*q)[0] - a[0], (*q)[1] - a[1], (*q)[2] - a[2]};
            const double s = (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / length2;
            const double off = std::hypot(w[0] - s * d[0], w[1] - s * d[1], w[2] - s * d[2]);
            if (off > Near || s * std::sqrt(length2) <= Near || (1 - s) * std::sqrt(length2) <= Near) continue;
            return "the corner " + text(*q) + " along the edge from " + text(a) + " to " + text(b);
        }
    }
    return "";
}

// Every model the game loads is built of parts; none shows a face upwards at
// its origin's height, where the floors are drawn (the sofa's top there
// flickered against the living-room floor); and no two faces of different
// colour share a plane and a direction over some area, but for undersides
// resting on the floor. Texture positions stay inside the texture: the game
// draws models with page entries, and beyond an entry lie other pictures or
// see-through gaps (the torsos, which hang below their origin, vanished).
// Its faces meet corner to corner (FirstSeamApart): the forest's edge had 117
// corners along other faces' edges, where its banks, hills, walls and trees
// meet, and the other models 507 more.
TEST(ContentModelsTest, EveryGameModelStandsOnTheGroundWithoutCoincidentSurfaces)
{
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    ASSERT_GE(manifest.models.size(), 191u);
    for (const ManifestModel& model : manifest.models) {
        SCOPED_TRACE(model.path);
        EXPECT_FALSE(model.form.empty()) << "a model of one shape";
        std::ifstream file(folder + "/" + model.path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, Manifest_ModelText(model)) << "the build's file is not the manifest's";
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(text, &triangles));
        EXPECT_EQ(FirstSeamApart(triangles), "") << "faces meeting apart";
        std::vector<Flat> flats;
        int onFloor = 0;
        int outside = 0;
        for (const Triangle& t : triangles)
            for (const Corner& k : t)
                if ((k.uv[0] < 0 || k.uv[0] > 1 || k.uv[1] < 0 || k.uv[1] > 1) && ++outside == 1)
                    ADD_FAILURE() << "texture position " << k.uv[0] << ", " << k.uv[1] << " outside the texture";
        for (const Triangle& t : triangles) {
            Flat f;
            if (!FlatOf(t, &f)) continue;
            if (f.axis == 2 && f.facing > 0 && std::fabs(f.at) < 0.01f && ++onFloor == 1)
                ADD_FAILURE() << "a face upwards at the floor's height, over x " << f.low[1] << ".." << f.high[1];
            flats.push_back(f);
        }
        int coincident = 0;
        for (size_t i = 0; i < flats.size(); ++i)
            for (size_t j = i + 1; j < flats.size(); ++j) {
                const Flat& a = flats[i];
                const Flat& b = flats[j];
                if (a.axis != b.axis || a.facing != b.facing || std::fabs(a.at - b.at) > 0.01f) continue;
                if (a.axis == 2 && a.facing < 0 && a.at < 0.01f) continue;  // undersides on the floor are never seen
                if (a.drawColoured == b.drawColoured && a.colour == b.colour) continue;
                const float overlap0 = std::min(a.high[0], b.high[0]) - std::max(a.low[0], b.low[0]);
                const float overlap1 = std::min(a.high[1], b.high[1]) - std::max(a.low[1], b.low[1]);
                if (overlap0 > 0.05f && overlap1 > 0.05f && ++coincident == 1)
                    ADD_FAILURE() << "two surfaces of different colour share the plane " << "xyz"[a.axis] << " = " << a.at;
            }
    }
}

// The models the menu draws both under the light and without it with the
// same textures: the living room's figures (the heads and bodies of the
// characters its four slots show, the boots, the gamepads), which the
// character page draws unlit once their players are ready and the match
// draws unlit, and the props beside them (boombox, skateboard, marshmallow
// gun), which the match draws unlit. The bought characters likewise; the
// dragon's body is the turtle's in red, and the match draws its head with a
// texture of its own.
struct DrawnBothWays {
    const char* path;
    std::vector<std::string> textures;
};
const DrawnBothWays LivingRoomModels[] = {
    {"PlayerParts/heads/deerHead.d3d", {"bg_deerhead_tex"}},
    {"PlayerParts/torsos/deerBody.d3d", {"bg_deerhead_tex"}},
    {"PlayerParts/heads/rabbitHead.d3d", {"bg_rabbit_tex"}},
    {"PlayerParts/torsos/rabbitBody.d3d", {"bg_rabbit_tex"}},
    {"PlayerParts/heads/bearHead.d3d", {"bg_bear_tex"}},
    {"PlayerParts/torsos/bearBody.d3d", {"bg_bear_tex"}},
    {"PlayerParts/heads/ramHead.d3d", {"bg_ram_tex"}},
    {"PlayerParts/torsos/ramBody.d3d", {"bg_ram_tex"}},
    {"PlayerParts/heads/duckHead.d3d", {"bg_duck_tex"}},
    {"PlayerParts/torsos/duckBody.d3d", {"bg_duck_tex"}},
    {"PlayerParts/heads/lionHead.d3d", {"bg_lion_tex"}},
    {"PlayerParts/torsos/lionBody.d3d", {"bg_lion_tex"}},
    {"PlayerParts/heads/turtleHead.d3d", {"bg_turtle_tex"}},
    {"PlayerParts/torsos/turtleBody.d3d", {"bg_turtle_tex", "bg_turtle_red_tex"}},
    {"PlayerParts/heads/sharkHead.d3d", {"bg_shark_tex"}},
    {"PlayerParts/torsos/sharkBody.d3d", {"bg_shark_tex"}},
    {"PlayerParts/heads/Dragon_Head_Player.d3d", {"bg_dragon_tex", "bg_dragonplyr_tex"}},
    {"PlayerParts/feet/leftBoot.d3d", {"bg_shoes_tex", "bg_shoes_tex2", "bg_shoes_tex3", "bg_shoes_tex4"}},
    {"PlayerParts/feet/rightBoot.d3d", {"bg_shoes_tex", "bg_shoes_tex2", "bg_shoes_tex3", "bg_shoes_tex4"}},
    {"Misc/controller.d3d", {"bg_controller_tex", "bg_controller_tex2", "bg_controller_tex3", "bg_controller_tex4"}},
    {"Weapons/boombox.d3d", {"bg_boombox_tex"}},
    {"WorldStuff/skateboard.d3d", {"bg_skateboard_tex"}},
    {"Weapons/marshmellowGun.d3d", {"bg_marshmallow_gun_tex"}},
};

// Under the game's light a model shows its texture in that light, whatever
// its vertices' colours: a vertex colour is only the diffuse colour, and the
// game defines no light but the ambient one. Each model the game draws so
// (its "lit" textures, "both:" or not, and the living room's models above) shows
// every coloured part through those textures: the texel under a coloured
// part's vertex is the part's colour times the texture's, as the part shows
// unlit, and the texel under any other vertex is the texture's own woven
// colour, never a cell. A painted texture (the rock, which the camp also lays
// whole over its cliff and valley) holds each colour in a spot, the texel
// under a coloured part's vertex, in the part's own colour; under any other
// vertex lies none of its spots. A model drawn lit only keeps its parts' colours on
// its vertices; one drawn both ways keeps none, so that unlit, in white, it
// shows each colour once (and in the draw colour, as its white parts do).
// Which part a vertex belongs to is read from the model in its parts' colours.
TEST(ContentModelsTest, ModelsDrawnUnderTheLightCarryTheirColoursInTheirTextures)
{
    std::vector<uint8_t> bytes;
    ASSERT_EQ(BuiltGameData_Load(bytes), "");
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    int lit = 0;
    for (const ManifestModel& model : manifest.models) {
        std::vector<std::pair<std::string, bool>> drawn;  // texture, drawn unlit too
        for (const std::string& name : model.litTextures) drawn.emplace_back(name, false);
        for (const std::string& name : model.bothTextures) drawn.emplace_back(name, true);
        for (const DrawnBothWays& both : LivingRoomModels)
            for (const std::string& name : both.textures)
                if (model.path == both.path && std::count(drawn.begin(), drawn.end(), std::make_pair(name, true)) == 0)
                    drawn.emplace_back(name, true);
        if (drawn.empty()) continue;
        ++lit;
        std::ifstream file(folder + "/" + model.path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<Triangle> triangles, parts;
        ASSERT_TRUE(Triangles(text, &triangles)) << model.path;
        ASSERT_TRUE(InPartColours(model, &parts)) << model.path;
        ASSERT_EQ(parts.size(), triangles.size()) << model.path;
        for (const auto& [name, unlitToo] : drawn) {
            SCOPED_TRACE(model.path + " drawn with " + name + (unlitToo ? " both ways" : " lit"));
            const int32_t index = Background_IndexOfName(name.c_str());
            ASSERT_GE(index, 0);
            const TPageEntry* e = Background_FromIndex(index)->entry;
            const ManifestBackground& background = manifest.backgrounds[size_t(index)];
            const uint32_t base = background.coloured ? background.colour : 0xFFFFFF;
            int wrong = 0;
            for (size_t t = 0; t < triangles.size(); ++t)
                for (size_t j = 0; j < 3; ++j) {
                    const Corner& k = triangles[t][j];
                    const Corner& part = parts[t][j];
                    const std::array<int, 4> texel =
                        PagePixel(e, e->targetX + int32_t(k.uv[0] * float(e->targetWidth)),
                                  e->targetY + int32_t(k.uv[1] * float(e->targetHeight)));
                    bool right = texel[3] == 255 && k.drawColoured == (part.drawColoured || unlitToo);
                    if (!background.coloured && part.drawColoured) {
                        for (const uint32_t spot : background.cells) {
                            int apart = 0;
                            for (int c = 0; c < 3; ++c)
                                apart = std::max(apart, std::abs(texel[c] - int(spot >> (16 - 8 * c) & 0xFF)));
                            right = right && apart > 3;
                        }
                    }
                    for (int c = 0; c < 3 && (background.coloured || !part.drawColoured); ++c) {
                        const float own = float(base >> (16 - 8 * c) & 0xFF);
                        if (part.drawColoured) {
                            // The weave lays a twelfth of the half colour over every other square.
                            right = right && texel[c] >= int(own * 0.93f) - 1 && texel[c] <= int(own) + 1;
                        } else {
                            // The part's colour, lit from above on its vertices (tops full,
                            // undersides at 0.6); the colour is red in the low byte.
                            const float colour = float(part.colour >> (8 * c) & 0xFF) / (0.8f + 0.2f * part.n[2]);
                            right = right && std::fabs(float(texel[c]) - own * colour / 255) <= 3;
                        }
                    }
                    if (!right && ++wrong == 1)
                        ADD_FAILURE() << (part.drawColoured ? "an uncoloured" : "a coloured") << " part's vertex "
                                      << (k.drawColoured ? "in the draw colour" : "in a colour of its own")
                                      << ", its texel (" << texel[0] << ", " << texel[1] << ", " << texel[2]
                                      << ") at " << k.uv[0] << ", " << k.uv[1];
                }
        }
    }
    EXPECT_GE(lit, 50);
    // Models without colours of their own in a texture that carries cells for
    // others (the dragon enemy and the worm boss in the dragon's green) keep
    // off the cells: every texel under them is the texture's woven colour.
    const std::pair<const char*, const char*> sharing[] = {
        {"Enemy/Dragon_Feet.d3d", "bg_dragon_tex"},         {"Enemy/Dragon_HeadTop.d3d", "bg_dragon_tex"},
        {"Enemy/Dragon_LowerJaw.d3d", "bg_dragon_tex"},     {"Enemy/Dragon_Torso.d3d", "bg_dragon_tex"},
        {"Enemy/Dragon_HeadTop_Boss.d3d", "bg_dragon_tex"}, {"Enemy/Dragon_LowerJaw_Boss.d3d", "bg_dragon_tex"},
        {"Enemy/DragonTorsoOnly_Boss.d3d", "bg_dragon_tex"}, {"Enemy/dragonWeakSpot_Boss.d3d", "bg_dragon_tex"},
    };
    for (const auto& [path, name] : sharing) {
        SCOPED_TRACE(std::string(path) + " drawn with " + name);
        const int32_t index = Background_IndexOfName(name);
        ASSERT_GE(index, 0);
        ASSERT_FALSE(manifest.backgrounds[size_t(index)].cells.empty());
        const TPageEntry* e = Background_FromIndex(index)->entry;
        const uint32_t base = manifest.backgrounds[size_t(index)].colour;
        std::ifstream file(folder + "/" + path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(text, &triangles));
        int wrong = 0;
        for (const Triangle& t : triangles)
            for (const Corner& k : t) {
                const std::array<int, 4> texel = PagePixel(e, e->targetX + int32_t(k.uv[0] * float(e->targetWidth)),
                                                           e->targetY + int32_t(k.uv[1] * float(e->targetHeight)));
                bool woven = texel[3] == 255;
                for (int c = 0; c < 3; ++c) {
                    const float own = float(base >> (16 - 8 * c) & 0xFF);
                    woven = woven && texel[c] >= int(own * 0.93f) - 1 && texel[c] <= int(own) + 1;
                }
                if (!woven && ++wrong == 1)
                    ADD_FAILURE() << "a vertex on a cell, its texel (" << texel[0] << ", " << texel[1] << ", "
                                  << texel[2] << ") at " << k.uv[0] << ", " << k.uv[1];
            }
    }
    BuiltGameData_Unload(bytes);
}

// The distance along the ray (origin o, direction d) to where it meets the
// triangle, or a negative number when it misses.
float Hit(const Triangle& t, const float o[3], const float d[3])
{
    float e1[3], e2[3], p[3], q[3], s[3];
    for (int j = 0; j < 3; ++j) e1[j] = t[1].p[j] - t[0].p[j], e2[j] = t[2].p[j] - t[0].p[j], s[j] = o[j] - t[0].p[j];
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    cross(d, e2, p);
    const float det = dot(e1, p);
    if (std::fabs(det) < 1e-9f) return -1;
    const float u = dot(s, p) / det;
    cross(s, e1, q);
    const float v = dot(d, q) / det;
    if (u < 0 || v < 0 || u + v > 1) return -1;
    return dot(e2, q) / det;
}

// A house a player stands behind is drawn see-through: culling off, each
// pixel it covers keeps what was drawn there times one minus the texture's
// grey, bg_gray66's (90, 90, 90), once for every face that passes the depth
// test there in the model's order. Seen from above at the match camera's
// angles, from any side, the houses' faces come nearest first, so the depth
// test keeps all layers but one out (two on the door and windows in front of
// their wall): what lies behind keeps close to 0.65 of its light. Drawn floor
// and walls first and roof last, three and four layers multiplied it to a
// dark block.
TEST(ContentModelsTest, TheSeeThroughHouseLooksLetWhatIsBehindShow)
{
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    const auto grey = std::find_if(manifest.backgrounds.begin(), manifest.backgrounds.end(),
                                   [](const ManifestBackground& b) { return b.name == "bg_gray66"; });
    ASSERT_NE(grey, manifest.backgrounds.end());
    ASSERT_TRUE(grey->coloured && grey->plain);
    const float passed = 1.0f - float(grey->colour & 0xFF) / 255.0f;
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    for (const char* path : {"WorldStuff/house2.d3d", "WorldStuff/house2_m.d3d", "WorldStuff/logCabin.d3d"}) {
        SCOPED_TRACE(path);
        std::ifstream file(folder + "/" + path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(text, &triangles));
        for (const float elevation : {90.0f, 60.0f, 45.0f})
            for (const float azimuth : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f}) {
                const float e = elevation * 3.14159265f / 180, a = azimuth * 3.14159265f / 180;
                const float d[3] = {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), -std::sin(e)};
                int rays = 0;
                float light = 0;
                // A grid over the ground, a little off the faces' edges.
                for (float gx = -150.37f; gx < 150; gx += 9.1f)
                    for (float gy = -250.21f; gy < 250; gy += 9.3f) {
                        const float o[3] = {gx - 1000 * d[0], gy - 1000 * d[1], -1000 * d[2]};
                        float nearest = 1e30f;
                        int layers = 0;
                        for (const Triangle& t : triangles) {
                            const float at = Hit(t, o, d);
                            if (at < 0 || at >= nearest - 1e-3f) continue;
                            nearest = at;
                            ++layers;
                        }
                        if (!layers) continue;
                        ++rays;
                        light += std::pow(passed, float(layers));
                    }
                ASSERT_GT(rays, 100) << elevation << " " << azimuth;
                EXPECT_GT(light / float(rays), 0.6f) << "from elevation " << elevation << ", azimuth " << azimuth;
            }
    }
}

// The stated measures of the models the game loads from files: the swung
// sword's and bat's models are drawn with their origin at the middle of the
// 96-long body that hits, so each spans 48 either way along x; the
// flagpole's model is the pole alone, 8 across (its Draw draws the flag
// beside it, a wall that waves and is lowered by night); the swing frame,
// drawn unscaled, holds its top bar along y at height 125 (the ropes hang
// from it) and its legs 90 either side of its middle, where its posts are.
TEST(ContentModelsTest, GameModelsHoldTheirStatedMeasures)
{
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    const auto corners = [&](const char* path) {
        std::ifstream file(folder + "/" + path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<Triangle> triangles;
        EXPECT_TRUE(Triangles(text, &triangles)) << path;
        std::vector<Corner> all;
        for (const Triangle& t : triangles) all.insert(all.end(), t.begin(), t.end());
        return all;
    };
    struct Span {
        const char* path;
        float low, high;  // along x
    } spans[] = {{"Weapons/sword.d3d", -48, 48},
                 {"Weapons/baseballBat.d3d", -48, 48},
                 {"WorldStuff/flagPole.d3d", -4, 4}};
    for (const Span& s : spans) {
        float low = 1e9f, high = -1e9f;
        for (const Corner& k : corners(s.path)) low = std::min(low, k.p[0]), high = std::max(high, k.p[0]);
        EXPECT_NEAR(low, s.low, 2.0f) << s.path;
        EXPECT_NEAR(high, s.high, 2.0f) << s.path;
    }
    // The swing frame: what lies high up over its middle line is the bar,
    // centred at 125 and running along y to both legs; what stands on the
    // ground is the legs.
    float barLow = 1e9f, barHigh = -1e9f, barBottom = 1e9f, barTop = -1e9f;
    std::vector<float> legs;
    for (const Corner& k : corners("WorldStuff/swingSet.d3d")) {
        if (k.p[2] > 100 && std::fabs(k.p[0]) < 4) {
            barLow = std::min(barLow, k.p[1]), barHigh = std::max(barHigh, k.p[1]);
            barBottom = std::min(barBottom, k.p[2]), barTop = std::max(barTop, k.p[2]);
        }
        if (k.p[2] < 0.01f) legs.push_back(k.p[1]);
    }
    EXPECT_NEAR((barBottom + barTop) / 2, 125, 1.0f) << "the bar's height";
    EXPECT_LT(barTop - barBottom, 10) << "one bar";
    EXPECT_LE(barLow, -85) << "the bar runs along y";
    EXPECT_GE(barHigh, 85) << "the bar runs along y";
    ASSERT_FALSE(legs.empty());
    for (float y : legs) EXPECT_NEAR(std::fabs(y), 90, 6) << "a leg";
    EXPECT_LT(*std::min_element(legs.begin(), legs.end()), 0);
    EXPECT_GT(*std::max_element(legs.begin(), legs.end()), 0);
}

// The highest point of the triangles over (x, y), or -1e9 where they lie over
// nothing; each triangle moved by `at` and its heights scaled by `sz`.
float TopOver(const std::vector<Triangle>& triangles, const float at[3], float sz, float x, float y)
{
    float top = -1e9f;
    for (const Triangle& t : triangles) {
        float px[3], py[3];
        for (int j = 0; j < 3; ++j) px[j] = t[size_t(j)].p[0] + at[0], py[j] = t[size_t(j)].p[1] + at[1];
        const float d = (py[1] - py[2]) * (px[0] - px[2]) + (px[2] - px[1]) * (py[0] - py[2]);
        if (std::fabs(d) < 1e-6f) continue;  // upright: over nothing
        const float u = ((py[1] - py[2]) * (x - px[2]) + (px[2] - px[1]) * (y - py[2])) / d;
        const float v = ((py[2] - py[0]) * (x - px[2]) + (px[0] - px[2]) * (y - py[2])) / d;
        const float w = 1 - u - v;
        if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
        top = std::max(top, (u * t[0].p[2] + v * t[1].p[2] + w * t[2].p[2] + at[2]) * sz);
    }
    return top;
}

// The living room shows what the players bought on what it stands on: the
// hair bow rides on the boombox (its transform, squash included), the mohawk
// stands on the dresser, the crown sits on the television set. Each is drawn
// at the point the menu's Draw gives it, under the same transform as its
// support, which moves and turns both alike (the menu object at the origin,
// the set slid by nothing): where the item is lowest it rests within a unit
// or two of its support's top, right under it. The dresser, 24 high with its
// top at 25, left the mohawk hanging 39 over it.
TEST(ContentModelsTest, TheLivingRoomsBoughtItemsStandOnWhatTheyAreShownOn)
{
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    const auto built = [&](const char* path) {
        std::ifstream file(folder + "/" + path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<Triangle> triangles;
        EXPECT_TRUE(Triangles(text, &triangles)) << path;
        return triangles;
    };
    const struct Row {
        const char* item;
        float at[3];
        const char* support;
        float supportAt[3];
        float squash;  // the shared transform's height scale
    } rows[] = {
        {"PlayerParts/wearables/hairbow.d3d", {100, 100, 25}, "Weapons/boombox.d3d", {100, 100, 2}, 0.975f},
        {"PlayerParts/wearables/hairbow.d3d", {100, 100, 25}, "Weapons/boombox.d3d", {100, 100, 2}, 1.025f},
        {"PlayerParts/wearables/mohawk.d3d", {-153, -130, 64}, "WorldStuff/dresser.d3d", {-150, -140, 1}, 1},
        {"PlayerParts/wearables/crown.d3d", {40, -8, 52}, "PlayerParts/heads/tvHead_big.d3d", {20, -8, 4}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " on " + row.support + " squashed to " + std::to_string(row.squash));
        const std::vector<Triangle> item = built(row.item), support = built(row.support);
        ASSERT_FALSE(item.empty());
        ASSERT_FALSE(support.empty());
        float lowest = 1e9f;
        for (const Triangle& t : item)
            for (const Corner& k : t) lowest = std::min(lowest, (k.p[2] + row.at[2]) * row.squash);
        // The foot farthest from the support's top under it.
        int feet = 0;
        float worst = -1, worstTop = 0, worstX = 0, worstY = 0;
        for (const Triangle& t : item)
            for (const Corner& k : t) {
                if ((k.p[2] + row.at[2]) * row.squash > lowest + 0.5f) continue;
                ++feet;
                const float x = k.p[0] + row.at[0], y = k.p[1] + row.at[1];
                const float top = TopOver(support, row.supportAt, row.squash, x, y);
                if (std::fabs(lowest - top) > worst) worst = std::fabs(lowest - top), worstTop = top, worstX = x, worstY = y;
            }
        ASSERT_GT(feet, 0);
        EXPECT_LE(worst, 2.0f) << "its foot at " << lowest << ", the support's top under it at " << worstTop
                               << " (at " << worstX << "," << worstY << ")";
    }
}

// Every prop whose body is stated and that draws a model from a file: the
// model, as its Draw scales and turns it, covers the body the engine makes
// from data.win, so that players neither walk into drawn walls nor stop at
// nothing. The body takes the placed scale, the drawing its own; where the
// body is only the prop's foot (a pole, a trunk, a sign's post) the model's
// foot is measured: what lies within `foot` of its lowest point. Each edge
// may miss by 4, or a tenth of the body's span on that axis (roofs
// overhang, round parts are many-sided), unless the row says less. A model
// is placed as its Draw places it: moved along its own x, lifted, laid on
// its side or tipped over, then turned with the body, whose x axis is the
// heading. A prop drawn at a random scale has a row at each end. Things
// that rest on the ground at a stated height reach down to the floor, no
// further; round things (balls, discs) have a round outline.
TEST(ContentModelsTest, PropModelsCoverTheBodiesTheyStandFor)
{
    std::vector<uint8_t> bytes;
    ASSERT_EQ(BuiltGameData_Load(bytes), "");
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    struct Offset {
        float x, y;
    };
    static const float FenceEdge[4] = {-16, 16, 0, 0};
    // A present builds its 30 by 30 box when it lands.
    static const float PresentBox[4] = {-15, 15, -15, 15};
    static const float MerryBars[4] = {-64, 64, -64, 64};
    constexpr float Free = std::numeric_limits<float>::quiet_NaN();
    const struct Prop {
        const char* object;  // whose Draw draws the model
        const char* model;
        float drawScale;  // the Draw's scale on x and y
        float bodyScale;  // the placement's scale, which the body takes
        float turn;       // the Draw's turn beyond the body's
        float foot;       // 0: the whole model
        const char* body = nullptr;  // the object whose body stands for it, if not its own
        std::vector<Offset> at = {{0, 0}};  // where those bodies stand from the prop
        const float* bound = nullptr;       // x low, high, y low, high of a body its Create binds
        float bodyScaleY = 0;               // the placement's y scale, where it is not bodyScale
        float dx = 0;      // the Draw puts the model this far out along the body's x
        float tiltX = 0;   // laid on its side first: turned about x (0 or 90)
        float tiltY = 0;   // or tipped about y (0, 90 or 180)
        float lift = 0;    // the model's z raised by this before it is laid down
        float rest = Free;  // the height it is drawn at while resting on the ground
        float raise = 0;   // and what the Draw adds to that height after turning it
        float slack = 0;   // each edge's miss, where it is less than the rule's
        bool round = false;
        float tail = 0;    // the model reaches this far behind the body's centre, a tail the body leaves out
    } props[] = {
        {"obj_house1", "WorldStuff/house2.d3d", 1, 1, 0, 0},
        {"obj_house1", "WorldStuff/house2_m.d3d", 1, 1, 0, 0},
        {"obj_house1", "WorldStuff/logCabin.d3d", 1, 1, 0, 0},
        // The rocks and the booth scale their model as their body is scaled.
        {"obj_rock", "WorldStuff/rock.d3d", 1, 1, 0, 0},
        {"obj_rock_big", "WorldStuff/rockBIG.d3d", 1, 1, 0, 0},
        {"obj_barrier", "WorldStuff/concreteBarrier.d3d", 1, 1, 0, 0},
        {"obj_stopsign", "WorldStuff/stopSign.d3d", 1, 1, 180, 2},
        {"obj_mossylog", "WorldStuff/mossyLog.d3d", 1, 1, 0, 0},
        {"obj_tollbooth", "WorldStuff/ticketBooth.d3d", 1, 1, 0, 0},
        {"obj_tollboothbarrier", "WorldStuff/ticketBooth_blockade.d3d", 1, 1, 0, 0},
        // The tree is drawn at 1 to 1.5 whatever its placement, its body
        // takes the placement's scale: radius 4 in rm_forest (scale 1), 12
        // in room0 (scale 3). One trunk cannot fit both: at any draw scale
        // the two bodies differ by 8 in radius, and across the draw range
        // room0 asks for a trunk of 8 or more at scale 1, rm_forest one of
        // 5.3 or less at 1.5. The trunk, as thick from its foot up into the
        // crown, fits the forest's trees at both ends (the match's figure
        // rows hold it at the feet and the shoulders, and room0's gap).
        {.object = "obj_tree", .model = "WorldStuff/tree.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 2,
         .slack = 1},
        {.object = "obj_tree", .model = "WorldStuff/tree.d3d", .drawScale = 1.5f, .bodyScale = 1, .turn = 0,
         .foot = 2, .slack = 1},
        {"obj_tree2", "WorldStuff/tree2.d3d", 1, 1, 0, 2},
        // The water tower has no body: its three posts are its legs.
        {"obj_watertower", "WorldStuff/watertower.d3d", 1, 1, 0, 0, "obj_watertower_wall", {{-87, -55}, {86, -55}, {0, 84}}},
        {"obj_mailbox", "WorldStuff/mailbox.d3d", 1, 1, 0, 0},
        {"obj_trafficcone", "WorldStuff/trafficCone.d3d", 1, 1, 0, 0},
        {"obj_pottedplant", "WorldStuff/pottedplant.d3d", 1, 1, 0, 0},
        {"obj_pottedplant", "WorldStuff/potted_plant_2.d3d", 1, 1, 0, 0},
        {"obj_tent", "WorldStuff/tent.d3d", 1, 1, 0, 0},
        {"obj_junglegym", "WorldStuff/jungleGym.d3d", 1, 1, 0, 0},
        {"obj_basketballhoop", "WorldStuff/basketballHoop.d3d", 1, 1, 0, 2},
        // The pole is drawn 1.7 times its size, turned 45 more (its foot is round).
        {"obj_flagpole", "WorldStuff/flagPole.d3d", 1.7f, 1, -45, 2},
        {"obj_logseat", "WorldStuff/logSeat.d3d", 1, 1, 0, 0},
        {"obj_forestshrub", "WorldStuff/forestShrub.d3d", 1, 1, 0, 0},
        {"obj_bush", "WorldStuff/bush.d3d", 1, 1, 0, 0},
        {"obj_bench", "WorldStuff/benchWmetal.d3d", 1, 1, 0, 0},
        // A fence piece binds a 32-long edge along its x in its Create; the
        // pieces stand 32 apart, so one that breaks leaves a gap that shows.
        {"obj_fence", "WorldStuff/picketFence.d3d", 1, 1, 0, 0, nullptr, {{0, 0}}, FenceEdge},
        {"obj_table", "WorldStuff/outsideSchoolTable.d3d", 1, 1, 0, 0},
        {"obj_bleachers", "WorldStuff/bleachers.d3d", 1, 1, 0, 0},
        {"obj_car", "WorldStuff/stationWagon.d3d", 1, 1, 0, 0},
        {"obj_streetlight", "WorldStuff/streetlight.d3d", 1, 1, 180, 2},
        // Toys drawn from files, at their own size.
        {"obj_trashcan", "WorldStuff/trashcan.d3d", 1, 1, 0, 0},
        {"obj_soccerball", "WorldStuff/SoccerBall.d3d", 1, 1, 0, 0},
        {"obj_basketball", "WorldStuff/basketball.d3d", 1, 1, 0, 0},
        {"obj_skateboard", "WorldStuff/skateboard.d3d", 1, 1, 0, 0},
        {"obj_swingseat", "WorldStuff/swingSeat.d3d", 1, 1, 0, 0},
        // The school front: the world drawing sets one piece, unturned and
        // unscaled, at each facade body's position (42.5 x 8 and 16 x 8 on the
        // north edge, end to end, 44 x 8 turned 270 on the east edge, so
        // the model lies a quarter turn from that body's frame; there the
        // north front's corner takes the first 64 and the east body, 40 x 8,
        // the rest, the two bodies side by side); the facade's own
        // model, drawn turned at all three, fits the shortest and keeps
        // inside the pieces. The north front's long piece carries the yard
        // wall on west to the room's edge, 1624 behind the facade body's
        // position, over the invisible wall the facade body leaves out.
        {.object = "obj_ctrl", .model = "WorldStuff/schoolFacade2.d3d", .drawScale = 1, .bodyScale = 42.5f, .turn = 0,
         .foot = 0, .body = "obj_schoolfacade", .bodyScaleY = 8, .tail = 1624},
        {"obj_ctrl", "WorldStuff/schoolFacade3.d3d", 1, 16, 0, 0, "obj_schoolfacade", {{0, 0}}, nullptr, 8},
        {"obj_ctrl", "WorldStuff/schoolFacade1.d3d", 1, 44, 90, 0, "obj_schoolfacade", {{0, 0}}, nullptr, 8},
        {"obj_schoolfacade", "WorldStuff/schoolFacade.d3d", 1, 16, 0, 0, nullptr, {{0, 0}}, nullptr, 8},
        // The pony's rider and base are drawn at their own size: they fit
        // the school map's two (scale 1); the suburb's, stretched to twice
        // its width, blocks 16 beyond them on either side.
        {.object = "obj_pony", .model = "WorldStuff/bumblebee_top_and_spring.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 0, .foot = 0, .slack = 2},
        {.object = "obj_pony", .model = "WorldStuff/bumblebee_base.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .slack = 2},
        {.object = "obj_soccerball", .model = "WorldStuff/SoccerBall.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .round = true},
        {.object = "obj_basketball", .model = "WorldStuff/basketball.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .round = true},
        // The present lands on the ground, with or without its balloons.
        {.object = "obj_crate", .model = "WorldStuff/present.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .bound = PresentBox, .rest = 0, .slack = 2},
        {.object = "obj_crate", .model = "WorldStuff/presentandballoon.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 0, .foot = 0, .bound = PresentBox, .rest = 0, .slack = 2},
        // Held weapons: each drawn out along its body from the owner's hand.
        {.object = "obj_sword", .model = "Weapons/sword.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 0,
         .dx = 48},
        {.object = "obj_bat", .model = "Weapons/baseballBat.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .dx = 48},
        {.object = "obj_pillow", .model = "Weapons/pillow.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 0,
         .dx = 48},
        {.object = "obj_hammer", .model = "Weapons/hammer.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 0,
         .dx = 34},
        // Flying and thrown things, turned with their heading.
        {.object = "obj_arrow", .model = "Weapons/arrow.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 0},
        {.object = "obj_bullet", .model = "Weapons/narfGun_bullet.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0},
        {.object = "obj_boombox", .model = "Weapons/boombox.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .rest = 0},
        {.object = "obj_frisbee", .model = "Weapons/frisbee.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .rest = 0, .round = true},
        {.object = "obj_bowlingball", .model = "Weapons/bowlingball.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .rest = 20, .round = true},
        {.object = "obj_dogdoo", .model = "Weapons/dogDoo.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 0,
         .rest = 0},
        {.object = "obj_boomerang", .model = "Weapons/boomerang.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .rest = 0},
        {.object = "obj_firecracker", .model = "Weapons/firecracker.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .rest = 0, .raise = 2},
        {.object = "obj_snowball", .model = "Weapons/snowBall.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .round = true},
        {.object = "obj_fastball", .model = "Weapons/baseBall.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .round = true},
        // The toast stands on its face, tipped a quarter about y; the pie
        // lands turned over, and is turned half round with its heading.
        {.object = "obj_toast", .model = "Weapons/toast.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 0,
         .tiltY = 90, .rest = 0},
        {.object = "obj_pie", .model = "Weapons/pie.d3d", .drawScale = 1, .bodyScale = 1, .turn = 180, .foot = 0,
         .tiltY = 180, .rest = 0},
        // Laid on their side, lifted and drawn 6 above their height.
        {.object = "obj_potato", .model = "Weapons/potato.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0, .foot = 0,
         .tiltX = 90, .rest = 0, .raise = 6},
        {.object = "obj_sodacan", .model = "Weapons/sodaCan.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .tiltX = 90, .lift = 2, .rest = 0, .raise = 6},
        {.object = "obj_waterballoon", .model = "Weapons/waterballoon.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0, .tiltX = 90, .lift = 2, .rest = 0, .raise = 6},
        // The paper airplane is turned half round with its heading.
        {.object = "obj_paperairplane", .model = "Weapons/paperAirplane.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0},
        // The bottle rocket's round body is its head; its stick trails
        // behind to where its flame puffs appear, 15 back. Drawn 5 out and
        // turned half round with its heading.
        {.object = "obj_rocket", .model = "Weapons/bottleRocketRocket.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0, .dx = 5, .slack = 2, .tail = 15},
        // Fists and gloves: drawn 8 out and turned half round, so the model
        // lies behind its origin (at rest; a punch swells the drawing, not
        // the body). A bear's claws replace the hands.
        {.object = "obj_fist_r", .model = "PlayerParts/hands/rightHand.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0, .dx = 8, .slack = 2, .round = true},
        {.object = "obj_fist_l", .model = "PlayerParts/hands/leftHand.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0, .dx = 8, .slack = 2, .round = true},
        {.object = "obj_fist_r", .model = "PlayerParts/hands/bearClaw_r.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0, .dx = 8, .slack = 2, .round = true},
        {.object = "obj_fist_l", .model = "PlayerParts/hands/bearClaw_l.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0, .dx = 8, .slack = 2, .round = true},
        {.object = "obj_boxingglove_r", .model = "Weapons/boxingglove_right.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0, .dx = 8, .slack = 2},
        {.object = "obj_boxingglove_l", .model = "Weapons/boxingglove_left.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 180, .foot = 0, .dx = 8, .slack = 2},
        // The flying helpers: their sensor boxes, the model turned with the body.
        {.object = "obj_chopper", .model = "Misc/helicopter.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0},
        {.object = "obj_kite", .model = "Weapons/kite_flyer.d3d", .drawScale = 1, .bodyScale = 1, .turn = 0,
         .foot = 0},
        // The merry-go-round's Create binds two crossed bars 128 long: it is
        // drawn as its bars and nothing wider (a deck under them read as a
        // solid disc).
        {.object = "obj_merrygoround", .model = "WorldStuff/merryGoRound.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 0, .foot = 0, .bound = MerryBars, .slack = 2},
        // A player's torso over its body (the animals share one form).
        {.object = "obj_player", .model = "PlayerParts/torsos/bearBody.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 0, .foot = 0},
        {.object = "obj_player", .model = "PlayerParts/torsos/TVbody.d3d", .drawScale = 1, .bodyScale = 1,
         .turn = 0, .foot = 0},
    };
    for (const Prop& prop : props) {
        SCOPED_TRACE(std::string(prop.object) + " " + prop.model);
        const int index = Object_FindByName(prop.body ? prop.body : prop.object);
        ASSERT_GE(index, 0);
        const CObjectDef* o = Object_Get(index);
        ASSERT_TRUE(prop.bound || (o->physicsEnabled && o->shapePointCount >= 2));
        // The body's span: a circle by its centre and radius (the second
        // point's x), a box or polygon by its points.
        float body[4] = {1e9f, -1e9f, 1e9f, -1e9f};
        const auto take = [&](float x, float y) {
            body[0] = std::min(body[0], x), body[1] = std::max(body[1], x);
            body[2] = std::min(body[2], y), body[3] = std::max(body[3], y);
        };
        if (prop.bound) take(prop.bound[0], prop.bound[2]), take(prop.bound[1], prop.bound[3]);
        if (prop.tail > 0) take(-prop.tail, 0);
        const float sy = prop.bodyScaleY > 0 ? prop.bodyScaleY : prop.bodyScale;
        for (const Offset& at : prop.at) {
            if (prop.bound) break;
            const float* p = o->shapePoints;
            if (o->physicsShape == 0) {
                const float r = p[2] * prop.bodyScale;
                take(at.x + p[0] * prop.bodyScale - r, at.y + p[1] * prop.bodyScale - r);
                take(at.x + p[0] * prop.bodyScale + r, at.y + p[1] * prop.bodyScale + r);
            } else {
                for (int32_t k = 0; k < o->shapePointCount; ++k)
                    take(at.x + p[2 * k] * prop.bodyScale, at.y + p[2 * k + 1] * sy);
            }
        }
        std::ifstream file(folder + "/" + prop.model, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<Triangle> triangles;
        ASSERT_TRUE(Triangles(text, &triangles));
        float lowest = 1e9f;
        for (const Triangle& t : triangles)
            for (const Corner& k : t) lowest = std::min(lowest, k.p[2]);
        // Where the Draw puts a point of the model, in the body's frame and
        // height above its resting height, with the engine's turns.
        const auto place = [&](const Corner& k, float out[3]) {
            float p[3] = {k.p[0] + prop.dx, k.p[1], k.p[2] + prop.lift};
            const auto turn = [&](float degrees, int u, int v, float sign) {
                const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a) * sign;
                const float pu = p[u], pv = p[v];
                p[u] = pu * c + pv * s, p[v] = -pu * s + pv * c;
            };
            turn(prop.tiltX, 1, 2, 1);
            turn(prop.tiltY, 0, 2, -1);
            turn(prop.turn, 0, 1, 1);
            for (int j = 0; j < 3; ++j) out[j] = p[j] * prop.drawScale;
        };
        float drawn[4] = {1e9f, -1e9f, 1e9f, -1e9f};
        float floor = 1e9f;
        std::vector<std::array<float, 2>> outline;
        for (const Triangle& t : triangles)
            for (const Corner& k : t) {
                float p[3];
                place(k, p);
                floor = std::min(floor, p[2]);
                if (prop.foot > 0 && k.p[2] > lowest + prop.foot) continue;
                drawn[0] = std::min(drawn[0], p[0]), drawn[1] = std::max(drawn[1], p[0]);
                drawn[2] = std::min(drawn[2], p[1]), drawn[3] = std::max(drawn[3], p[1]);
                outline.push_back({p[0], p[1]});
            }
        for (int e = 0; e < 4; ++e) {
            const float rule = std::max(4.0f, 0.1f * (body[e < 2 ? 1 : 3] - body[e < 2 ? 0 : 2]));
            const float slack = (prop.slack > 0 ? prop.slack : rule) + 0.01f;
            EXPECT_NEAR(drawn[e], body[e], slack) << (e < 2 ? "x " : "y ") << (e % 2 ? "high" : "low") << " edge";
        }
        if (!std::isnan(prop.rest)) {
            EXPECT_NEAR(prop.rest + prop.raise + floor, 0, 1.0f) << "its lowest point over the floor, resting";
        }
        if (prop.round) {
            // Its reach in sixteen directions about its middle: a circle's is
            // the same in each (a many-sided one's within a few per cent).
            const float cx = (drawn[0] + drawn[1]) / 2, cy = (drawn[2] + drawn[3]) / 2;
            float least = 1e9f, most = 0;
            for (int d = 0; d < 16; ++d) {
                const float a = float(d) * 3.14159265f / 8, ux = std::cos(a), uy = std::sin(a);
                float reach = 0;
                for (const auto& q : outline) reach = std::max(reach, (q[0] - cx) * ux + (q[1] - cy) * uy);
                least = std::min(least, reach), most = std::max(most, reach);
            }
            EXPECT_LT(most - least, 0.06f * most) << "not round: reaches " << least << " to " << most;
        }
    }
    BuiltGameData_Unload(bytes);
}

// Which way each model faces as its Draw turns it: a body's x axis is its
// heading, the way it flies or the way a held weapon reaches from the hand;
// a figure's heading is the way it faces (its target, where it goes, the
// aim; a figure dressed on a player's head or held in the weapon frame
// faces the aim, which that frame turns to -x), an arrow's where it points.
// A marked part of each model (a tip, a head, a nose, a face's eyes; or a
// handle, a heel) lies in the front third of its drawn length, or in the
// back third: an arrow drawn tail first flew backwards and hung short of
// what it stuck in, and the robot, the wizard, abe, the foot minion, the
// wizard boss and the worm turned their backs on the players they went for.
TEST(ContentModelsTest, ModelsFaceTheWayTheirDrawTurnsThem)
{
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    const struct Facing {
        const char* object;  // whose Draw draws it
        const char* model;
        float dx;            // the Draw puts it this far out along the heading
        float turn;          // the Draw's turn beyond the heading
        uint32_t mark;       // the colour (RRGGBB) of the marked part
        bool ahead;          // the mark lies in front (else behind)
        const char* what;
        // A part taking the draw colour: the marked part is this row of the
        // model's form, its own triangles as the build makes them, at the
        // middle of its reach along the heading.
        int part = -1;
        // Drawn at the same point as this model, over whose length it lies.
        const char* over = nullptr;
    } rows[] = {
        {"obj_arrow", "Weapons/arrow.d3d", 0, 0, 0xC0C0C8, true, "the arrow head"},
        {"obj_bullet", "Weapons/narfGun_bullet.d3d", 0, 0, 0x404040, true, "the dart's cap"},
        {"obj_hammer", "Weapons/hammer.d3d", 34, 0, 0x806040, false, "the hammer's handle"},
        {"obj_sword", "Weapons/sword.d3d", 48, 0, 0x603010, false, "the sword's grip"},
        {"obj_bat", "Weapons/baseballBat.d3d", 48, 0, 0x303030, false, "the bat's knob"},
        {"obj_paperairplane", "Weapons/paperAirplane.d3d", 0, 180, 0xFF3030, true, "the plane's nose"},
        {"obj_rocket", "Weapons/bottleRocketRocket.d3d", 5, 180, 0xFF3030, true, "the rocket's nose"},
        {"obj_firecracker", "Weapons/firecracker.d3d", 0, 0, 0xFFE040, false, "the fuse"},
        {"obj_boombox", "Weapons/boombox.d3d", 0, 0, 0x303030, true, "the speakers"},
        {"obj_boxingglove_r", "Weapons/boxingglove_right.d3d", 8, 180, 0xE8E8E8, false, "the glove's cuff"},
        {"obj_boxingglove_l", "Weapons/boxingglove_left.d3d", 8, 180, 0xE8E8E8, false, "the glove's cuff"},
        {"obj_fist_r", "PlayerParts/hands/bearClaw_r.d3d", 8, 180, 0xF8F0E0, true, "the bear's claws"},
        {"obj_fist_l", "PlayerParts/hands/bearClaw_l.d3d", 8, 180, 0xF8F0E0, true, "the bear's claws"},
        // The enemies and bosses, toward their targets.
        {"obj_enemy_robo", "Enemy/robo_upperBody_1.d3d", 0, 0, 0xFF2020, true, "the robot's eyes"},
        {"obj_enemy_robo", "Enemy/robo_upperBody_1.d3d", 0, 0, 0x404048, true, "the robot's chest plate"},
        {"obj_enemy_spewer", "Enemy/LunchLady_HeadandBody.d3d", 0, 180, 0x181818, true, "the lunch lady's eyes"},
        {"obj_enemy_spewer", "Enemy/LunchLady_Ladle.d3d", 0, 180, 0xD0D0D8, true, "the ladle's bowl"},
        {"obj_enemy_tank", "Enemy/snowman_head.d3d", 0, 180, 0xFF7A10, true, "the snowman's nose"},
        {"obj_enemy_tank", "Enemy/snowman_chestandarms.d3d", 0, 180, 0x202020, true, "the snowman's buttons"},
        {"obj_enemy_wizard", "Enemy/wizard_headandbook.d3d", 0, 0, 0x181818, true, "the wizard's eyes"},
        {"obj_enemy_wizard", "Enemy/wizard_headandbook.d3d", 0, 0, 0xA04020, true, "the wizard's spell book"},
        {"obj_enemy_dragon", "Enemy/Dragon_HeadTop.d3d", 0, 0, 0x181818, true, "the dragon's nostrils"},
        {"obj_enemy_dragon", "Enemy/Dragon_LowerJaw.d3d", 0, 0, 0xFFFFF0, true, "the dragon's teeth"},
        {"obj_enemy_dragon", "Enemy/Dragon_Torso.d3d", 0, 0, 0xF8F0C0, true, "the dragon's belly"},
        {"obj_enemy_dragon", "Enemy/Dragon_Feet.d3d", 0, 0, 0xFFF0B0, true, "the dragon's claws"},
        {"obj_enemy_abe", "Enemy/abeHead.d3d", 0, 0, 0xF0F0F0, true, "abe's shirt front"},
        {"obj_enemy_abe", "Enemy/abeFoot.d3d", 0, 0, 0, false, "abe's heel", 2},
        {"obj_enemy_abe", "Enemy/abesaxe.d3d", 25, 0, 0xC8C8D0, true, "the axe's blade"},
        {"obj_enemy_ninja", "Enemy/ninja_UpperBody.d3d", 0, 180, 0x181818, true, "the ninja's eyes"},
        {"obj_enemy_footminion", "Enemy/FootMinion.d3d", 0, 0, 0xFFB0A0, true, "the foot's toes"},
        {"obj_enemy_footminion", "Enemy/FootMinion_r.d3d", 0, 0, 0xFFB0A0, true, "the foot's toes"},
        {"obj_enemy_boss_wizard", "Enemy/wizard_boss.d3d", 0, 0, 0x181818, true, "the wizard boss's eyes"},
        {"obj_enemy_boss_wizard", "Enemy/wizard_mouth.d3d", 0, 0, 0x401010, true, "the wizard boss's mouth", -1,
         "Enemy/wizard_boss.d3d"},
        {"obj_enemy_boss_worm", "Enemy/Dragon_HeadTop_Boss.d3d", 0, 0, 0xFFE020, true, "the worm's eyes"},
        {"obj_enemy_boss_worm", "Enemy/Dragon_LowerJaw_Boss.d3d", 0, 0, 0xFFFFF0, true, "the worm's teeth"},
        // The tail end's joint holds its +x toward the segment ahead of it.
        {"obj_enemy_boss_worm_tail", "Enemy/dragonWeakSpot_Boss.d3d", 1, 0, 0, false, "the tail's spike", 1},
        {"obj_enemy_boss_alien", "Enemy/Alien_Head.d3d", 0, 180, 0x101010, true, "the alien's eyes"},
        {"obj_enemy_boss_alien", "Enemy/Alien_Torso.d3d", 0, 180, 0xFF40FF, true, "the alien's belly spot"},
        {"obj_enemy_boss_alien", "Enemy/Alien_Gun.d3d", 0, 180, 0xFF40FF, true, "the gun's muzzle"},
        {"obj_enemy_boss_alien", "Enemy/Alien_LeftFoot.d3d", 0, 180, 0, false, "the alien's heel", 2},
        {"obj_alientrail", "Enemy/Alien_Full.d3d", 0, 180, 0x101010, true, "the alien's eyes"},
        // The players' heads (the ghost's too) turned to the aim, their
        // wearables with them, and their shoes.
        {"obj_player", "PlayerParts/heads/bearHead.d3d", 0, 180, 0x181818, true, "the bear's eyes and nose"},
        {"obj_player", "PlayerParts/heads/deerHead.d3d", 0, 180, 0x181818, true, "the deer's eyes and nose"},
        {"obj_player", "PlayerParts/heads/duckHead.d3d", 0, 180, 0xFF8A10, true, "the duck's bill"},
        {"obj_player", "PlayerParts/heads/lionHead.d3d", 0, 180, 0x181818, true, "the lion's eyes"},
        {"obj_player", "PlayerParts/heads/rabbitHead.d3d", 0, 180, 0x181818, true, "the rabbit's eyes"},
        {"obj_player", "PlayerParts/heads/ramHead.d3d", 0, 180, 0x181818, true, "the ram's eyes"},
        {"obj_player", "PlayerParts/heads/sharkHead.d3d", 0, 180, 0x181818, true, "the shark's eyes"},
        {"obj_player", "PlayerParts/heads/turtleHead.d3d", 0, 180, 0x181818, true, "the turtle's eyes"},
        {"obj_player", "PlayerParts/heads/Dragon_Head_Player.d3d", 0, 180, 0x181818, true, "the dragon's nostrils"},
        {"obj_player", "PlayerParts/heads/tvHead.d3d", 0, 180, 0xC0FFC0, true, "the TV's screen"},
        {"obj_player", "PlayerParts/wearables/crown.d3d", 0, 180, 0xE02040, true, "the crown's jewel"},
        {"obj_player", "PlayerParts/wearables/nerdglasses.d3d", 0, 180, 0xE0F0FF, true, "the glasses' lenses"},
        {"obj_player", "PlayerParts/feet/leftBoot.d3d", 0, 180, 0, false, "the shoe's heel", 2},
        {"obj_player", "PlayerParts/feet/rightBoot.d3d", 0, 180, 0, false, "the shoe's heel", 2},
        // Held in the weapon frame.
        {"obj_player", "Weapons/camera.d3d", 0, 180, 0x303030, true, "the camera's lens"},
        {"obj_player", "Weapons/marshmellowGun.d3d", 0, 180, 0x303030, true, "the gun's muzzle"},
        {"obj_player", "Weapons/hairdryer.d3d", 0, 180, 0x303030, true, "the dryer's nozzle"},
        {"obj_player", "Weapons/waterpistol.d3d", 0, 180, 0x303030, true, "the pistol's muzzle"},
        {"obj_player", "Weapons/supersoaker.d3d", 0, 180, 0x303030, true, "the soaker's muzzle"},
        {"obj_player", "Weapons/confettiPopper.d3d", 0, 180, 0x303030, true, "the popper's mouth"},
        {"obj_player", "Weapons/mortarlauncher.d3d", 0, 180, 0x303030, true, "the launcher's mouth"},
        {"obj_player", "Weapons/laserPointer.d3d", 0, 180, 0x303030, true, "the pointer's lens"},
        {"obj_player", "Weapons/gumballMachinegun.d3d", 0, 180, 0x303030, true, "the gun's muzzle"},
        {"obj_player", "Weapons/narfGun.d3d", 0, 180, 0x303030, true, "the gun's muzzle"},
        {"obj_player", "Weapons/potatoGun.d3d", 0, 180, 0x303030, true, "the cannon's muzzle"},
        {"obj_player", "Weapons/bottleRocket.d3d", 0, 180, 0xFF3030, true, "the rocket's nose"},
        {"obj_player", "Weapons/paperAirplane.d3d", 0, 180, 0xFF3030, true, "the plane's nose"},
        {"obj_player", "Weapons/bow.d3d", 0, 180, 0xF0F0F0, false, "the bow's string"},
        {"obj_player", "Weapons/slingShot.d3d", 0, 180, 0xF0F0F0, false, "the sling's band"},
        {"obj_player", "Weapons/magnifyingGlass.d3d", 0, 180, 0xFFE040, true, "the glass's lens"},
        {"obj_player", "Weapons/trumpet.d3d", 0, 180, 0xFFE040, true, "the trumpet's bell"},
        {"obj_player", "Weapons/footBallPads.d3d", 0, 180, 0, true, "the pads' chest plate", 2},
        // Where the player aims and toward the nearest enemy.
        {"obj_player", "Misc/shootindArrow.d3d", 0, 0, 0, true, "the aim arrow's head", 1},
        {"obj_player", "Misc/shootindArrow2.d3d", 0, 0, 0, true, "the firing arrow's head", 1},
        {"obj_player", "Misc/indArrow.d3d", 0, 0, 0, true, "the enemy arrow's head", 1},
        // The flyers, which the yaw turns nose first into their travel.
        {"obj_chopper", "Misc/helicopter.d3d", 0, 180, 0xA0D0FF, true, "the cabin's window"},
        {"obj_kite", "Weapons/kite_flyer.d3d", 0, 180, 0xFF3030, false, "the bow on its tail"},
        // The living room's dresser, drawn unturned against the back wall,
        // faces the room (+y) and the camera: its drawers, on its narrow end
        // toward the door, went unseen.
        {"obj_mm", "WorldStuff/dresser.d3d", 0, 90, 0xE0E0E0, true, "the dresser's drawers"},
    };
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    for (const Facing& row : rows) {
        SCOPED_TRACE(std::string(row.object) + " " + row.model + ": " + row.what);
        const auto built = [&](const char* path, std::vector<Triangle>* out) {
            std::ifstream file(folder + "/" + path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            return Triangles(text, out);
        };
        std::vector<Triangle> triangles, parts, length;
        ASSERT_TRUE(built(row.model, &triangles));
        ASSERT_TRUE(built(row.over ? row.over : row.model, &length));
        const auto model = std::find_if(manifest.models.begin(), manifest.models.end(),
                                        [&](const ManifestModel& m) { return m.path == row.model; });
        ASSERT_NE(model, manifest.models.end());
        if (row.part >= 0) {
            ASSERT_LT(size_t(row.part), model->parts.size());
            ManifestModel alone = *model;
            alone.parts = {model->parts[size_t(row.part)]};
            ASSERT_TRUE(InPartColours(alone, &parts));
        } else {
            ASSERT_TRUE(InPartColours(*model, &parts));
            ASSERT_EQ(parts.size(), triangles.size());
        }
        const float a = row.turn * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
        // Along the heading, with the engine's turn about the vertical.
        const auto along = [&](const Corner& k) { return (k.p[0] + row.dx) * c + k.p[1] * s; };
        float low = 1e9f, high = -1e9f, markSum = 0, markLow = 1e9f, markHigh = -1e9f;
        int marks = 0;
        for (const Triangle& t : length)
            for (const Corner& k : t) low = std::min(low, along(k)), high = std::max(high, along(k));
        for (const Triangle& t : parts)
            for (const Corner& part : t) {
                // Coloured vertices are stored blue-green-red, shaded by how
                // far they face up (full on top, 0.8 on the sides).
                const float shade = 0.8f + 0.2f * part.n[2];
                uint32_t bgr = 0;
                for (int i = 0; i < 3; ++i)
                    bgr |= uint32_t(std::min(255.0f, float(row.mark >> (16 - 8 * i) & 0xFF) * shade + 0.5f)) << (8 * i);
                if (row.part < 0 && (part.drawColoured || part.colour != bgr)) continue;
                markSum += along(part), ++marks;
                markLow = std::min(markLow, along(part)), markHigh = std::max(markHigh, along(part));
            }
        if (row.part >= 0) markSum = (markLow + markHigh) / 2 * float(marks);
        if (marks == 0) {
            ADD_FAILURE() << "no part of colour " << std::hex << row.mark;
            continue;
        }
        const float at = (markSum / float(marks) - low) / (high - low);
        if (row.ahead) {
            EXPECT_GT(at, 2.0f / 3) << "lies at " << at << " of its length from the back";
        } else {
            EXPECT_LT(at, 1.0f / 3) << "lies at " << at << " of its length from the back";
        }
    }
}

}  // namespace
