// physics_particle_draw and physics_particle_draw_ext on the null device:
// which particles are drawn, where the sprite frame's quad lands, its
// colour, scale and turn, and runs longer than one batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/physics/physics_builtins.h"
#include "engine/physics/physics_world.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"

namespace {

class PhysicsParticleDrawing : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        static const bool registered = (Physics_RegisterBuiltins(), true);
        (void)registered;
        room = new CRoomData();
        room->physicsWorld = new CPhysicsWorld(0.1f, 60);
        ActiveRoom = room;
        // A 4 x 2 frame with its origin at (1, 1).
        std::vector<uint32_t> pixels(8, 0xFFFFFFFFu);
        auto* sprite = new CSprite();
        ASSERT_TRUE(sprite->SetFromPixels(pixels.data(), 4, 2, 1, false, false, false, 1, 1, true));
        spriteIndex = Sprite_Append(sprite);
    }
    void TearDown() override
    {
        ActiveRoom = nullptr;
        delete room->physicsWorld;
        room->physicsWorld = nullptr;
        delete room;
        NullGraphicsTest::TearDown();
    }
    void Particle(float x, float y, uint32_t flags, int32_t category)
    {
        const uint8_t colour[4] = {0x11, 0x22, 0x33, 0x44};
        ASSERT_GE(room->physicsWorld->particles.Create(flags, b2Vec2(x, y), b2Vec2(0, 0), colour, category), 0);
    }
    std::vector<VertexPCT> Vertices() { return DrawnVertices(); }
    CRoomData* room = nullptr;
    int32_t spriteIndex = -1;
};

TEST_F(PhysicsParticleDrawing, TheFrameSitsAtThePixelPositionLessTheOriginInTheParticlesColour)
{
    Particle(1.0f, 2.0f, 0, 0);   // (10, 20) in pixels
    Call("physics_particle_draw", {Value_Real(0), Value_Real(0), Value_Real(spriteIndex), Value_Real(0)});
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    const TextureRecord* t = Texture_Get(Sprite_FromIndex(spriteIndex)->FrameEntry(0)->textureId);
    const float u1 = 4 * t->texelWidth, v1 = 2 * t->texelHeight;
    // Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    const float want[6][4] = {{9, 19, 0, 0}, {13, 19, u1, 0}, {13, 21, u1, v1},
                              {13, 21, u1, v1}, {9, 21, 0, v1}, {9, 19, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
        EXPECT_EQ(v[i].colour, 0x44112233u) << i;
    }
}

TEST_F(PhysicsParticleDrawing, FlagsMatchTheTypeMaskAndCategoryZeroMatchesAll)
{
    Particle(0, 0, 0, 0);
    Particle(0, 0, 4, 3);
    Particle(0, 0, 8, 3);
    struct Case {
        uint32_t mask;
        int32_t category;
        size_t drawn;
    } cases[] = {{0, 0, 1}, {4, 0, 2}, {12, 0, 3}, {12, 3, 2}, {8, 3, 1}, {8, 5, 0}};
    for (const Case& c : cases) {
        Call("physics_particle_draw",
             {Value_Real(c.mask), Value_Real(c.category), Value_Real(spriteIndex), Value_Real(0)});
        EXPECT_EQ(Vertices().size(), c.drawn * 6) << "mask " << c.mask << " category " << c.category;
    }
}

TEST_F(PhysicsParticleDrawing, TheExtendedFormScalesTurnsAndColoursEveryQuadAlike)
{
    Particle(1.0f, 2.0f, 0, 0);
    // x scale 2, a quarter turn counter-clockwise, red at half alpha.
    Call("physics_particle_draw_ext", {Value_Real(0), Value_Real(0), Value_Real(spriteIndex), Value_Real(0),
                                       Value_Real(2), Value_Real(1), Value_Real(90), Value_Real(0x0000FF),
                                       Value_Real(0.5)});
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    // Corners before the turn: (-2, -1), (6, -1), (6, 1), (-2, 1); (x, y) turns to (y, -x).
    const float want[6][2] = {{9, 22}, {9, 14}, {11, 14}, {11, 14}, {11, 22}, {9, 22}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].x, want[i][0], 1e-4) << i;
        EXPECT_NEAR(v[i].y, want[i][1], 1e-4) << i;
        EXPECT_EQ(v[i].colour, 0x7FFF0000u) << i;
    }
    // Alpha past 1 is held at 255.
    Call("physics_particle_draw_ext", {Value_Real(0), Value_Real(0), Value_Real(spriteIndex), Value_Real(0),
                                       Value_Real(1), Value_Real(1), Value_Real(0), Value_Real(0xFFFFFF),
                                       Value_Real(3)});
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v[0].x, 9);
    // An alpha whose byte is too large for an integer truncates, as script
    // reals do, to the most negative one: held at 0.
    Call("physics_particle_draw_ext", {Value_Real(0), Value_Real(0), Value_Real(spriteIndex), Value_Real(0),
                                       Value_Real(1), Value_Real(1), Value_Real(0), Value_Real(0xFFFFFF),
                                       Value_Real(1e20)});
    v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].colour, 0x00FFFFFFu);
}

TEST_F(PhysicsParticleDrawing, ManyParticlesSpreadOverSeveralBatchesAndBadInputDrawsNothing)
{
    const int32_t count = Batch_MaxVertices() / 6 + 10;
    for (int32_t i = 0; i < count; ++i) Particle(float(i % 100), float(i / 100), 0, 0);
    Call("physics_particle_draw", {Value_Real(0), Value_Real(0), Value_Real(spriteIndex), Value_Real(0)});
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), size_t(count) * 6);
    EXPECT_FLOAT_EQ(v.back().x, float((count - 1) % 100) * 10 - 1);   // the last quad ends at its top-left

    Call("physics_particle_draw", {Value_Real(0), Value_Real(0), Value_Real(spriteIndex + 50), Value_Real(0)});
    EXPECT_TRUE(Vertices().empty());

    ErrorCapture errors;
    ActiveRoom = nullptr;
    Call("physics_particle_draw_ext", {Value_Real(0), Value_Real(0), Value_Real(spriteIndex), Value_Real(0),
                                       Value_Real(1), Value_Real(1), Value_Real(0), Value_Real(0), Value_Real(1)});
    EXPECT_EQ(errors.Last(),
              "physics_particle_draw_ext() The current room does not have a physics world representation");
    ActiveRoom = room;
}

}  // namespace
