// Death tests whose child is this program started again (the "threadsafe"
// style), never a fork of it. A program whose earlier tests drew on the GL
// device has the driver's threads from then on (rasterisers, a shader queue,
// a disk cache writer); a forked child has only the thread that forked, and
// the exit's clean-up, the driver's own, joins and frees threads that are not
// there: such a child crashed on its way out now and then. A row that can run
// after such tests keeps one of these alive around its EXPECT_EXIT.
#pragma once

#include <gtest/gtest.h>

#include <string>

class FreshDeathTestChild {
public:
    FreshDeathTestChild() : style(GTEST_FLAG_GET(death_test_style)) { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    ~FreshDeathTestChild() { GTEST_FLAG_SET(death_test_style, style); }
    FreshDeathTestChild(const FreshDeathTestChild&) = delete;
    FreshDeathTestChild& operator=(const FreshDeathTestChild&) = delete;

private:
    std::string style;
};
