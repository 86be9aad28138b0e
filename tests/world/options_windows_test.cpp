// The switches of section "Windows" of options.ini, and the command line's
// own switches winning over them.
#include <gtest/gtest.h>

#include "engine/base/launch_switches.h"
#include "engine/base/timing.h"
#include "engine/graphics/backend_texture.h"
#include "engine/world/game_data.h"

namespace {

struct Switches {
    int sleepMargin = 10;
    bool sleepFromCommandLine = false, sync = false, onDemand = false, dynamic = true, systemMemory = false,
         methodFromCommandLine = false;

    void Apply() const
    {
        SleepMargin = sleepMargin;
        SleepMarginFromCommandLine = sleepFromCommandLine;
        AlternateSyncMethod = sync;
        TexturesOnDemand = onDemand;
        VertexBufferDynamic = dynamic;
        VertexBufferSystemMemory = systemMemory;
        VertexBufferMethodFromCommandLine = methodFromCommandLine;
    }
    static Switches Now()
    {
        return {SleepMargin, SleepMarginFromCommandLine, AlternateSyncMethod, TexturesOnDemand, VertexBufferDynamic,
                VertexBufferSystemMemory, VertexBufferMethodFromCommandLine};
    }
};

TEST(OptionsWindows, SwitchesOfTheFileAndTheCommandLine)
{
    const Switches saved = Switches::Now();
    struct Case {
        const char* text;
        Switches before;
        int sleepMargin;
        bool sync, onDemand, dynamic, systemMemory;
    } cases[] = {
        {"[Windows]\r\nSleepMargin=4\r\n", {}, 4, false, false, true, false},
        {"[Windows]\r\nSleepMargin=-5\r\n", {}, 0, false, false, true, false},
        {"[Windows]\r\nSleepMargin=7\r\n", {-5, true}, -5, false, false, true, false},
        {"[Windows]\r\nSleepMargin=\r\n", {}, 10, false, false, true, false},
        {"[Windows]\r\nCreateTexturesOnDemand=1\r\nAlternateSyncMethod=1\r\n", {}, 10, true, true, true, false},
        {"[Windows]\r\nVertexBufferMethod=1\r\n", {}, 10, false, false, false, false},
        {"[Windows]\r\nVertexBufferMethod=2\r\n", {}, 10, false, false, true, true},
        {"[Windows]\r\nVertexBufferMethod=3\r\n", {}, 10, false, false, true, false},
        {"[Windows]\r\nVertexBufferMethod=letters\r\n", {10, false, false, false, false, true}, 10, false, false,
         true, false},
        {"[Windows]\r\nVertexBufferMethod=2\r\n", {10, false, false, false, false, false, true}, 10, false, false,
         false, false},
        {"[Other]\r\nSleepMargin=3\r\n", {}, 10, false, false, true, false},
        // The file reads as any INI document: quotes taken off, comments
        // dropped, of two sections of one name only the later one counts,
        // and values read as integers ("True" is 0).
        {"[Windows]\r\nSleepMargin=\"6\"\r\n", {}, 6, false, false, true, false},
        {"[Windows]\r\nSleepMargin=6 ; six\r\n", {}, 6, false, false, true, false},
        {"[Windows]\r\nSleepMargin=3\r\n[Windows]\r\nCreateTexturesOnDemand=1\r\n", {}, 10, false, true, true,
         false},
        {"[Windows]\r\nAlternateSyncMethod=True\r\n", {}, 10, false, false, true, false},
        {"[Windows]\r\nAlternateSyncMethod=0\r\n", {10, false, true}, 10, true, false, true, false},
    };
    for (const Case& c : cases) {
        c.before.Apply();
        Options_ReadIni(c.text);
        EXPECT_EQ(SleepMargin, c.sleepMargin) << c.text;
        EXPECT_EQ(AlternateSyncMethod, c.sync) << c.text;
        EXPECT_EQ(TexturesOnDemand, c.onDemand) << c.text;
        EXPECT_EQ(VertexBufferDynamic, c.dynamic) << c.text;
        EXPECT_EQ(VertexBufferSystemMemory, c.systemMemory) << c.text;
    }
    saved.Apply();
}

}  // namespace
