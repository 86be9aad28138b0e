#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/services/ds_json.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_map_secure.h"
#include "engine/services/ds_table.h"
#include "tests/services/ds_test_support.h"

namespace {

std::string Encode(double map)
{
    char* text = nullptr;
    Json_EncodeMap(int32_t(map), &text);
    std::string s = text ? text : "<none>";
    if (text) Mem_Free(text);
    return s;
}

TEST(DsJson, EncodesMapsWithNestedContainersInMapOrder)
{
    double m = CallReal("ds_map_create", {R(1)});  // one bucket: insertion order
    EXPECT_EQ(Encode(m), "{ }");
    Call("ds_map_add", {R(m), Str("a"), R(1)});
    Call("ds_map_add", {R(m), Str("b"), Str("x/\"\n")});
    double l = CallReal("ds_list_create");
    Call("ds_list_add", {R(l), R(1), R(2)});
    Call("ds_map_add_list", {R(m), Str("l"), R(l)});
    Call("ds_map_add", {R(m), R(7.9), Value_Bool(true)});
    Call("ds_map_add", {R(m), Str("u"), Value_Undefined()});
    Call("ds_map_add_map", {R(m), Str("self"), R(m)});
    EXPECT_EQ(Encode(m), "{ \"a\": 1.000000, \"b\": \"x\\/\\\"\\n\", \"l\": [ 1.000000, 2.000000 ], \"7\": true, "
                         "\"u\": { }, \"self\": null }");
    EXPECT_EQ(Encode(DS_Maps.count + 5), "<none>");
    Call("ds_map_destroy", {R(m)});
    EXPECT_EQ(CallReal("ds_exists", {R(l), R(2)}), 0.0);
}

TEST(DsJson, DecodesObjectsIntoMarkedNestedContainers)
{
    int32_t id = Json_DecodeToMap("{\"n\": 3, \"t\": true, \"s\": \"hi\", \"z\": null, "
                                  "\"o\": {\"k\": 1}, \"a\": [1, null, [2]]}", -1);
    ASSERT_GE(id, 0);
    EXPECT_EQ(CallReal("ds_map_size", {R(id)}), 5.0);  // the null member is left out
    EXPECT_EQ(CallReal("ds_map_find_value", {R(id), Str("n")}), 3.0);
    EXPECT_EQ(CallReal("ds_map_find_value", {R(id), Str("t")}), 1.0);
    EXPECT_EQ(Call("ds_map_find_value", {R(id), Str("s")}).Text(), "hi");
    Held key(Str("a"));
    const RValue* a = &DS_Maps.Get(id)->Find(&key.v)->value;
    ASSERT_EQ(a->kind, DS_MARK_LIST);
    int32_t list = int32_t(a->real);
    EXPECT_EQ(CallReal("ds_list_size", {R(list)}), 3.0);
    EXPECT_EQ(CallReal("ds_list_find_value", {R(list), R(1)}), 0.0);  // null element: the real 0
    EXPECT_EQ(DS_Lists.Get(list)->Get(2)->kind, DS_MARK_LIST);
    double inner = CallReal("ds_map_find_value", {R(id), Str("o")});
    EXPECT_EQ(CallReal("ds_map_find_value", {R(inner), Str("k")}), 1.0);

    Call("ds_map_destroy", {R(id)});
    EXPECT_EQ(CallReal("ds_exists", {R(list), R(2)}), 0.0);
    EXPECT_EQ(CallReal("ds_exists", {R(inner), R(1)}), 0.0);

    EXPECT_EQ(Json_DecodeToMap("{ broken", -1), -1);
    EXPECT_EQ(Json_DecodeToMap("[1, 2]", -1), -1);
    EXPECT_EQ(Json_DecodeToMap(nullptr, -1), -1);
    double into = CallReal("ds_map_create");
    EXPECT_EQ(Json_DecodeToMap("{\"x\": 1}", int32_t(into)), -1);
    EXPECT_EQ(CallReal("ds_map_find_value", {R(into), Str("x")}), 1.0);
    Call("ds_map_destroy", {R(into)});
}

TEST(DsMapSecure, TagIsStableHexAndHidesTheMachineId)
{
    char* tag = DsMapSecure_ComputeDigest();
    std::string t = tag;
    Mem_Free(tag);
    ASSERT_EQ(t.size(), 80u);
    EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
    char* again = DsMapSecure_ComputeDigest();
    EXPECT_EQ(t, again);
    Mem_Free(again);
    std::ifstream in("/etc/machine-id");
    std::string id;
    if (in && std::getline(in, id) && id.size() >= 8) {
        EXPECT_EQ(t.find(id.substr(0, 8)), std::string::npos);
    }
    EXPECT_TRUE(DsMapSecure_CheckDigest((t + "rest").c_str()));
    EXPECT_FALSE(DsMapSecure_CheckDigest(t.substr(0, 79).c_str()));
}

TEST(DsMapSecure, ContentRoundTripsOnThisMachineOnly)
{
    double m = CallReal("ds_map_create");
    Call("ds_map_add", {R(m), Str("name"), Str("abc")});
    Call("ds_map_add", {R(m), Str("score"), R(12.5)});
    uint32_t length;
    char* content = DsMapSecure_MakeContent(int32_t(m), &length);
    std::string c(content, length);
    Mem_Free(content);

    int32_t back = DsMapSecure_LoadContent(c.data(), uint32_t(c.size()));
    ASSERT_GE(back, 0);
    EXPECT_EQ(Call("ds_map_find_value", {R(back), Str("name")}).Text(), "abc");
    EXPECT_EQ(CallReal("ds_map_find_value", {R(back), Str("score")}), 12.5);
    Call("ds_map_destroy", {R(back)});

    std::string foreignTag = c;
    foreignTag[3] = foreignTag[3] == 'a' ? 'b' : 'a';
    EXPECT_EQ(DsMapSecure_LoadContent(foreignTag.data(), uint32_t(foreignTag.size())), -1);
    std::string notJson = c.substr(0, 80) + "bm90IGpzb24A";  // "not json"
    EXPECT_EQ(DsMapSecure_LoadContent(notJson.data(), uint32_t(notJson.size())), -1);
    EXPECT_EQ(DsMapSecure_LoadContent(c.data(), 40), -1);

    // A destroyed map saves as "{ }" and loads as an empty map.
    Call("ds_map_destroy", {R(m)});
    content = DsMapSecure_MakeContent(int32_t(m), &length);
    int32_t empty = DsMapSecure_LoadContent(content, length);
    Mem_Free(content);
    ASSERT_GE(empty, 0);
    EXPECT_EQ(CallReal("ds_map_size", {R(empty)}), 0.0);
    Call("ds_map_destroy", {R(empty)});
}

}  // namespace
