// JSON descriptions of archives, as the kwarchive command reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tools/lib/archive_json.h"

namespace {

TEST(ArchiveJsonTest, DescriptionFieldsAreRead)
{
    const char* text = R"({
        "header": {"format": 14, "gameName": "Lawn", "roomOrder": [1, 0], "optionFlags": 2291},
        "objects": [{"name": "obj_a", "sprite": 3, "solid": true, "parent": -1,
                     "physics": {"enabled": true, "density": 0.25, "points": [[1, 2], [3, 4]]},
                     "events": [{"type": 4, "subtype": 1, "code": 9}]}, null],
        "rooms": [{"name": "rm", "width": 800, "gravity": [1.5, 2.5],
                   "views": [{"visible": 1, "portW": 1024}],
                   "instances": [{"x": 5, "object": 0, "id": 100001, "creationCode": 3}],
                   "tiles": [{"depth": 100, "id": 10000001}]}],
        "scripts": [{"name": "scr_go", "code": 2}, null, {"name": "scr_say", "code": 3}],
        "globalInitCodes": [4, 5],
        "strings": ["extra"]
    })";
    ArchiveDescription d;
    std::string error;
    ASSERT_TRUE(ArchiveJson_Parse(text, &d, &error)) << error;
    EXPECT_EQ(d.header.format, 14);
    EXPECT_EQ(d.header.gameName, "Lawn");
    EXPECT_EQ(d.header.roomOrder, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(d.header.optionFlags, 2291u);
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_FALSE(d.objects[1].has_value());
    EXPECT_EQ(d.objects[0]->spriteWord, 3u);
    EXPECT_TRUE(d.objects[0]->solid);
    EXPECT_FLOAT_EQ(d.objects[0]->density, 0.25f);
    ASSERT_EQ(d.objects[0]->shapePoints.size(), 2u);
    EXPECT_FLOAT_EQ(d.objects[0]->shapePoints[1].second, 4.0f);
    ASSERT_EQ(d.objects[0]->events.size(), 1u);
    EXPECT_EQ(d.objects[0]->events[0].codeIndex, 9);
    EXPECT_EQ(d.rooms[0]->width, 800);
    EXPECT_FLOAT_EQ(d.rooms[0]->gravityY, 2.5f);
    EXPECT_EQ(d.rooms[0]->views.size(), 8u);
    EXPECT_EQ(d.rooms[0]->views[0].portW, 1024);
    EXPECT_EQ(d.rooms[0]->views[1].portW, 640);
    EXPECT_EQ(d.rooms[0]->instances[0].creationCode, 3);
    EXPECT_EQ(d.rooms[0]->tiles[0].depth, 100);
    EXPECT_EQ(d.scripts[0]->name, "scr_go");
    EXPECT_FALSE(d.scripts[1].has_value());
    EXPECT_EQ(d.scripts[2]->codeIndex, 3);
    EXPECT_EQ(d.globalInitCodes, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(d.strings, (std::vector<std::string>{"extra"}));
}

TEST(ArchiveJsonTest, BadInputIsRejectedWithAReason)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"objects": {"name": "x"}})", "\"objects\" must be an array"},
        {R"({"objects": [{"name": 5}]})", "\"name\" must be a string"},
        {R"({"rooms": [{"width": "wide"}]})", "\"width\" must be a number"},
    };
    for (const Case& c : cases) {
        ArchiveDescription d;
        std::string error;
        EXPECT_FALSE(ArchiveJson_Parse(c.text, &d, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(ArchiveJsonTest, SpritesBackgroundsAndFontsComeFromFilesBesideTheDescription)
{
    std::string dir = testing::TempDir() + "json_assets";
    std::string mkdir = "mkdir -p '" + dir + "'";
    ASSERT_EQ(std::system(mkdir.c_str()), 0);
    // A strip of three 4 x 2 frames and a 2 x 2 background.
    ImageDescription strip{12, 2, std::vector<uint32_t>(24, 0xFF112233u)};
    WriteBytes(dir + "/strip.png", ArchiveAssets_EncodePng(strip));
    WriteBytes(dir + "/bg.png", ArchiveAssets_EncodePng(ImageDescription{2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)}));
    const char* text = R"({
        "sprites": [{"name": "spr_strip", "image": "strip.png", "frames": 3, "originX": 2, "precise": true}, null],
        "backgrounds": [{"name": "bg", "image": "bg.png"}]
    })";
    ArchiveDescription d;
    std::string error;
    ASSERT_TRUE(ArchiveJson_Parse(text, &d, &error, dir)) << error;
    ASSERT_EQ(d.sprites.size(), 2u);
    ASSERT_EQ(d.sprites[0]->frames.size(), 3u);
    EXPECT_EQ(d.sprites[0]->frames[2].width, 4);
    EXPECT_EQ(d.sprites[0]->frames[2].pixels[0], 0xFF112233u);
    EXPECT_TRUE(d.sprites[0]->precise);
    EXPECT_FALSE(d.sprites[1].has_value());
    EXPECT_EQ(d.backgrounds[0]->image.width, 2);

    // Missing files and files that are not images are reported.
    ArchiveDescription bad;
    EXPECT_FALSE(ArchiveJson_Parse(R"({"backgrounds": [{"name": "x", "image": "absent.png"}]})", &bad, &error, dir));
    EXPECT_NE(error.find("absent.png"), std::string::npos);
    WriteBytes(dir + "/junk.ttf", {'n', 'o', 't'});
    EXPECT_FALSE(ArchiveJson_Parse(R"({"fonts": [{"name": "f", "file": "junk.ttf"}]})", &bad, &error, dir));
    EXPECT_FALSE(ArchiveJson_Parse(R"({"sprites": [{"name": "s", "image": "junk.ttf"}]})", &bad, &error, dir));
}

}  // namespace
