// The fixed-function lights as the device receives them.
#include <gtest/gtest.h>

#include "engine/graphics/display.h"
#include "engine/graphics/lights.h"
#include "tests/graphics/null_fixture.h"

namespace {

using Lights = NullGraphicsTest;

TEST_F(Lights, DefinitionsReachTheDevice)
{
    Light_DefinePoint(9, 1, 2, 3, 200, 0x0000FF);  // light 9 is light 1
    const DeviceLight& point = device->lights[1];
    EXPECT_EQ(point.type, DEVLIGHT_POINT);
    EXPECT_FLOAT_EQ(point.attenuation1, 0.005f);
    EXPECT_FLOAT_EQ(point.attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(point.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(point.diffuse.b, 0.0f);
    EXPECT_FLOAT_EQ(point.position[2], 3.0f);
    Light_DefinePoint(2, 0, 0, 0, 0, 0xFFFFFF);
    EXPECT_EQ(device->lights[2].attenuation1, 0.0f);
    Light_DefineDirection(3, 0, 0, 1, 0x00FF00);
    EXPECT_EQ(device->lights[3].type, DEVLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(device->lights[3].direction[2], 1.0f);
    Light_Enable(11, true);
    EXPECT_TRUE(device->lightEnabled[3]);
    Light_DefineAmbient(0x0000FF);
    EXPECT_EQ(device->renderStates[DEVRS_AMBIENT], 0x00FF0000u);
    EXPECT_FLOAT_EQ(device->material.ambient.r, 1.0f);
}

// A reset device starts with no lights, a black ambient and a black
// material: what the game defined (a room's Create defines it once) is sent
// again, or everything lit is drawn black until the room is entered again.
TEST_F(Lights, DefinitionsOutliveADeviceReset)
{
    Light_DefineAmbient(0x0000FF);
    Light_DefineDirection(3, 0, 0, 1, 0x00FF00);
    Light_Enable(3, true);
    // What a real device's reset leaves.
    device->material = DeviceMaterial{};
    device->renderStates[DEVRS_AMBIENT] = 0;
    device->lights[3] = DeviceLight{};
    device->lightEnabled[3] = false;
    ASSERT_TRUE(Display_ResetDevice());
    EXPECT_EQ(device->renderStates[DEVRS_AMBIENT], 0x00FF0000u);
    EXPECT_FLOAT_EQ(device->material.ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(device->material.diffuse.g, 1.0f);
    EXPECT_EQ(device->lights[3].type, DEVLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(device->lights[3].diffuse.g, 1.0f);
    EXPECT_TRUE(device->lightEnabled[3]);
    EXPECT_FALSE(device->lightEnabled[2]);
}

}  // namespace
