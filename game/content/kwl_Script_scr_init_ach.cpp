// scr_init_ach: the achievement table of the persistent controller (self
// obj_ctrlp), filled once by its Create event: per achievement its title,
// the completed flag, its poster background and its description. Rows 9/10
// and 11/12 take each other's poster.
#include "game/content/unstated_values.h"
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

struct Achievement {
    const char* title;
    int32_t poster;
    const char* description;
};
const Achievement achievements[] = {
    {"MAGIC SCHMAGIC!", Bg::bg_poster1, "Defeat the WIZ BOSS on NORMAL difficulty."},
    {"WEAK SPOT LOCATED!", Bg::bg_poster2, UnstatedValues::AchievementDescription2},
    {"SPACE FACE!", Bg::bg_poster3, UnstatedValues::AchievementDescription3},
    {"EASY VICTORY!", Bg::bg_poster4, "Beat the FINAL FIGHT on EASY difficulty."},
    {"TRUE VICTORY!", Bg::bg_poster5, "Beat the FINAL FIGHT on NORMAL difficulty."},
    {"A FULL TEAM!", Bg::bg_poster6, "Have 4 players joined."},
    {"SUPER DUPER!", Bg::bg_poster7, UnstatedValues::AchievementDescription7},
    {"FULLY LOADED!", Bg::bg_poster8, UnstatedValues::AchievementDescription8},
    {"GOOOOOOAL!", Bg::bg_poster10, "Kill a FOOT with the SOCCERBALL."},
    {"GHOST STORIES!", Bg::bg_poster9, "Ignite a GHOST with the CAMPFIRE."},
    {"BLOOD SPORT!", Bg::bg_poster12, "Kill a DODGEBALL with a TETHERBALL."},
    {"KIDS RULE!", Bg::bg_poster11, UnstatedValues::AchievementDescription12},
    {"FASHION SMASHIN!", Bg::bg_poster13, "Unlock all wearable items."},
    {"UNTOUCHABLE!", Bg::bg_poster14, "Beat first BOSS with no player downs on NORMAL."},
};

}  // namespace

RValue& kwl_Script_scr_init_ach(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::ach_amt, 14);
    c.At(2);
    for (int32_t n = 1; n <= 14; ++n) {
        c.At(1 + n);
        const Achievement& a = achievements[n - 1];
        Set(c, V::ach_pool, n, 1, a.title);
        Set(c, V::ach_pool, n, 2, 0);
        Set(c, V::ach_pool, n, 3, a.poster);
        Set(c, V::ach_pool, n, 4, a.description);
    }
    return result;
}
