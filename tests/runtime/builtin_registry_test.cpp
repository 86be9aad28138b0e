#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/runtime/builtin_registry.h"
#include "engine/world/archive.h"
#include "engine/world/script.h"

namespace {

void First(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(1); }
void Second(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(2); }

// Each test gets its own empty table.
class BuiltinRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved = BuiltinTable;
        BuiltinTable = {nullptr, 0, 0};
    }
    void TearDown() override
    {
        Code_Function_FreeTable();
        BuiltinTable = saved;
    }

    BuiltinFunctionTable saved{};
};

TEST_F(BuiltinRegistryTest, CapacityGrowsBy500AndIndicesStay)
{
    char name[32];
    for (int i = 0; i < 500; ++i) {
        std::snprintf(name, sizeof name, "fn_%d", i);
        ASSERT_EQ(Code_Function_Register(name, First, i % 3 - 1, i & 1), i + 1);
    }
    EXPECT_EQ(BuiltinTable.capacity, 500);
    EXPECT_EQ(Code_Function_Register("fn_500", Second, 2, 1), 501);
    EXPECT_EQ(BuiltinTable.capacity, 1000);

    for (int i : {0, 250, 499, 500}) {
        std::snprintf(name, sizeof name, "fn_%d", i);
        int id = -1;
        ASSERT_TRUE(Code_Function_Lookup(name, &id)) << name;
        EXPECT_EQ(id, i);
        EXPECT_STREQ(Code_Function_Entry(i)->name, name);
        EXPECT_EQ(Code_Function_Entry(i)->lastWord, -1);
    }
    EXPECT_EQ(Code_Function_Entry(500)->entryPoint, &Second);
    EXPECT_EQ(Code_Function_Entry(500)->flag, 1);
}

TEST_F(BuiltinRegistryTest, LookupFindsTheFirstExactName)
{
    Code_Function_Register("abs", First, 1, 0);
    Code_Function_Register("sign", First, 1, 0);
    Code_Function_Register("abs", Second, 1, 0);

    struct Case {
        const char* name;
        bool found;
        int id;
    } cases[] = {{"abs", true, 0}, {"sign", true, 1}, {"ABS", false, -1}, {"ab", false, -1},
                 {"", false, -1},  {nullptr, false, -1}};
    for (const Case& c : cases) {
        int id = 12345;
        EXPECT_EQ(Code_Function_Lookup(c.name, &id), c.found) << (c.name ? c.name : "(null)");
        EXPECT_EQ(id, c.id) << (c.name ? c.name : "(null)");
    }
}

TEST_F(BuiltinRegistryTest, ScriptsShadowBuiltinsOfTheSameName)
{
    Code_Function_Register("point_direction", First, 4, 1);
    Code_Function_Register("abs", First, 1, 0);

    // A tiny archive image: a SCPT record {name offset, code index} at 8, the
    // name at 16, and the chunk body {count 1, record offset 8}.
    uint8_t image[32] = {};
    auto put = [&](size_t at, uint32_t word) {
        for (int i = 0; i < 4; ++i) image[at + i] = uint8_t(word >> (8 * i));
    };
    put(8, 16);
    put(12, 0);
    std::memcpy(image + 16, "abs", 4);
    put(24, 1);
    put(28, 8);
    uint8_t* savedBase = ArchiveBase;
    uint8_t* savedEnd = ArchiveEnd;
    uint32_t savedLength = ArchiveLength;
    ArchiveBase = image;
    ArchiveEnd = image + sizeof image;
    ArchiveLength = sizeof image;
    ASSERT_TRUE(Script_Load(image + 24, 8, image));

    int id = -1;
    EXPECT_TRUE(Code_Function_Lookup("abs", &id));
    EXPECT_EQ(id, CALLABLE_SCRIPT_BASE + 0);
    EXPECT_TRUE(Code_Function_Lookup("point_direction", &id));
    EXPECT_EQ(id, 0);

    Script_ResetAll();
    ArchiveBase = savedBase;
    ArchiveEnd = savedEnd;
    ArchiveLength = savedLength;
    EXPECT_TRUE(Code_Function_Lookup("abs", &id));
    EXPECT_EQ(id, 1);
}

TEST_F(BuiltinRegistryTest, ReplaceRepointsTheFirstEntryOnly)
{
    Code_Function_Register("ds_grid_get", First, 3, 1);
    Code_Function_Register("ds_grid_get", First, 3, 1);
    Code_Function_Replace("ds_grid_get", Second);
    Code_Function_Replace("missing", Second);
    EXPECT_EQ(Code_Function_Entry(0)->entryPoint, &Second);
    EXPECT_EQ(Code_Function_Entry(1)->entryPoint, &First);
}

TEST_F(BuiltinRegistryTest, GetInfoLeavesOutputsAloneOutsideTheTable)
{
    Code_Function_Register("point_distance", Second, 4, 1);

    const char* name = "unchanged";
    BuiltinFunction entry = &First;
    int argc = 99, flag = 99;
    for (int index : {-1, 1}) {
        Code_Function_GetInfo(index, &name, &entry, &argc, &flag);
        EXPECT_STREQ(name, "unchanged");
        EXPECT_EQ(entry, &First);
        EXPECT_EQ(argc, 99);
        EXPECT_EQ(flag, 99);
    }
    Code_Function_GetInfo(0, &name, &entry, &argc, &flag);
    EXPECT_STREQ(name, "point_distance");
    EXPECT_EQ(entry, &Second);
    EXPECT_EQ(argc, 4);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Code_Function_Entry(1), nullptr);
    EXPECT_EQ(Code_Function_Entry(-1), nullptr);
}

TEST_F(BuiltinRegistryTest, OverlongNamesAreCutNotOverrun)
{
    std::string longName(100, 'n');
    Code_Function_Register(longName.c_str(), First, 0, 0);
    Code_Function_Register("next", Second, 0, 0);
    EXPECT_EQ(std::string(Code_Function_Entry(0)->name), std::string(63, 'n'));
    EXPECT_STREQ(Code_Function_Entry(1)->name, "next");
}

TEST_F(BuiltinRegistryTest, FreeTableEmptiesIt)
{
    Code_Function_Register("a", First, 0, 0);
    Code_Function_FreeTable();
    EXPECT_EQ(Code_Function_Count(), 0);
    EXPECT_EQ(BuiltinTable.capacity, 0);
    int id = 0;
    EXPECT_FALSE(Code_Function_Lookup("a", &id));
}

}  // namespace
