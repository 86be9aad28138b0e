// The stand-in pictures that carry words say what the game's own tables say:
// a superpower's badge its title, an achievement's poster its title. The
// tables are filled by the game's scripts, as a match and the menu fill them.
#include <gtest/gtest.h>

#include "tests/support/game_controllers.h"
#include "tools/lib/content_pictures.h"

using namespace kwl;

namespace {

class ContentTitlesTest : public GameControllersTest {
protected:
    Val Cell(CInstance* i, const char* table, int32_t row, int32_t column)
    {
        return GameHarness::Read(i, table, ArrayIndex_Make(row, column));
    }
};

// Frame k of spr_dreams is superpower k's badge: the choice screens draw it
// over the title column 1 of the table gives (superpower 28 is "RECYCLER").
TEST_F(ContentTitlesTest, EverySuperpowerBadgeCarriesItsTitle)
{
    EXPECT_STREQ(Cell(ctrl, "dream_pool", 28, 1).text(), "RECYCLER");
    for (int32_t k = 1; k <= 40; ++k)
        EXPECT_STREQ(ContentPictures_SuperpowerTitle(k), Cell(ctrl, "dream_pool", k, 1).text()) << k;
}

// Each achievement's poster on the menu's wall carries the achievement's title.
TEST_F(ContentTitlesTest, EveryAchievementPosterCarriesItsTitle)
{
    for (int32_t n = 1; n <= 14; ++n) {
        const int32_t poster = Cell(ctrlp, "ach_pool", n, 3).i32() - Bg::bg_poster1 + 1;
        EXPECT_STREQ(ContentPictures_AchievementTitle(poster), Cell(ctrlp, "ach_pool", n, 1).text()) << n;
    }
}

}  // namespace
