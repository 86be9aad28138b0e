// The test programs' entry: the engine's layers get their upward hooks as the
// runner's start-up gives them, then GoogleTest runs.
#include <gtest/gtest.h>

#include "engine/runner/layer_hooks.h"

int main(int argc, char** argv)
{
    Runner_InstallLayerHooks();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
