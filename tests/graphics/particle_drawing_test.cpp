// Particle systems drawn on the recording null device: the shape quads, the
// draw order, where drawing of a system ends, the blend switches, the depths
// the room renderer walks, and the generated shape images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "engine/graphics/batcher.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/gpu_state.h"
#include "engine/physics/particle_emitters.h"
#include "engine/physics/particle_shapes.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/services/random.h"
#include "engine/world/frame_world_engine.h"
#include "tests/graphics/null_fixture.h"

namespace {

class ParticleDrawingTest : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        Particle_Reset();
        Particle_CreateShapeTextures();
        Random_SetSeed(5);
        Draw_Depth = 0;
    }
    void TearDown() override
    {
        Particle_FreeAll();
        NullGraphicsTest::TearDown();
    }
    // One draw call's vertices with the destination blend factor in force for it.
    struct Drawn {
        std::vector<VertexPCT> vertices;
        uint32_t destBlend;
    };
    std::vector<Drawn> Draws()
    {
        Batch_Submit();
        std::vector<Drawn> out;
        uint32_t destBlend = 6;
        for (const NullCall& c : device->calls) {
            if (c.kind == NULLCALL_RENDERSTATE && c.a == DEVRS_DESTBLEND) destBlend = c.b;
            if (c.kind != NULLCALL_DRAW) continue;
            Drawn d{VerticesOf(c), destBlend};
            out.push_back(d);
        }
        device->ClearLog();
        return out;
    }
    std::vector<VertexPCT> Vertices()
    {
        std::vector<VertexPCT> all;
        for (const Drawn& d : Draws()) all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        return all;
    }
    // A type of one colour with a long life.
    static int32_t Type(uint32_t colour, float alpha = 1.0f)
    {
        int32_t t = ParticleType_Create();
        ParticleType_SetShape(t, 1);
        ParticleType_SetColour1(t, int32_t(colour));
        ParticleType_SetAlpha1(t, alpha);
        return t;
    }
};

TEST_F(ParticleDrawingTest, AShapeIsASixtyFourPixelSquareAboutTheWholePixelPosition)
{
    int32_t t = Type(0x0000FF, 0.5f);  // red
    ParticleType_SetSprite(t, 99, true, false, false);  // not a sprite: the shape is drawn
    int32_t system = ParticleSystem_Create(-1, true);
    ParticleSystem_SetPosition(system, 100, 0);
    ParticleSystem_CreateParticles(system, 10.7f, 20.2f, t, 1);
    Draw_Depth = 7;
    ParticleSystem_Draw(system);
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    const float expected[6][4] = {{78, -12, 0, 0}, {142, -12, 1, 0}, {142, 52, 1, 1},
                                  {142, 52, 1, 1}, {78, 52, 0, 1},   {78, -12, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[size_t(i)].x, expected[i][0]) << i;
        EXPECT_EQ(v[size_t(i)].y, expected[i][1]) << i;
        EXPECT_EQ(v[size_t(i)].u, expected[i][2]) << i;
        EXPECT_EQ(v[size_t(i)].v, expected[i][3]) << i;
        EXPECT_EQ(v[size_t(i)].z, 7.0f);
        EXPECT_EQ(v[size_t(i)].colour, 0x7FFF0000u);  // alpha 0.5 truncated, red in device order
    }
}

TEST_F(ParticleDrawingTest, ScaleSizeAndOrientationTurnTheQuad)
{
    int32_t t = Type(0xFFFFFF);
    ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
    ParticleType_SetScale(t, 2, 1);
    ParticleType_SetOrientation(t, 90, 90, 0, 0, false);
    int32_t system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, 0, 0, t, 1);
    ParticleSystem_Draw(system);
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    // Half extents 32 by 16, turned a quarter: the top-left corner (-32, -16) lands at (-16, 32).
    EXPECT_NEAR(v[0].x, -16.0f, 1e-4);
    EXPECT_NEAR(v[0].y, 32.0f, 1e-4);
    EXPECT_NEAR(v[2].x, 16.0f, 1e-4);
    EXPECT_NEAR(v[2].y, -32.0f, 1e-4);
}

TEST_F(ParticleDrawingTest, TheDrawOrderPutsTheNewestOrTheOldestOnTop)
{
    int32_t old = Type(0x0000FF), young = Type(0x00FF00);
    int32_t system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, 0, 0, old, 1);
    ParticleSystem_CreateParticles(system, 0, 0, young, 1);
    ParticleSystem_Draw(system);
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].colour, 0xFFFF0000u);
    EXPECT_EQ(v[6].colour, 0xFF00FF00u);  // drawn last: on top

    ParticleSystem_SetDrawOrder(system, false);
    ParticleSystem_Draw(system);
    v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    EXPECT_EQ(v[6].colour, 0xFFFF0000u);
}

TEST_F(ParticleDrawingTest, DrawingEndsAtAParticleWithoutLifeOrWithABadShape)
{
    int32_t good = Type(0xFFFFFF), lifeless = Type(0xFFFFFF), odd = Type(0xFFFFFF);
    ParticleType_SetLife(lifeless, 0, 0);
    ParticleType_SetShape(odd, 14);
    int32_t system = ParticleSystem_Create(-1, true);
    for (int32_t type : {good, lifeless, good}) ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    ParticleSystem_Draw(system);
    EXPECT_EQ(Vertices().size(), 6u);

    int32_t other = ParticleSystem_Create(-1, true);
    for (int32_t type : {good, odd, good}) ParticleSystem_CreateParticles(other, 0, 0, type, 1);
    ParticleSystem_Draw(other);
    EXPECT_EQ(Vertices().size(), 6u);

    // A particle whose type is gone is skipped, and the rest are drawn.
    int32_t gone = Type(0xFFFFFF);
    int32_t third = ParticleSystem_Create(-1, true);
    for (int32_t type : {good, gone, good}) ParticleSystem_CreateParticles(third, 0, 0, type, 1);
    ParticleType_Destroy(gone);
    ParticleSystem_Draw(third);
    EXPECT_EQ(Vertices().size(), 12u);
}

TEST_F(ParticleDrawingTest, AdditiveParticlesSwitchTheBlendOnlyWhenItChangesAndNormalBlendingFollows)
{
    int32_t glow = Type(0xFFFFFF), plain = Type(0xFFFFFF);
    ParticleType_SetBlend(glow, true);
    int32_t system = ParticleSystem_Create(-1, true);
    for (int32_t type : {glow, glow, plain}) ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    ParticleSystem_Draw(system);
    std::vector<Drawn> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertices.size(), 12u);  // both additive particles in one batch
    EXPECT_EQ(draws[0].destBlend, 2u);          // one
    EXPECT_EQ(draws[1].destBlend, 6u);          // inverse source alpha

    int32_t glowing = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(glowing, 0, 0, glow, 3);
    ParticleSystem_Draw(glowing);
    ASSERT_EQ(Draws().size(), 1u);
    Frame_SetWorld(nullptr);
    // Normal blending is in force again: a later plain particle draws with it.
    ParticleSystem_CreateParticles(glowing, 0, 0, plain, 1);
    ParticleSystem_SetDrawOrder(glowing, false);
    ParticleSystem_Draw(glowing);
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].destBlend, 6u);
}

TEST_F(ParticleDrawingTest, APlainParticleDrawsWithNormalBlendingWhenTheGameLeftAdditiveOn)
{
    const int32_t plain = Type(0xFFFFFF);
    const int32_t system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, 0, 0, plain, 1);
    Blend_SetMode(1);
    ParticleSystem_Draw(system);
    const std::vector<Drawn> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].destBlend, 6u);  // inverse source alpha
}

TEST_F(ParticleDrawingTest, TheRoomRendererWalksTheAutomaticallyDrawnDepths)
{
    EXPECT_EQ(Particle_MaxDrawDepth(), -1e9);
    int32_t t = Type(0xFFFFFF);
    int32_t back = ParticleSystem_Create(-1, true), front = ParticleSystem_Create(-1, true);
    int32_t hidden = ParticleSystem_Create(-1, true), near = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(back, 100);
    ParticleSystem_SetDepth(front, -50);
    ParticleSystem_SetDepth(hidden, 500);
    ParticleSystem_SetAutoDraw(hidden, false);
    ParticleSystem_SetDepth(near, -50.005f);
    for (int32_t s : {back, front, hidden, near}) ParticleSystem_CreateParticles(s, 0, 0, t, 1);

    FrameWorld* world = EngineFrameWorld_Get();
    EXPECT_EQ(world->ParticleMaxDrawDepth(), 100.0);
    EXPECT_EQ(world->ParticleNextDrawDepth(100), -50.0);
    EXPECT_NEAR(world->ParticleNextDrawDepth(-50), -50.005, 1e-4);
    EXPECT_EQ(world->ParticleNextDrawDepth(-50.005f), -1e9);

    world->ParticleDrawAtDepth(-50);  // within 0.01: both systems, in index order
    EXPECT_EQ(Vertices().size(), 12u);
    world->ParticleDrawAtDepth(100.02);
    EXPECT_EQ(Vertices().size(), 0u);
    ParticleSystem_DrawIfAuto(hidden);
    EXPECT_EQ(Vertices().size(), 0u);
    ParticleSystem_Draw(hidden);  // part_system_drawit draws it all the same
    EXPECT_EQ(Vertices().size(), 6u);
}

TEST_F(ParticleDrawingTest, AStreamedParticleIsDrawnAtAgeZero)
{
    int32_t t = Type(0xFFFFFF);
    ParticleType_SetLife(t, 1, 1);
    int32_t system = ParticleSystem_Create(-1, true);
    int32_t emitter = ParticleEmitter_Create(system);
    ParticleEmitter_Stream(system, emitter, t, 1);
    ParticleSystem_Update(system);
    ParticleSystem_DrawIfAuto(system);
    EXPECT_EQ(Vertices().size(), 6u);
    ParticleEmitter_Stream(system, emitter, t, 0);
    ParticleSystem_Update(system);
    ParticleSystem_DrawIfAuto(system);
    EXPECT_EQ(Vertices().size(), 0u);
}

// ---- Shape images ---------------------------------------------------------------------------

uint8_t Alpha(const std::vector<uint32_t>& image, int32_t x, int32_t y)
{
    return uint8_t(image[size_t(y * PARTICLE_SHAPE_SIZE + x)] >> 24);
}

TEST(ParticleShapes, EachImageLooksLikeItsName)
{
    std::vector<std::vector<uint32_t>> images(PARTICLE_SHAPE_COUNT,
                                              std::vector<uint32_t>(PARTICLE_SHAPE_SIZE * PARTICLE_SHAPE_SIZE));
    for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
        Particle_MakeShapeImage(shape, images[size_t(shape)].data());
        int32_t covered = 0;
        for (uint32_t pixel : images[size_t(shape)]) {
            EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);  // white: the particle's colour tints it
            covered += (pixel >> 24) > 0;
        }
        EXPECT_GT(covered, 0) << Particle_ShapeName(shape);
        EXPECT_EQ(Alpha(images[size_t(shape)], 0, 0) < 64, shape != 2) << Particle_ShapeName(shape);  // only the square fills its corners
    }
    EXPECT_EQ(std::set<std::vector<uint32_t>>(images.begin(), images.end()).size(), size_t(PARTICLE_SHAPE_COUNT));

    struct Probe {
        int32_t shape, x, y;
        bool opaque;  // alpha above 200, or else below 40
    };
    const Probe probes[] = {
        {0, 31, 31, true},  {0, 34, 31, false},  // pixel: a dot
        {1, 31, 31, true},  {1, 55, 31, true},   {1, 63, 63, false},  // disk
        {2, 2, 2, true},    {2, 61, 61, true},   // square
        {3, 31, 31, true},  {3, 50, 32, true},   {3, 31, 40, false},  // line: horizontal
        {4, 31, 31, true},  {4, 31, 4, true},    {4, 10, 8, false},   // star: a point up, gaps between
        {5, 31, 31, false}, {5, 60, 31, true},   // circle: an outline
        {6, 31, 31, false}, {6, 55, 31, true},   // ring
        {7, 31, 31, true},  {7, 63, 31, false},  // sphere
        {8, 31, 31, true},  {8, 55, 55, false},  // flare
        {9, 31, 31, true},  {9, 44, 31, true},   {9, 45, 45, false},  // spark: rays along the axes
        {10, 31, 31, true},                       // explosion
        {13, 31, 31, true}, {13, 45, 31, true},   {13, 38, 27, false},  // snow: arms and gaps
    };
    for (const Probe& p : probes) {
        uint8_t a = Alpha(images[size_t(p.shape)], p.x, p.y);
        if (p.opaque)
            EXPECT_GT(a, 200) << Particle_ShapeName(p.shape) << " at " << p.x << "," << p.y;
        else
            EXPECT_LT(a, 40) << Particle_ShapeName(p.shape) << " at " << p.x << "," << p.y;
    }
    // Cloud and smoke are soft: no pixel is fully opaque, much is half covered.
    for (int32_t shape : {11, 12}) {
        int32_t soft = 0;
        for (uint32_t pixel : images[size_t(shape)]) soft += (pixel >> 24) > 20 && (pixel >> 24) < 235;
        EXPECT_GT(soft, 600) << Particle_ShapeName(shape);
    }
}

}  // namespace
