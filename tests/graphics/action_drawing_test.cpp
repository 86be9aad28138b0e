// The drawing actions on the recording null device: the shapes reach the 2D
// core with their corner colours where the actions put them, and the health
// bar takes its colours from the actions' index tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/builtins/action_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/world/builtin_variables.h"
#include "tests/graphics/null_fixture.h"

namespace {

struct Vertex {
    float x, y;
    uint32_t colour;
};

constexpr uint32_t RED = 0x0000FF, BLUE = 0xFF0000;  // engine colours
constexpr uint32_t RED_WORD = 0xFFFF0000u, BLUE_WORD = 0xFF0000FFu;

class ActionDrawing : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        if (Code_Function_Find("action_draw_health") < 0) Action_RegisterBuiltins();
        Draw_SetAlpha(1.0f);
        Draw_SetColour(0);
        Draw_ResetCirclePrecision();
    }
    static void Act(const char* name, const std::vector<double>& reals)
    {
        std::vector<RValue> args;
        for (double d : reals) args.push_back(Value_Real(d));
        RValue r = Call(name, args);
        Value_Clear(&r);
    }
    // The vertices of every draw since the last look, in order.
    std::vector<Vertex> Drawn()
    {
        Batch_Submit();
        std::vector<Vertex> out;
        for (const NullCall& call : device->calls) {
            if (call.kind != NULLCALL_DRAW) continue;
            const size_t stride = call.data.size() / call.c;
            for (uint32_t i = 0; i < call.c; ++i) {
                Vertex v;
                std::memcpy(&v.x, &call.data[i * stride], 4);
                std::memcpy(&v.y, &call.data[i * stride + 4], 4);
                std::memcpy(&v.colour, &call.data[i * stride + 12], 4);
                out.push_back(v);
            }
        }
        device->ClearLog();
        return out;
    }
};

TEST_F(ActionDrawing, ShapesCarryTheirCornerColours)
{
    struct Case {
        const char* action;
        std::vector<double> args;
        size_t vertices;
        std::vector<uint32_t> firstColours;  // of the first vertices, in order
    } cases[] = {
        // Rectangles: top-left, top-right, bottom-right, bottom-left, closed.
        {"action_draw_gradient_hor", {0, 0, 10, 10, RED, BLUE}, 5, {RED_WORD, BLUE_WORD, BLUE_WORD, RED_WORD}},
        {"action_draw_gradient_vert", {0, 0, 10, 10, RED, BLUE}, 5, {RED_WORD, RED_WORD, BLUE_WORD, BLUE_WORD}},
        // Each triangle of the filled ellipse starts at the centre.
        {"action_draw_ellipse_gradient", {0, 0, 10, 10, RED, BLUE}, 3 * 24, {RED_WORD, BLUE_WORD}},
    };
    for (const Case& c : cases) {
        Act(c.action, c.args);
        const std::vector<Vertex> v = Drawn();
        ASSERT_EQ(v.size(), c.vertices) << c.action;
        for (size_t i = 0; i < c.firstColours.size(); ++i)
            EXPECT_EQ(v[i].colour, c.firstColours[i]) << c.action << " vertex " << i;
    }
    // The plain shapes draw what the drawing core draws for the same corners.
    struct Plain {
        const char* action;
        std::vector<double> args;
        std::function<void()> direct;
    } plain[] = {
        {"action_draw_rectangle", {2, 3, 10, 12, 1}, [] { Draw_Rectangle(2, 3, 10, 12, true); }},
        {"action_draw_rectangle", {2, 3, 10, 12, 0}, [] { Draw_Rectangle(2, 3, 10, 12, false); }},
        {"action_draw_ellipse", {2, 3, 10, 12, 1}, [] { Draw_Ellipse(2, 3, 10, 12, true); }},
        {"action_draw_ellipse", {2, 3, 10, 12, 0}, [] { Draw_Ellipse(2, 3, 10, 12, false); }},
        {"action_draw_line", {2, 3, 10, 12}, [] { Draw_Line(2, 3, 10, 12); }},
        {"action_draw_arrow", {0, 0, 40, 0, 8}, [] { Draw_Arrow(0, 0, 40, 0, 8); }},
    };
    for (const Plain& c : plain) {
        Act(c.action, c.args);
        const std::vector<Vertex> drawn = Drawn();
        c.direct();
        const std::vector<Vertex> expected = Drawn();
        ASSERT_FALSE(drawn.empty()) << c.action;
        ASSERT_EQ(drawn.size(), expected.size()) << c.action;
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x) << c.action << " vertex " << i;
            EXPECT_FLOAT_EQ(drawn[i].y, expected[i].y) << c.action << " vertex " << i;
        }
    }
}

TEST_F(ActionDrawing, TheHealthBarTakesItsColoursFromTheIndexTables)
{
    const double savedHealth = GameValues.health;
    struct Case {
        double health;
        int back, bar;
        uint32_t backColour, low, mid, high;  // engine colours
    } cases[] = {
        {25, 0, 0, 0, 0x0000FF, 0x00FFFF, 0x00FF00},       // no back; red to yellow to lime
        {80, 4, 1, 0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF},  // white back; black to grey to white
        {50, 11, 6, 0x0000FF, 0x000080, 0x000080, 0x000080}, // red back; maroon throughout
        {50, 99, 99, 0x000000, 0x000000, 0x000000, 0x000000}, // unknown indices: black
    };
    for (const Case& c : cases) {
        GameValues.health = c.health;
        Act("action_draw_health", {0, 0, 100, 10, double(c.back), double(c.bar)});
        const std::vector<Vertex> drawn = Drawn();
        Draw_HealthBar(0, 0, 100, 10, float(c.health), c.backColour, c.low, c.mid, c.high, 0, c.back != 0, true);
        const std::vector<Vertex> expected = Drawn();
        ASSERT_EQ(drawn.size(), expected.size()) << c.back << "/" << c.bar;
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].colour, expected[i].colour) << c.back << "/" << c.bar << " vertex " << i;
            EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x);
        }
    }
    // Back index 0: only the bar and its border.
    GameValues.health = 25;
    Act("action_draw_health", {0, 0, 100, 10, 0, 0});
    EXPECT_EQ(Drawn().size(), 10u);
    GameValues.health = savedHealth;
}

}  // namespace
