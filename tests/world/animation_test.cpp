// The animation step: image_speed per step, and with layers the sprite's
// playback speed in frames per game frame or per second.
#include <gtest/gtest.h>

#include "engine/services/game_clock.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "tests/support/instance_world.h"

namespace {

TEST(AnimationTest, PlaybackSpeedScalesTheStepOnlyWithLayers)
{
    InstanceWorld world;
    int32_t sprite = world.AddSprite(8, 8, 0, 0, 100);
    CSprite* s = Sprite_FromIndex(sprite);
    CInstance* i = world.Create(world.AddObject(-1, sprite));
    i->image_speed = 0.5f;
    struct Case {
        bool layers;
        int32_t type;
        float speed;
        float expected;
    } cases[] = {{false, 1, 4.0f, 0.5f}, {true, 1, 4.0f, 2.0f}, {true, 0, 30.0f, 0.25f}};
    MainGameClock.SetFPS(60.0f);
    for (const Case& c : cases) {
        LayersMode = c.layers;
        s->playbackSpeedType = c.type;
        s->playbackSpeed = c.speed;
        i->image_index = 0;
        Instance_AdvanceAnimation(i);
        EXPECT_FLOAT_EQ(i->image_index, c.expected) << "layers " << c.layers << " type " << c.type;
    }
    LayersMode = false;
}

}  // namespace
