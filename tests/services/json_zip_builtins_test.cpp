#include <gtest/gtest.h>
#include <json-c/json.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/services/ds_json.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_table.h"
#include "engine/services/file_builtins.h"
#include "tests/runtime/value_helpers.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"
#include "tests/support/address_space.h"
#include "tests/support/error_capture.h"
#include "tests/support/builtin_result_kind.h"

namespace {

Held JsonCall(const char* name, std::initializer_list<RValue> args)
{
    int index = Code_Function_Find(name);
    if (index < 0) {
        File_RegisterBuiltins();
        index = Code_Function_Find(name);
    }
    std::vector<RValue> a(args);
    Held result;
    Code_Function_Entry(index)->entryPoint(result.v, nullptr, nullptr, int(a.size()), a.data());
    for (RValue& v : a) Value_Clear(&v);
    return result;
}

void MapPut(int32_t map, const char* key, RValue value)
{
    RValue k = Str(key);
    DS_Maps.Get(map)->Add(&k, &value);
    Value_Clear(&k);
    Value_Clear(&value);
}

const RValue* MapAt(int32_t map, const char* key)
{
    RValue k = Str(key);
    CDS_MapElement* e = DS_Maps.Get(map) ? DS_Maps.Get(map)->Find(&k) : nullptr;
    Value_Clear(&k);
    return e ? &e->value : nullptr;
}

std::string StringOf(const RValue* v) { return v && Value_StringText(v) ? Value_StringText(v) : "<none>"; }

int32_t Decode(RValue argument)
{
    Held id = JsonCall("json_decode", {argument});
    return int32_t(id.Real());
}

TEST(JsonBuiltins, EncodesMapsWithNestedContainersInJsonCsForm)
{
    const int32_t empty = NewMap();
    EXPECT_EQ(JsonCall("json_encode", {R(empty)}).Text(), "{ }");
    EXPECT_EQ(JsonCall("json_encode", {R(9999)}).Text(), "");

    const int32_t map = NewMap();
    MapPut(map, "a", R(1));
    const int32_t list = NewList();
    for (double d : {1.0, 2.0}) {
        RValue v = R(d);
        DS_Lists.Get(list)->Add(&v);
    }
    MapPut(map, "l", Marked(list, KIND_TAG_LIST));
    const std::string text = JsonCall("json_encode", {R(map)}).Text();
    EXPECT_TRUE(text == "{ \"a\": 1.000000, \"l\": [ 1.000000, 2.000000 ] }" ||
                text == "{ \"l\": [ 1.000000, 2.000000 ], \"a\": 1.000000 }")
        << text;
    DsMap_Destroy(map);
    DsMap_Destroy(empty);
}

// json_encode writes what json-c's printer writes of the same JSON values,
// but for the form feed, written like the other control bytes without an
// escape of their own.
TEST(JsonBuiltins, EncodeWritesWhatJsonCsPrinterWrites)
{
    const double map = CallReal("ds_map_create", {R(1)});  // one bucket: insertion order
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        if (c != '\f') bytes += char(c);
    Call("ds_map_add", {R(map), Str(bytes.c_str()), Str(bytes.c_str())});
    const double reals[] = {0, -0.5, 3, 1e300, -1e-7, 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0};
    for (double r : reals) Call("ds_map_add", {R(map), Str(std::to_string(r).c_str()), R(r)});
    Call("ds_map_add", {R(map), R(7.9), Str("first")});
    Call("ds_map_add", {R(map), R(7.2), Str("replaces first")});
    MapPut(int32_t(map), "int32", Value_Int32(-12));
    MapPut(int32_t(map), "int64", Value_Int64(0x100000005LL));
    MapPut(int32_t(map), "bool", Value_Bool(true));
    MapPut(int32_t(map), "undefined", Value_Undefined());
    MapPut(int32_t(map), "missing", Marked(99999, KIND_TAG_MAP));
    Held rows;
    for (int32_t i : {0, 1, ArrayIndex_Make(1, 0), ArrayIndex_Make(3, 2)}) {
        RValue v = R(i);
        Value_ArraySet(&rows.v, &v, i);
    }
    Call("ds_map_add", {R(map), Str("rows"), Ref(rows.v)});
    const double list = CallReal("ds_list_create"), inner = CallReal("ds_map_create");
    Call("ds_list_add", {R(list), R(1), Str("two")});
    Call("ds_map_add", {R(inner), Str("in"), Str("side")});
    Call("ds_list_add", {R(list), R(inner)});
    Call("ds_list_mark_as_map", {R(list), R(2)});
    Call("ds_list_add", {R(list), R(CallReal("ds_list_create"))});
    Call("ds_list_mark_as_list", {R(list), R(3)});
    Call("ds_map_add_list", {R(map), Str("list"), R(list)});
    Call("ds_map_add_map", {R(map), Str("empty"), R(CallReal("ds_map_create"))});

    RValue whole = Marked(int32_t(map), KIND_TAG_MAP);
    json_object* tree = Json_FromValue(&whole);
    const std::string printed = json_object_to_json_string_ext(tree, JSON_C_TO_STRING_SPACED);
    json_object_put(tree);
    EXPECT_EQ(JsonCall("json_encode", {R(map)}).Text(), printed);
    Call("ds_map_destroy", {R(map)});

    const double feed = CallReal("ds_map_create");
    Call("ds_map_add", {R(feed), Str("\f"), Str("a\fb")});
    EXPECT_EQ(JsonCall("json_encode", {R(feed)}).Text(), "{ \"\\u000c\": \"a\\u000cb\" }");
    Call("ds_map_destroy", {R(feed)});
}

// What json_encode writes of a map a script built. Each row runs in a child
// that an alarm ends, and the map is left there: its nested containers may
// hold each other, or be nested deeper than their destruction can go.
struct EncodeRow {
    const char* what;
    int32_t (*build)(std::string* expected);
};

int32_t MapOfArray(const Held& a)
{
    const int32_t map = int32_t(CallReal("ds_map_create"));
    Call("ds_map_add", {R(map), Str("a"), Ref(a.v)});
    return map;
}

const EncodeRow kEncodeRows[] = {
    // Where an array meets itself on the way down it is cut off: written empty.
    {"a[1] = a",
     [](std::string* expected) {
         Held a;
         RValue one = R(1);
         Value_ArraySet(&a.v, &one, 0);
         Value_ArraySet(&a.v, &a.v, 1);
         *expected = "{ \"a\": [ 1.000000, [ ] ] }";
         return MapOfArray(a);
     }},
    {"a[0] = b, b[1] = a",
     [](std::string* expected) {
         Held a, b;
         RValue one = R(1);
         Value_ArraySet(&b.v, &one, 0);
         Value_ArraySet(&a.v, &b.v, 0);
         Value_ArraySet(&b.v, &a.v, 1);
         *expected = "{ \"a\": [ [ 1.000000, [ ] ] ] }";
         return MapOfArray(a);
     }},
    // The same array side by side is no loop: written whole each time.
    {"a = [b, b]",
     [](std::string* expected) {
         Held a, b;
         RValue one = R(1);
         Value_ArraySet(&b.v, &one, 0);
         Value_ArraySet(&a.v, &b.v, 0);
         Value_ArraySet(&a.v, &b.v, 1);
         *expected = "{ \"a\": [ [ 1.000000 ], [ 1.000000 ] ] }";
         return MapOfArray(a);
     }},
    {"arrays 100000 deep",
     [](std::string* expected) {
         const int depth = 100000;
         Held a;
         MakeNestedArray(&a.v, depth, 0);
         std::string open, close;
         for (int level = 0; level < depth; ++level) open += "[ ", close += " ]";
         *expected = "{ \"a\": " + open + "0.000000" + close + " }";
         return MapOfArray(a);
     }},
    {"maps and lists 100000 deep",
     [](std::string* expected) {
         const int pairs = 50000;
         double map = CallReal("ds_map_create", {R(1)});
         Call("ds_map_add", {R(map), Str("k"), R(1)});
         for (int level = 0; level < pairs; ++level) {
             const double list = CallReal("ds_list_create"), outer = CallReal("ds_map_create", {R(1)});
             Call("ds_list_add", {R(list), R(map)});
             Call("ds_list_mark_as_map", {R(list), R(0)});
             Call("ds_map_add_list", {R(outer), Str("k"), R(list)});
             map = outer;
         }
         std::string open, close;
         for (int level = 0; level < pairs; ++level) open += "{ \"k\": [ ", close += " ] }";
         *expected = open + "{ \"k\": 1.000000 }" + close;
         return int32_t(map);
     }},
};

TEST(JsonBuiltins, EncodeEndsOnArraysHoldingThemselvesAndNestingOfAnyDepth)
{
    for (const EncodeRow& row : kEncodeRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EXIT(
            {
                alarm(120);
                std::string expected;
                const int32_t map = row.build(&expected);
                const std::string text = JsonCall("json_encode", {R(map)}).Text();
                if (text != expected) std::fprintf(stderr, "wrote %.300s\n", text.c_str());
                std::_Exit(text == expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(JsonBuiltins, DecodeWrapsWhatIsNotAnObject)
{
    struct Case {
        RValue argument;
        const char* expected;  // the string under "default"
    } cases[] = {
        {Str("hello"), "hello"}, {R(3), "3.00"}, {Str(""), ""}
    };
    for (Case& c : cases) {
        const int32_t id = Decode(c.argument);
        ASSERT_GE(id, 0);
        EXPECT_EQ(StringOf(MapAt(id, "default")), c.expected);
        DsMap_Destroy(id);
    }
    // Quotes that break both wraps give no map at all.
    EXPECT_EQ(Decode(Str("\"unbalanced")), -1);

    const int32_t array = Decode(Str(" [1,2] "));
    const RValue* inner = MapAt(array, "default");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->kind, KIND_TAG_LIST);
    CDS_List* list = DS_Lists.Get(int32_t(inner->real));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 2);
    EXPECT_EQ(list->Get(1)->real, 2);
    DsMap_Destroy(array);
}

TEST(JsonBuiltins, DecodeRoundTripsNestedValues)
{
    const char* text =
        "{ \"n\": null, \"t\": true, \"f\": false, \"d\": 2.5, \"i\": 7, \"s\": \"x\\ny\","
        " \"l\": [ null, [ 1 ], { \"deep\": { \"deeper\": [ \"z\" ] } } ] }";
    const int32_t id = Decode(Str(text));
    ASSERT_GE(id, 0);
    EXPECT_EQ(MapAt(id, "n"), nullptr);
    EXPECT_EQ(MapAt(id, "t")->real, 1);
    EXPECT_EQ(MapAt(id, "f")->real, 0);
    EXPECT_EQ(MapAt(id, "i")->real, 7);
    EXPECT_EQ(StringOf(MapAt(id, "s")), "x\ny");
    CDS_List* list = DS_Lists.Get(int32_t(MapAt(id, "l")->real));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 3);
    EXPECT_EQ(Value_Kind(list->Get(0)), VALUE_REAL);  // a null element is 0
    EXPECT_EQ(list->Get(0)->real, 0);
    EXPECT_EQ(list->Get(1)->kind, KIND_TAG_LIST);
    EXPECT_EQ(list->Get(2)->kind, KIND_TAG_MAP);

    // Encoding and decoding again keeps every value.
    const std::string encoded = JsonCall("json_encode", {R(id)}).Text();
    const int32_t again = Decode(Str(encoded.c_str()));
    EXPECT_EQ(JsonCall("json_encode", {R(again)}).Text(), encoded);
    const int32_t deep = int32_t(DS_Lists.Get(int32_t(MapAt(again, "l")->real))->Get(2)->real);
    const int32_t deeper = int32_t(MapAt(deep, "deep")->real);
    EXPECT_EQ(StringOf(DS_Lists.Get(int32_t(MapAt(deeper, "deeper")->real))->Get(0)), "z");
    DsMap_Destroy(id);
    DsMap_Destroy(again);

    // json-c parses 32 levels: arrays 31 deep under "default" are lists 31 deep;
    // deeper text fails both wraps (the first wrap's quotes end the second's string).
    for (int depth : {31, 32, 5000}) {
        const int32_t id = Decode(Str((std::string(depth, '[') + std::string(depth, ']')).c_str()));
        if (depth > 31) {
            EXPECT_EQ(id, -1) << depth;
            continue;
        }
        const RValue* level = MapAt(id, "default");
        for (int i = 0; i < depth; ++i) {
            ASSERT_EQ(level->kind, KIND_TAG_LIST) << i;
            CDS_List* list = DS_Lists.Get(int32_t(level->real));
            ASSERT_EQ(list->Size(), i + 1 < depth ? 1 : 0) << i;
            level = list->Get(0);
        }
        DsMap_Destroy(id);
    }
}

class CsvZipTest : public SaveAreaTest {};

TEST_F(CsvZipTest, LoadCsvMakesAGridOfStrings)
{
    Write(save + "table.csv", "a,\"b,c\",d\r\n1,2,3\r\n");
    const int32_t grid = int32_t(JsonCall("load_csv", {Str("table.csv")}).Real());
    ASSERT_GE(grid, 0);
    CDS_CellGrid* g = DS_Grids.Get(grid);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 3);
    EXPECT_EQ(g->Height(), 2);
    EXPECT_EQ(StringOf(g->Cell(1, 0)), "b,c");
    EXPECT_EQ(StringOf(g->Cell(2, 1)), "3");
    EXPECT_EQ(JsonCall("load_csv", {Str("missing.csv")}).Real(), -1);
    ErrorCapture errors;
    EXPECT_EQ(JsonCall("load_csv", {R(1)}).Real(), -1);
    EXPECT_EQ(errors.Last(), "load_csv - parameter should be a filename");
}

// What the JSON, CSV and zip built-ins answer, as typeof names it, on each
// path: an id, -1, 0 or a count is a number, an encoding a string (also the
// "" of an id that names no map).
TEST_F(CsvZipTest, JsonCsvAndZipBuiltinsAnswerInTheKindsOfTheirResults)
{
    if (Code_Function_Find("json_encode") < 0) File_RegisterBuiltins();
    Write(save + "kinds.csv", "a,b\r\n");
    const std::string archive = save + "kinds.zip";
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_file_add(z, "one.txt", zip_source_buffer(z, "1", 1, 0), ZIP_FL_OVERWRITE);
    ASSERT_EQ(zip_close(z), 0);
    const int32_t map = NewMap();
    MapPut(map, "a", R(1));
    ErrorCapture errors;
    ConsoleCapture console;
    ExpectResultKindsInOrder(nullptr, {
        {"json_encode", {R(map)}, "string"},
        {"json_encode", {R(-1)}, "string"},
        {"json_decode", {Str("{ \"a\": 1 }")}, "number"},
        {"json_decode", {R(3)}, "number"},
        {"load_csv", {Str("kinds.csv")}, "number"},
        {"load_csv", {Str("none.csv")}, "number"},
        {"load_csv", {R(1)}, "number"},
        {"zip_unzip", {Str("kinds.zip"), Str("out")}, "number"},
        {"zip_unzip", {Str("none.zip"), Str("out")}, "number"},
    });
    EXPECT_EQ(Read(save + "out/one.txt"), "1");
    // The decoded map's values: a boolean, an int and a double are reals, a
    // string a string, a nested object or array the real id of its container.
    const int32_t decoded =
        Decode(Str("{ \"t\": true, \"i\": 5, \"d\": 1.5, \"s\": \"x\", \"o\": { }, \"a\": [ 1 ] }"));
    const struct {
        const char* key;
        const char* kind;
    } members[] = {{"t", "number"}, {"i", "number"}, {"d", "number"}, {"s", "string"}, {"o", "number"}, {"a", "number"}};
    for (const auto& m : members) {
        const RValue* v = MapAt(decoded, m.key);
        ASSERT_NE(v, nullptr) << m.key;
        EXPECT_EQ(Builtin_TypeOf(*v), m.kind) << m.key;
    }
    DsMap_Destroy(decoded);
    DsMap_Destroy(map);
}

TEST_F(CsvZipTest, UnzipWritesInsideTheSaveAreaOnly)
{
    const std::string archive = save + "pack.zip";
    File_CreatePathFolders(archive.c_str());
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    struct Entry {
        const char* name;
        const char* bytes;
    } entries[] = {
        {"top.txt", "top"}, {"inner/deep.txt", "deep"}, {"empty.txt", ""},
        // Names that climb above the target folder are kept out of it: taken
        // as they stand, the folder and the name would reach beside it.
        {"../escape.txt", "bad"}, {"inner/../../up.txt", "bad"},
        // A colon is a name's character here; a backslash separates folders
        // as the file layer reads it, so "..\\" leaves too.
        {"save_12:30.txt", "noon"}, {"win\\side.txt", "side"}, {"..\\back.txt", "bad"},
        // The path is the folder, "/" and the name, read part by part: a
        // leading separator or a ".." that climbs back stays inside.
        {"/abs.txt", "abs"}, {"\\root.txt", "root"}, {"inner/../sib.txt", "sib"}, {"win\\..\\back.txt", "back"},
    };
    for (const Entry& e : entries) {
        zip_source_t* s = zip_source_buffer(z, e.bytes, strlen(e.bytes), 0);
        ASSERT_GE(zip_file_add(z, e.name, s, ZIP_FL_ENC_UTF_8), 0) << e.name;
    }
    ASSERT_GE(zip_dir_add(z, "folder/", ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(z), 0);

    ConsoleCapture console;
    EXPECT_EQ(JsonCall("zip_unzip", {Str("pack.zip"), Str("out")}).Real(), 13);
    EXPECT_EQ(Read(save + "out/top.txt"), "top");
    EXPECT_EQ(Read(save + "out/save_12:30.txt"), "noon");
    EXPECT_EQ(Read(save + "out/win/side.txt"), "side");
    EXPECT_EQ(Read(save + "back.txt"), "<missing>");
    EXPECT_EQ(Read(save + "root.txt"), "<missing>");
    EXPECT_EQ(Read("/root.txt"), "<missing>");
    EXPECT_EQ(Read(save + "out/abs.txt"), "abs");
    EXPECT_EQ(Read(save + "out/root.txt"), "root");
    EXPECT_EQ(Read(save + "out/sib.txt"), "sib");
    EXPECT_EQ(Read(save + "out/back.txt"), "back");
    EXPECT_EQ(Read(save + "out/inner/deep.txt"), "deep");
    EXPECT_EQ(Read(save + "out/empty.txt"), "<missing>");
    EXPECT_FALSE(Directory_Exists((save + "out/folder").c_str()));
    EXPECT_EQ(Read(save + "escape.txt"), "<missing>");
    EXPECT_EQ(Read(root + "/escape.txt"), "<missing>");
    EXPECT_EQ(Read("/abs.txt"), "<missing>");
    EXPECT_EQ(Read(save + "up.txt"), "<missing>");
    EXPECT_EQ(JsonCall("zip_unzip", {Str("none.zip"), Str("out")}).Real(), 0);

    // An archive whose path passes 1024 bytes, and even what the whole-file
    // functions take, is opened where it lies: the zip library reads it.
    for (const size_t length : {size_t(1500), size_t(3000)}) {
        SCOPED_TRACE(length);
        std::string folder;
        while (save.size() + folder.size() < length) folder += std::string(200, 'd') + "/";
        Directory_CreateRecursive((save + folder).c_str());
        ASSERT_EQ(std::rename(archive.c_str(), (save + folder + "pack.zip").c_str()), 0);
        EXPECT_EQ(JsonCall("zip_unzip", {Str((folder + "pack.zip").c_str()), Str("again")}).Real(), 13);
        EXPECT_EQ(Read(save + "again/top.txt"), "top");
        ASSERT_EQ(std::rename((save + folder + "pack.zip").c_str(), archive.c_str()), 0);
        Directory_DeleteTree((save + "again").c_str());
    }

    // A destination past 1024 bytes takes the entries as far as the whole-file
    // writer takes their paths; an entry's path beyond that is not written,
    // neither to a cut path, and says so.
    for (const size_t length : {size_t(1500), size_t(2040)}) {
        SCOPED_TRACE(length);
        std::string folder;
        while (save.size() + folder.size() < length) folder += std::string(100, 'e') + "/";
        folder.resize(length - save.size());
        const bool fits = length < 2000;
        console.text.clear();
        EXPECT_EQ(JsonCall("zip_unzip", {Str("pack.zip"), Str(folder.c_str())}).Real(), 13);
        EXPECT_EQ(Read(save + folder + "/top.txt"), fits ? "top" : "<missing>");
        EXPECT_EQ(console.text.find("UNZIP: Failed to write") != std::string::npos, !fits) << console.text;
        Directory_DeleteTree((save + folder.substr(0, 100)).c_str());
    }
}

// An entry with data whose name ends on a folder (".", "sub/", "d/..") names
// no file: it is not written, as a write to a folder fails, and it leaves the
// folder for the entries after it.
TEST_F(CsvZipTest, AnEntryWhoseNameIsAFolderWritesNoFile)
{
    const std::string archive = save + "folders.zip";
    File_CreatePathFolders(archive.c_str());
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const char* name : {".", "sub/", "d/..", "d/.", "top.txt", "sub/in.txt"}) {
        zip_source_t* s = zip_source_buffer(z, name, strlen(name), 0);
        ASSERT_GE(zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(z), 0);

    ConsoleCapture console;
    EXPECT_EQ(JsonCall("zip_unzip", {Str("folders.zip"), Str("out")}).Real(), 6);
    EXPECT_TRUE(Directory_Exists((save + "out").c_str()));
    EXPECT_EQ(Read(save + "out/top.txt"), "top.txt");
    EXPECT_EQ(Read(save + "out/sub/in.txt"), "sub/in.txt");
    EXPECT_FALSE(File_Exists((save + "out/d").c_str()));
    EXPECT_NE(console.text.find("UNZIP: Failed to write compressed file entry :o"), std::string::npos) << console.text;
}

// An entry whose stated size (here 2 GiB) is far beyond its data is read as
// far as its data goes, and takes memory for what it holds: the row unzips it
// in a child whose address space cannot hold a block of the stated size.
TEST_F(CsvZipTest, AnEntryClaimingMoreThanItHoldsCostsWhatItHolds)
{
    const std::string archive = save + "claim.zip";
    File_CreatePathFolders(archive.c_str());
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    const zip_int64_t index = zip_file_add(z, "big.txt", zip_source_buffer(z, "hello", 5, 0), ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    // An honest entry larger than the first block is read whole as it grows.
    std::string large(200000, 'x');
    for (size_t i = 0; i < large.size(); i += 7) large[i] = char('a' + i % 26);
    ASSERT_GE(zip_file_add(z, "large.bin", zip_source_buffer(z, large.data(), large.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    // The central directory's uncompressed size, 24 bytes into its entry.
    std::string bytes = Read(archive);
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    const uint32_t claimed = 0x7FFFFFF0u;
    std::memcpy(&bytes[central + 24], &claimed, 4);
    Write(archive, bytes);
#ifndef KW_TEST_UNDER_ASAN  // no address-space limit holds under AddressSanitizer
    EXPECT_EXIT(
        {
            LimitAddressSpaceToOneGiBMore();
            Memory_SuppressOutOfMemoryBox(true);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the console's lines, for the death test to read
            JsonCall("zip_unzip", {Str("claim.zip"), Str("out")});
            std::_Exit(Read(save + "out/big.txt") == "hello" && Read(save + "out/large.bin") == large ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
