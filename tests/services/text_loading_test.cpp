#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/csv_loader.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_table.h"
#include "engine/services/text_services.h"
#include "tests/services/ds_test_support.h"

namespace {

TEST(HashToNewline, OlderFormatRewritesInPlace)
{
    struct Case {
        const char* in;
        const char* out;
        int count;
    } cases[] = {
        {"a#b", "a\rb", 3},
        {"a\\#b", "a#b", 3},
        {"#x", "\rx", 2},
        {"\xC3\xA9#", "\xC3\xA9\r", 2},
        {"", "", 0},
        // Each character is written as it decodes, also from a malformed
        // sequence: 80 41 is the character 1, C1 9C a backslash.
        {"\x80" "A#", "\x01\r", 2},
        {"\xC1\x9C#", "#", 1},
        // A sequence cut short by the text's end is written whole where two
        // "\#" before it have left the room, else its own bytes stay.
        {"\\#\\#\xE4", "##\xE4\x80\x80", 3},
        {"\\#\xE4", "#\xE4", 2},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(String_HashToNewline(text.data()), c.count) << c.in;
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    EXPECT_EQ(String_HashToNewline(nullptr), 0);
    // A sequence cut short by the end of the text stays inside the text.
    char cut[] = {'a', char(0xE2), 0, 'z', 'z'};
    String_HashToNewline(cut);
    EXPECT_EQ(cut[3], 'z');
    EXPECT_FALSE(Platform_IsBigEndian());
}

// The grid a CSV text loads into, cells as text ("0" for untouched cells).
std::vector<std::string> LoadCsv(std::string text, int* width, int* height)
{
    int32_t n = Csv_CountLines(text.c_str());
    char** lines = Csv_SplitLines(text.data(), n);
    std::vector<std::string> cells;
    *width = *height = 0;
    if (!lines) return cells;
    int32_t columns = Csv_CountColumns(lines[0]);
    int32_t id = DsGrid_NewIndex(columns, n);
    EXPECT_TRUE(Csv_FillGrid(lines, n, columns, id));
    CDS_CellGrid* g = DS_Grids.Get(id);
    *width = g->Width();
    *height = g->Height();
    for (int y = 0; y < g->Height(); ++y)
        for (int x = 0; x < g->Width(); ++x) {
            const RValue* c = g->Cell(x, y);
            cells.push_back(c->kind == VALUE_STRING ? Value_StringText(c) : "0");
        }
    delete DS_Grids.slots[id];
    DS_Grids.slots[id] = nullptr;
    Mem_Free(lines);
    return cells;
}

TEST(Csv, LinesFieldsAndQuotes)
{
    int w, h;
    EXPECT_EQ(LoadCsv("a,b\nc,d\n", &w, &h), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(LoadCsv("a,b\r\nc,d", &w, &h), (std::vector<std::string>{"a", "b"}));  // no end: not loaded
    EXPECT_EQ(h, 1);
    EXPECT_EQ(LoadCsv("x,\"1,2\",y\n", &w, &h), (std::vector<std::string>{"x", "1,2", "y"}));
    EXPECT_EQ(LoadCsv("\"a\"\"b\"\n", &w, &h), (std::vector<std::string>{"a\"b"}));
    // Extra fields are dropped; missing ones leave the real 0.
    EXPECT_EQ(LoadCsv("a,b\nc,d,e\nf\n", &w, &h), (std::vector<std::string>{"a", "b", "c", "d", "f", "0"}));
    // Empty lines are rows of one empty field; an empty first line makes the grid one wide.
    EXPECT_EQ(LoadCsv("\na,b\n\n", &w, &h), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(LoadCsv("a,b\n\nc\n", &w, &h), (std::vector<std::string>{"a", "b", "", "0", "c", "0"}));
    LoadCsv("no line end", &w, &h);
    EXPECT_EQ(h, 0);
    LoadCsv("", &w, &h);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(Csv_LoadToGrid("missing.csv"), -1);
}

}  // namespace
