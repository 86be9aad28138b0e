// The EMBI chunk read from a writer-built archive hands its images to the
// particle shapes, and a later archive without one takes them away again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/texture.h"
#include "engine/physics/particle_shapes.h"
#include "engine/world/archive.h"
#include "tests/support/run_game_fixture.h"

namespace {

class EmbeddedImages : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture::SetUp();
        Assets_Install();
    }
    void TearDown() override
    {
        RunGameFixture::TearDown();
        Particle_LoadShapeTextures(nullptr);
    }

    static void Put(std::vector<uint8_t>& data, size_t at, uint32_t word) { std::memcpy(&data[at], &word, 4); }

    // A game whose EMBI chunk lists "xx_pt_shape_disk_big" and "pt_shape_star"
    // (names and page entries inside the chunk itself, at offsets measured in
    // a first build of the same layout).
    static ArchiveDescription WithImages()
    {
        ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")});
        std::vector<uint8_t> data(128, 0);
        game.extraChunks.push_back({"EMBI", data});
        std::vector<uint8_t> bytes = ArchiveWriter_Build(game);
        size_t chunk = 0;
        for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + size_t(Archive_U32(&bytes[at + 4])))
            if (std::memcmp(&bytes[at], "EMBI", 4) == 0) chunk = at + 8;
        EXPECT_NE(chunk, 0u);
        const uint32_t base = uint32_t(chunk);
        Put(data, 0, 1);
        Put(data, 4, 2);
        Put(data, 8, base + 24);   // name
        Put(data, 12, base + 64);  // entry
        Put(data, 16, base + 48);
        Put(data, 20, base + 96);
        std::memcpy(&data[24], "xx_pt_shape_disk_big", 21);
        std::memcpy(&data[48], "pt_shape_star", 14);
        game.extraChunks[0].data = data;
        return game;
    }
};

TEST_F(EmbeddedImages, ShapesTakeTheImagesWhoseNamesContainTheirsUntilAnArchiveWithoutThem)
{
    ASSERT_TRUE(RunGame::Load(WithImages()));
    const EmbeddedImage* disk = EmbeddedImage_Find("pt_shape_disk", true);
    const EmbeddedImage* star = EmbeddedImage_Find("pt_shape_star", true);
    ASSERT_NE(disk, nullptr);
    ASSERT_NE(star, nullptr);
    for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
        TPageEntry* wanted = shape == 1 ? disk->entry : shape == 4 ? star->entry : nullptr;
        EXPECT_EQ(Particle_ShapeEntry(shape), wanted) << Particle_ShapeName(shape);
    }
    EXPECT_NE(disk->entry, star->entry);

    // The entries pointed into the archive that is gone: the shapes draw their own images.
    ASSERT_TRUE(RunGame::Load(RunGame::Game({}, {RunGame::Room("room0")})));
    EXPECT_EQ(EmbeddedImage_Find("pt_shape_disk", true), nullptr);
    for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape)
        EXPECT_EQ(Particle_ShapeEntry(shape), nullptr) << Particle_ShapeName(shape);
}

}  // namespace
