// The game layer's one equality of a value with a number, against the
// runtime's own comparison, for every kind of value a variable can hold; and
// every helper that tests a value or a variable against a number gives the
// same answer.
#include <gtest/gtest.h>

#include <string>

#include "engine/world/instance.h"
#include "game/ai/ai_common.h"
#include "game/draw_player/draw_calls.h"
#include "game/hud/tutorial_support.h"
#include "game/match/match_support.h"
#include "game/menu/menu_step.h"
#include "game/menus_ingame/ingame_menu_input.h"
#include "game/player/player_common.h"
#include "game/waves/enemy_common.h"
#include "game/weapons/weapon_shot.h"
#include "tests/support/game_harness_suite.h"

using namespace kwl;

namespace {

struct KindRow {
    const char* kind;
    Val value;
    double k;
    bool equal;
};

// Reals and bools within the tolerance, int32 in single precision, int64
// against k truncated; a text or undefined never equals a number.
std::vector<KindRow> KindRows()
{
    return {
        {"real", Val(2.0), 2, true},
        {"real within the tolerance", Val(2.0 + 5e-11), 2, true},
        {"real beyond it", Val(2.0 + 1e-9), 2, false},
        {"int32", Val(Value_Int32(2)), 2, true},
        {"int32 0", Val(Value_Int32(0)), 0, true},
        {"int32 other", Val(Value_Int32(3)), 2, false},
        {"int32 in single precision", Val(Value_Int32(16777217)), 16777216, true},
        {"int64", Val(Value_Int64(3)), 3, true},
        {"int64 other", Val(Value_Int64(4)), 3, false},
        {"int64 against k truncated", Val(Value_Int64(2)), 2.5, true},
        {"bool true", Val(Value_Bool(true)), 1, true},
        {"bool false", Val(Value_Bool(false)), 0, true},
        {"bool true against 0", Val(Value_Bool(true)), 0, false},
        {"string of the number", Val("2"), 2, false},
        {"empty string", Val(""), 0, false},
        {"undefined", Val(), 0, false},
    };
}

using EqualityTest = GameHarnessSuite;

}  // namespace

TEST(KwlEquality, EveryValueKindAsTheRuntimeComparesItAndEveryHelperAlike)
{
    for (const KindRow& r : KindRows()) {
        SCOPED_TRACE(r.kind);
        const RValue k = Value_Real(r.k);
        EXPECT_EQ(Value_Compare(r.value.raw(), &k, Tolerance) == 0, r.equal) << "the runtime's comparison";
        EXPECT_EQ(Is(r.value, r.k), r.equal);
        EXPECT_EQ(EqNumber(r.value, r.k), r.equal);
        EXPECT_EQ(match::EqN(r.value, r.k), r.equal);
        EXPECT_EQ(ai::Is(r.value, r.k), r.equal);
        EXPECT_EQ(draw_player::Is(r.value, r.k), r.equal);
        EXPECT_EQ(player::Is(r.value, r.k), r.equal);
        EXPECT_EQ(Weapons::NumEq(r.value, r.k), r.equal);
        EXPECT_EQ(menu::Menu_Is(r.value, r.k), r.equal);
    }
}

TEST_F(EqualityTest, VariableTestsUseTheSameEquality)
{
    CInstance* self = harness->Create(Obj::obj_ctrl);
    Ctx c(self, self, "test");
    for (const KindRow& r : KindRows()) {
        SCOPED_TRACE(r.kind);
        Set(c, V::hp, r.value);
        EXPECT_EQ(Holds(c, V::hp, r.k), r.equal);
        EXPECT_EQ(player::Is(c, V::hp, r.k), r.equal);
        EXPECT_EQ(tutorial::Is(c, V::hp, r.k), r.equal);
        EXPECT_EQ(ingame::Is(c, V::hp, r.k), r.equal);
    }
    RoomInstances_Delete(ActiveRoom, self);
}
