// Edge rows of the number, text and array built-ins: values at and past the
// ends of their ranges, empty and missing texts, and the messages of misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"

namespace {

struct RealRow {
    const char* name;
    std::vector<Val> args;
    double expected;
};

TEST(NumberEdgeRows, RoundingArithmeticAndAngles)
{
    const std::vector<RealRow> rows = {
        {"round", {3e9}, -2147483648.0},
        {"round", {-2.5}, -2.0},
        {"frac", {-2.5}, -0.5},
        {"sign", {-0.0}, 0.0},
        {"logn", {2.0, 8.0}, 3.0},
        {"power", {2.0, 10.0}, 1024.0},
        {"clamp", {5.0, 10.0, 0.0}, 0.0},
        {"lerp", {0.0, 10.0, 2.0}, 20.0},
        {"median", {1.0, 2.0, 3.0, 4.0}, 3.0},
        {"median", {}, 0.0},
        {"mean", {}, 0.0},
        {"min", {}, 0.0},
        {"angle_difference", {10.0, 350.0}, 20.0},
        {"angle_difference", {180.0, 0.0}, -180.0},
        {"angle_difference", {0.0, 180.0}, -180.0},
        {"point_direction", {0.0, 0.0, 0.0, 0.0}, 0.0},
        {"point_direction", {0.0, 0.0, -1.0, 0.0}, 180.0},
        {"lengthdir_y", {10.0, 90.0}, -10.0},
    };
    for (const RealRow& row : rows) {
        Val r = Call(row.name, row.args);
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << row.name;
        EXPECT_EQ(r.Real(), row.expected) << row.name;
    }
    // A zero-length vector gives no error and no finite result.
    ErrorCapture errors;
    EXPECT_FALSE(std::isfinite(Call("dot_product_normalised", {0.0, 0.0, 1.0, 0.0}).Real()));
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(NumberEdgeRows, EpsilonBoundsAndDomainMessages)
{
    ErrorCapture errors;
    Call("math_set_epsilon", {0.25});
    Call("math_set_epsilon", {1.0});
    Call("math_set_epsilon", {-0.5});
    EXPECT_EQ(Call("math_get_epsilon").Real(), 0.25);
    Call("math_set_epsilon", {1e-10});
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(Call("darcsin", {2.0}).Real(), 0.0);
    EXPECT_EQ(errors.Last(), "Error in function arcsin().");
    EXPECT_EQ(Call("darccos", {-1.5}).Real(), 0.0);
    EXPECT_EQ(errors.Last(), "Error in function arccos().");
}

struct TextRow {
    const char* name;
    std::vector<Val> args;
    std::string expected;
};

TEST(TextEdgeRows, IndicesPastTheEndsAndEmptyTexts)
{
    const std::vector<TextRow> texts = {
        {"chr", {-1}, std::string("\x7f")},
        {"ansi_char", {456}, std::string("\xc8")},
        {"string_format", {3.14159, 5, 2}, "   3.14"},
        {"string_format", {"text", 5, 2}, "text"},
        {"string_char_at", {"abc", 0}, "a"},
        {"string_char_at", {"abc", 4}, ""},
        {"string_copy", {"hello", 2, -1}, ""},
        {"string_copy", {"hello", 0, 2}, "he"},
        {"string_repeat", {"ab", -1}, ""},
        {"string_repeat", {"ab", 3}, "ababab"},
        {"string_insert", {"XY", "abc", 0}, "XYabc"},
        {"string_insert", {"XY", "abc", 100}, "abcXY"},
        {"string_delete", {"abcdef", 0, 2}, "abcdef"},
        {"string_delete", {"abcdef", 7, 2}, "abcdef"},
        {"string_delete", {"abcdef", 5, 9}, "abcd"},
        {"string_delete", {"abcdef", 3, -1}, "abcdef"},
        {"string_replace_all", {"aaa", "", "x"}, "aaa"},
        {"string_replace_all", {"a.b.c", ".", ""}, "abc"},
        {"string_replace", {"aaa", "a", "b"}, "baa"},
        {"string_hash_to_newline", {5}, "5"},
        {"string_hash_to_newline", {"a#b\\#c"}, "a\r\nb\\#c"},
        {"string_letters", {"a1-B2"}, "aB"},
        {"string_lettersdigits", {"a1-B2"}, "a1B2"},
    };
    for (const TextRow& row : texts) {
        Val r = Call(row.name, row.args);
        EXPECT_EQ(r.Text(), row.expected) << row.name;
    }
    const std::vector<RealRow> reals = {
        {"string_byte_at", {"", 1}, 0.0},
        {"string_byte_at", {"abc", 10}, 99.0},
        {"string_byte_at", {"abc", 0}, 97.0},
        {"string_byte_at", {"\xc3\xa9x", 1}, -61.0},
        {"string_ord_at", {"abc", 5}, -1.0},
        {"string_ord_at", {"abc", -3}, 97.0},
        {"string_count", {"", "abc"}, 3.0},
        {"string_count", {"aa", "aaaa"}, 3.0},
        {"string_pos", {"", "abc"}, 0.0},
        {"string_pos", {"c", "abc"}, 3.0},
        {"ord", {""}, 0.0},
        {"string_length", {"a\xc3\xa9xyz"}, 5.0},
        {"string_byte_length", {"a\xc3\xa9xyz"}, 6.0},
    };
    for (const RealRow& row : reals) EXPECT_EQ(Call(row.name, row.args).Real(), row.expected) << row.name;
}

TEST(ArrayEdgeRows, ReadsOutsideAndMisuseMessages)
{
    ErrorCapture errors;
    Val a = Val::Array();
    Call("array_set", {a, 2, 7.0});
    EXPECT_EQ(Call("array_length_2d", {a, -1}).Real(), 0.0);
    EXPECT_EQ(Call("array_length_2d", {a, 1}).Real(), 0.0);
    EXPECT_EQ(Call("array_height_2d", {5}).Real(), 0.0);
    EXPECT_EQ(Call("array_length_1d", {5}).Real(), 0.0);

    Val outside = Call("array_get", {a, 40000});
    EXPECT_EQ(outside.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(outside.Real(), 0.0);
    EXPECT_EQ(errors.Last(), "array_get :: Index [1,8000] out of range [1,-1]");
    Call("array_get", {a, 5});
    EXPECT_EQ(errors.Last(), "array_get :: Index [0,5] out of range [1,3]");
    EXPECT_EQ(Call("array_get", {5, 0}).Kind(), uint32_t(VALUE_UNDEFINED));

    EXPECT_EQ(Call("array_set_post", {a, 9, 1.0}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Call("array_length_1d", {a}).Real(), 10.0);

    const size_t before = errors.Count();
    Call("array_set_2D", {5, 0, 0, 1.0});
    EXPECT_EQ(errors.Last(), "array_set_2d :: argument 0 is not an array");
    Call("array_set", {a, 0});
    EXPECT_EQ(errors.Last(), "array_set :: takes 3 arguments");
    Call("array_equals", {a, 5});
    EXPECT_EQ(errors.Last(), "array_equals :: argument 1 is not an array");
    Call("array_copy", {a, 0, 5, 0, 1});
    EXPECT_EQ(errors.Last(), "array_copy :: argument 2 is not an array");
    Call("array_copy", {5, 0, a, 0, 1});
    EXPECT_EQ(errors.Last(), "array_copy :: argument 0 is not an array");
    EXPECT_EQ(errors.Count(), before + 5);

    Val empty = Call("array_create", {-1});
    EXPECT_EQ(empty.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(Call("array_length_1d", {empty}).Real(), 0.0);
    EXPECT_EQ(Call("typeof", {Val::Raw(Value_Bool(true))}).Text(), "bool");
}

}  // namespace
