// The weapon and superpower choice screens on the real engine with the game's
// data: the opening draw, the warm-up and hold-to-choose applying the select
// script once, browsing, the all-bots choice, the closing fade and the reveal.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/input/io_state.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_controllers.h"
#include "tests/support/key_codes.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

void Event(const char* name, CInstance* self)
{
    for (int32_t i = 0; i < KwlFunctionCount; ++i)
        if (std::string(KwlFunctionTable[i].name) == name) {
            ASSERT_NE(KwlFunctionTable[i].function, nullptr) << name;
            CompiledEntry_Event(&KwlFunctionTable[i])(self, self);
            return;
        }
    FAIL() << name << " is not in the table";
}

double Num(CInstance* i, const char* name) { return GameHarness::Read(i, name).real(); }
Val Cell(CInstance* i, const char* name, int32_t row, int32_t column)
{
    return GameHarness::Read(i, name, ArrayIndex_Make(row, column));
}

class ChoiceScreenTest : public GameControllersTest {
protected:
    void SetUp() override
    {
        GameControllersTest::SetUp();
        if (HasFatalFailure()) return;
        IO_Init();
        IO_Clear();
        IO_Update();
        for (VariableId slot : {V::player1isme, V::player2isme, V::player3isme, V::player4isme})
            SetGlobal(slot, -4);
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::igm_delay, 0);
        Set(c, V::current_tier, 1);
        SetOn(Obj::obj_ctrlp, V::cheats_enable, 0);
    }
    void TearDown() override
    {
        IO_Clear();
        GameControllersTest::TearDown();
    }

    // instance_create: the Create event runs inside the call, as in the game.
    CInstance* Open(int32_t object)
    {
        Ctx c(ctrl, ctrl, "test");
        const int32_t id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, object}).i32();
        return InstanceIdMap_Get().Find(id);
    }
    bool Exists(int32_t object)
    {
        Ctx c(ctrl, ctrl, "test");
        return IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {object}));
    }
    static void Hold(int32_t row, VariableId table, int32_t slot)
    {
        SetOn(Obj::obj_ctrl, table, 1, ArrayIndex_Make(row, 2));
        SetOn(Obj::obj_ctrl, table, slot, ArrayIndex_Make(row, 3));
    }
    static std::string StepName(CInstance* s)
    {
        return s->object_index == Obj::obj_upgrade_screen ? "kwl_Object_obj_upgrade_screen_Step_0"
                                                           : "kwl_Object_obj_dream_screen_Step_0";
    }
    void Steps(CInstance* s, int n)
    {
        for (int k = 0; k < n; ++k) {
            IO_Update();
            Event(StepName(s).c_str(), s);
        }
    }
    void Press(CInstance* s, int32_t key)
    {
        IO_OnKeyDown(key, 0, false);
        Steps(s, 1);
        IO_OnKeyUp(key, 0);
    }

};

}  // namespace

TEST_F(ChoiceScreenTest, OpeningPausesSnapshotsTheLoadoutAndDealsCandidatesFromTheTierWindow)
{
    // Three weapons held; two rows claim position 2, the higher wins; position 3 unclaimed.
    SetOn(Obj::obj_ctrl, V::wep_pool_amount, 3);
    Hold(4, V::wep_pool, 1);
    Hold(6, V::wep_pool, 2);
    Hold(9, V::wep_pool, 2);
    SetOn(Obj::obj_ctrl, V::current_tier, 4);
    CInstance* s = Open(Obj::obj_upgrade_screen);
    ASSERT_NE(s, nullptr);

    EXPECT_DOUBLE_EQ(GetGlobalReal(V::game_pause), 1);
    EXPECT_DOUBLE_EQ(Num(s, "loadout_amt"), 3);
    EXPECT_DOUBLE_EQ(Cell(s, "loadout", 1, 0).real(), 4);
    EXPECT_DOUBLE_EQ(Cell(s, "loadout", 2, 0).real(), 9);
    EXPECT_DOUBLE_EQ(Cell(s, "loadout", 3, 0).real(), 0);
    EXPECT_DOUBLE_EQ(Cell(s, "loadout", 3, 1).real(), 1);
    EXPECT_DOUBLE_EQ(Num(s, "stacking"), 0);
    EXPECT_DOUBLE_EQ(Num(s, "choice_amt"), 3);
    EXPECT_DOUBLE_EQ(Num(s, "which_choose"), 2);
    const double spins[] = {10, 17, 24, 31};
    for (int32_t k = 1; k <= 4; ++k) {
        EXPECT_DOUBLE_EQ(Cell(s, "slotmachine", 0, k).real(), spins[k - 1]);
        EXPECT_DOUBLE_EQ(Cell(s, "slotmachine_ding", 0, k).real(), 0);
    }

    // Every card is an unheld weapon of tier 2 to 4, one each, card 2 highlighted.
    std::set<int32_t> seen;
    for (int32_t k = 1; k <= 3; ++k) {
        const int32_t row = Cell(s, "upgrade", k, 0).i32();
        const double tier = Cell(ctrl, "wep_pool", row, 7).real();
        EXPECT_TRUE(tier >= 2 && tier <= 4) << row;
        EXPECT_TRUE(row != 4 && row != 6 && row != 9) << row;
        seen.insert(row);
        EXPECT_DOUBLE_EQ(Cell(s, "upgrade", k, 1).real(), k == 2 ? 1 : 0);
    }
    EXPECT_EQ(seen.size(), 3u);

    // The list holds every candidate of the window.
    Ctx c(s, s, "test");
    int expected = 0;
    for (int32_t row = 1; row <= 41; ++row) {
        const double tier = Cell(ctrl, "wep_pool", row, 7).real();
        if (tier >= 2 && tier <= 4 && row != 4 && row != 6 && row != 9) ++expected;
    }
    EXPECT_EQ(CallBuiltin(c, KWL_BUILTIN("ds_list_size"), {Get(c, V::upgrade_list)}).i32(), expected);
}

TEST_F(ChoiceScreenTest, CardsAndLoadoutRowsFollowPickyAndTheLoadoutSize)
{
    // PICKY adds a fourth card to the weapon screen only; superpower 41 is never offered.
    SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(23, 2));
    CInstance* w = Open(Obj::obj_upgrade_screen);
    EXPECT_DOUBLE_EQ(Num(w, "choice_amt"), 4);
    EXPECT_FALSE(Cell(w, "upgrade", 4, 0).isUndefined());
    CInstance* d = Open(Obj::obj_dream_screen);
    Ctx c(d, d, "test");
    const Val list = Get(c, V::upgrade_list);
    EXPECT_EQ(CallBuiltin(c, KWL_BUILTIN("ds_list_size"), {list}).i32(), 39);  // 1..40 less PICKY
    EXPECT_EQ(CallBuiltin(c, KWL_BUILTIN("ds_list_find_index"), {list, 41}).i32(), -1);

    const struct {
        double held, stacking;
    } sizes[] = {{0, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}, {15, 2}, {16, 3}, {20, 3}, {24, 3}};
    for (const auto& z : sizes) {
        SetOn(Obj::obj_ctrl, V::dream_pool_amount, z.held);
        CInstance* s = Open(Obj::obj_dream_screen);
        EXPECT_DOUBLE_EQ(Num(s, "stacking"), z.stacking) << z.held;
    }
}

TEST_F(ChoiceScreenTest, HoldingSpaceAfterTheWarmUpChoosesTheHighlightedCardOnceThenTheScreenFadesOut)
{
    CInstance* s = Open(Obj::obj_upgrade_screen);
    const int32_t row = Cell(s, "upgrade", 2, 0).i32();
    IO_OnKeyDown(KeySpace, 0, false);
    Steps(s, 50);  // the warm-up: held Space does nothing yet
    EXPECT_DOUBLE_EQ(Num(s, "select_time"), 0);
    EXPECT_NEAR(Num(s, "input_delay"), 1, 1e-9);
    Steps(s, 20);
    EXPECT_DOUBLE_EQ(Num(s, "screen_end"), 0);
    Steps(s, 1);  // the 21st held step completes the hold
    EXPECT_DOUBLE_EQ(Num(s, "screen_end"), 1);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::game_pause), 0);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", row, 2).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "wep_pool_amount"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "has_upgraded"), 1);

    // Still held while fading out: nothing applied again; gone after 26 closing steps.
    Steps(s, 25);
    EXPECT_TRUE(Exists(Obj::obj_upgrade_screen));
    Steps(s, 1);
    EXPECT_FALSE(Exists(Obj::obj_upgrade_screen));
    EXPECT_DOUBLE_EQ(Num(ctrl, "wep_pool_amount"), 1);
    IO_OnKeyUp(KeySpace, 0);
}

TEST_F(ChoiceScreenTest, BrowsingStopsAtTheEndsOfTheRowAndRestartsTheHold)
{
    CInstance* s = Open(Obj::obj_dream_screen);
    Steps(s, 50);
    Press(s, KeyA);
    EXPECT_DOUBLE_EQ(Num(s, "which_choose"), 1);
    EXPECT_DOUBLE_EQ(Num(s, "sel_ux_fd"), -1 * 0.8);  // eased once in the same step
    Press(s, KeyA);
    EXPECT_DOUBLE_EQ(Num(s, "which_choose"), 1);
    for (int k = 0; k < 4; ++k) Press(s, KeyD);
    EXPECT_DOUBLE_EQ(Num(s, "which_choose"), 3);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(Cell(s, "upgrade", k, 1).real(), k == 3 ? 1 : 0);

    // A hold in progress is lost to a browse input.
    IO_OnKeyDown(KeySpace, 0, false);
    Steps(s, 5);
    EXPECT_GT(Num(s, "select_time"), 0.3);
    IO_OnKeyUp(KeySpace, 0);
    Press(s, KeyD);
    EXPECT_DOUBLE_EQ(Num(s, "select_time"), 0);
    EXPECT_DOUBLE_EQ(Num(s, "which_choose"), 3);

    // The pause menu stops input: the highlight stays.
    harness->Create(Obj::obj_ingamemenu);
    Press(s, KeyA);
    EXPECT_DOUBLE_EQ(Num(s, "which_choose"), 3);
}

TEST_F(ChoiceScreenTest, FourBotsChooseByThemselvesAndTheMenuDelayHoldsThemBack)
{
    const VariableId slots[] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
    for (VariableId slot : slots) {
        CInstance* p = harness->Create(Obj::obj_player);
        Ctx c(p, p, "test");
        Set(c, V::ai_on, 1);
        SetGlobal(slot, double(p->id));
    }
    SetOn(Obj::obj_ctrl, V::igm_delay, 0.5);
    CInstance* s = Open(Obj::obj_dream_screen);
    const int32_t row = Cell(s, "upgrade", 2, 0).i32();
    Steps(s, 80);
    EXPECT_DOUBLE_EQ(Num(s, "select_time"), 0);
    SetOn(Obj::obj_ctrl, V::igm_delay, 0);
    Steps(s, 20);
    EXPECT_DOUBLE_EQ(Num(s, "screen_end"), 0);
    Steps(s, 1);
    EXPECT_DOUBLE_EQ(Num(s, "screen_end"), 1);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "dream_pool", row, 2).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "has_dreamed"), 1);
}

TEST_F(ChoiceScreenTest, FadesPulseAndReelsRunOnTheirOwnClock)
{
    CInstance* s = Open(Obj::obj_dream_screen);
    Steps(s, 15);
    EXPECT_DOUBLE_EQ(Num(s, "pulsedir_a"), 1);
    EXPECT_NEAR(Num(s, "pulse_a"), 1.03761, 1e-5);
    Steps(s, 1);
    EXPECT_DOUBLE_EQ(Num(s, "pulsedir_a"), -1);
    Steps(s, 3);  // 19 steps: fd_1 overshoots, then is pinned
    EXPECT_NEAR(Num(s, "fd_1"), 1.0232, 1e-4);
    Steps(s, 1);
    EXPECT_DOUBLE_EQ(Num(s, "fd_1"), 1);
    Steps(s, 20);  // 40: card 1 still spinning
    EXPECT_DOUBLE_EQ(Cell(s, "slotmachine_ding", 0, 1).real(), 0);
    Steps(s, 1);
    EXPECT_DOUBLE_EQ(Cell(s, "slotmachine_ding", 0, 1).real(), 1);
    Steps(s, 200);
    EXPECT_DOUBLE_EQ(Cell(s, "slotmachine_ding", 0, 3).real(), 1);
    // The superpower screen never reveals a fourth card.
    EXPECT_DOUBLE_EQ(Cell(s, "slotmachine", 0, 4).real(), 31);
    EXPECT_DOUBLE_EQ(Cell(s, "slotmachine_ding", 0, 4).real(), 0);
}

TEST_F(ChoiceScreenTest, WithNothingLeftToOfferTheScreenClosesWithoutAChoice)
{
    for (int32_t row = 1; row <= 40; ++row) SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(row, 2));
    CInstance* s = Open(Obj::obj_dream_screen);
    EXPECT_TRUE(Cell(s, "upgrade", 2, 0).isUndefined());
    IO_OnKeyDown(KeySpace, 0, false);
    Steps(s, 71);
    IO_OnKeyUp(KeySpace, 0);
    EXPECT_DOUBLE_EQ(Num(s, "screen_end"), 1);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::game_pause), 0);
    EXPECT_DOUBLE_EQ(Num(ctrl, "dream_pool_amount"), 0);
    EXPECT_DOUBLE_EQ(Num(ctrl, "has_dreamed"), 1);
}

// Fewer candidates than cards: 39 of the 40 superpowers held, or a tier
// window down to one weapon, or nothing left. The one left is chosen by a
// held Space and by four bots; with none the screen closes without a choice.
// Every frame is drawn, the empty cards too, and nothing raises an error.
TEST_F(ChoiceScreenTest, WithFewerCandidatesThanCardsTheOneLeftIsChosenAndEveryFrameDraws)
{
    constexpr int32_t LeftSuperpower = 5, LeftWeapon = 13;  // 13: a weapon of tier 1
    // What the drawing reads that the controllers' start-up and the save set.
    SetGlobal(V::sw, 1920);
    SetGlobal(V::sh, 1080);
    GameHarness::SetEach(Obj::obj_ctrlp,
                         {{V::icon_spr_a, Spr::spr_btn_space}, {V::col_sketch, 9056256}, {V::col_paper, 14872816}});
    const struct {
        int32_t screen;
        bool oneLeft, bots;
        bool reroll;  // the cheat key U deals the cards again once warmed up
    } rows[] = {
        {Obj::obj_dream_screen, true, false, false},   {Obj::obj_dream_screen, true, true, false},
        {Obj::obj_upgrade_screen, true, false, false}, {Obj::obj_upgrade_screen, true, true, false},
        {Obj::obj_dream_screen, false, true, false},   {Obj::obj_upgrade_screen, false, false, false},
        {Obj::obj_dream_screen, true, true, true},     {Obj::obj_upgrade_screen, true, false, true},
    };
    for (const auto& row : rows) {
        const bool weapon = row.screen == Obj::obj_upgrade_screen;
        SCOPED_TRACE(std::string(weapon ? "weapon" : "superpower") + (row.oneLeft ? ", one left" : ", none left") +
                     (row.bots ? ", four bots" : ", Space held") + (row.reroll ? ", dealt again" : ""));
        SetOn(Obj::obj_ctrlp, V::cheats_enable, row.reroll ? 1 : 0);
        const VariableId pool = weapon ? V::wep_pool : V::dream_pool;
        const char* table = weapon ? "wep_pool" : "dream_pool";
        const int32_t left = weapon ? LeftWeapon : LeftSuperpower;
        // The tier-1 window (current_tier 1) holds only tier-1 weapons.
        for (int32_t r = 1; r <= 41; ++r) {
            const bool offered = !weapon || Cell(ctrl, "wep_pool", r, 7).real() == 1;
            SetOn(Obj::obj_ctrl, pool, offered && !(row.oneLeft && r == left) ? 1 : 0, ArrayIndex_Make(r, 2));
            SetOn(Obj::obj_ctrl, pool, 0, ArrayIndex_Make(r, 3));
        }
        // The helicopter, held, comes where the living players stand.
        GameHarness::SetEach(Obj::obj_ctrl, {{V::wep_pool_amount, 0}, {V::dream_pool_amount, 0}, {V::has_upgraded, 0},
                                             {V::has_dreamed, 0}, {V::xaliveAVG, 0}, {V::yaliveAVG, 0}});
        const VariableId slots[] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
        for (VariableId slot : slots) {
            CInstance* p = row.bots ? harness->Create(Obj::obj_player) : nullptr;
            if (p) GameHarness::SetEach(p->id, {{V::ai_on, 1}, {V::goto_xx, 100}, {V::goto_yy, 100}});
            SetGlobal(slot, p ? double(p->id) : -4);
        }

        ErrorCapture errors;
        BuiltinRecorder drawn({"draw_text_transformed", "draw_sprite_ext"});
        CInstance* s = Open(row.screen);
        ASSERT_NE(s, nullptr);
        const char* draw = weapon ? "kwl_Object_obj_upgrade_screen_Draw_64" : "kwl_Object_obj_dream_screen_Draw_64";
        if (!row.bots) IO_OnKeyDown(KeySpace, 0, false);
        int steps = 0;
        for (; steps < 200 && Exists(row.screen); ++steps) {
            Event(draw, s);
            if (row.reroll && steps == 50)
                Press(s, 'U');
            else
                Steps(s, 1);
        }
        IO_OnKeyUp(KeySpace, 0);
        for (const ErrorCapture::Report& r : errors.All()) ADD_FAILURE() << r.message;
        // The warm-up, the hold, and the closing fade.
        EXPECT_EQ(steps, 50 + 21 + 26);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::game_pause), 0);
        EXPECT_DOUBLE_EQ(Num(ctrl, weapon ? "has_upgraded" : "has_dreamed"), 1);
        EXPECT_DOUBLE_EQ(Num(ctrl, weapon ? "wep_pool_amount" : "dream_pool_amount"), row.oneLeft ? 1 : 0);
        if (row.oneLeft) {
            EXPECT_DOUBLE_EQ(Cell(ctrl, table, left, 2).real(), 1);
        }
        // An empty card shows nothing: one card's pictures a frame, or none,
        // and no text but the screen's own and the one left's.
        std::set<std::string> texts = {weapon ? "YOUR WEAPONS" : "YOUR SUPERPOWERS",
                                       weapon ? "CHOOSE YOUR FIRST WEAPON" : "CHOOSE YOUR FIRST SUPERPOWER",
                                       "<  SELECT  >", "HOLD"};
        if (row.oneLeft) texts.insert(Cell(ctrl, table, left, 1).text());  // its name
        if (row.oneLeft && !weapon) texts.insert(Cell(ctrl, table, left, 5).text());  // its description
        int pictures = 0;
        for (const BuiltinRecorder::Call& call : drawn.Calls()) {
            if (call.name == "draw_text_transformed") {
                EXPECT_TRUE(texts.count(call.texts.at(2))) << call.texts.at(2);
                continue;
            }
            for (int32_t card : {Spr::spr_weps, Spr::spr_dreams, Spr::spr_paper_back})
                pictures += call.args.at(0) == card;
        }
        EXPECT_EQ(pictures, row.oneLeft ? steps * (weapon ? 4 : 3) : 0);
        // A screen left open must not stand in the next row's way.
        Ctx c(ctrl, ctrl, "test");
        for (With w(c, row.screen); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
}

// A hold completed on an empty card chooses nothing, so it takes nothing of
// the step's keyboard input either: A back to the card left counts on every
// step, whenever the four bots' or a held Space's hold comes round to 1.
TEST_F(ChoiceScreenTest, AHoldOnAnEmptyCardLeavesTheKeyboardFreeToBrowseBack)
{
    GameHarness::SetEach(Obj::obj_ctrl, {{V::xaliveAVG, 0}, {V::yaliveAVG, 0}});
    const struct {
        int32_t screen;
        bool bots;
    } rows[] = {{Obj::obj_dream_screen, true},
                {Obj::obj_dream_screen, false},
                {Obj::obj_upgrade_screen, true},
                {Obj::obj_upgrade_screen, false}};
    for (const auto& row : rows) {
        const bool weapon = row.screen == Obj::obj_upgrade_screen;
        SCOPED_TRACE(std::string(weapon ? "weapon" : "superpower") + (row.bots ? ", four bots" : ", Space held"));
        const VariableId slots[] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
        for (VariableId slot : slots) {
            CInstance* p = row.bots ? harness->Create(Obj::obj_player) : nullptr;
            if (p) GameHarness::SetEach(p->id, {{V::ai_on, 1}, {V::goto_xx, 100}, {V::goto_yy, 100}});
            SetGlobal(slot, p ? double(p->id) : -4);
        }
        // The hold on card 2 reaches 1 again every three or four steps: eight
        // presses, one step apart, meet it at least twice.
        for (int32_t late = 0; late < 8; ++late) {
            SCOPED_TRACE("A pressed " + std::to_string(late) + " steps later");
            // One left: a tier-1 weapon (current_tier 1), or superpower 7.
            for (int32_t r = 1; r <= 41; ++r) {
                const bool left = weapon ? r == 13 : r == 7;
                SetOn(Obj::obj_ctrl, weapon ? V::wep_pool : V::dream_pool, left ? 0 : 1, ArrayIndex_Make(r, 2));
            }
            CInstance* s = Open(row.screen);
            Steps(s, 50);
            Press(s, KeyD);
            ASSERT_DOUBLE_EQ(Num(s, "which_choose"), 2);
            if (!row.bots) IO_OnKeyDown(KeySpace, 0, false);
            Steps(s, 30 + late);
            Press(s, KeyA);
            IO_OnKeyUp(KeySpace, 0);
            EXPECT_DOUBLE_EQ(Num(s, "which_choose"), 1);
            EXPECT_DOUBLE_EQ(Num(s, "screen_end"), 0);
            Ctx c(ctrl, ctrl, "test");
            for (With w(c, row.screen); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
        for (VariableId slot : slots) {
            Ctx c(ctrl, ctrl, "test");
            const Val id = GetGlobal(slot);
            if (id.real() >= 0) {
                CInstance* p = InstanceIdMap_Get().Find(id.i32());
                Ctx cp(p, p, "test");
                CallBuiltin(cp, KWL_BUILTIN("instance_destroy"), {});
            }
        }
    }
}

// The same in a match, as the program runs it: frames of the main loop, four
// bots or player 1 holding Space. A superpower screen with one left, a weapon
// screen with one left in the tier window, and a superpower screen with none
// left each end, every sixteenth frame drawn, and no runtime error is raised.
TEST(ChoiceScreenMatch, WithOneOrNoneLeftEachScreenEndsAndDrawsWithoutARuntimeError)
{
    auto open = [] { return MatchRunner::Count(Obj::obj_upgrade_screen) + MatchRunner::Count(Obj::obj_dream_screen); };
    for (const int32_t bots : {4, 3}) {
        SCOPED_TRACE(bots == 4 ? "four bots" : "player 1 holding Space");
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.bots = bots;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        // Runs until no screen is open (the match's opening choice too).
        auto choose = [&](int32_t most, bool drawing) {
            for (int32_t s = 0; s < most && (s < 2 || open() > 0); ++s) {
                if (bots < 4) MatchRunner::HoldSpaceWhileAChoiceIsOpen();
                MatchRunner::SetDrawing(drawing && s % 16 == 0);
                runner.Run(1, false);
            }
            MatchRunner::SetDrawing(false);
            if (bots < 4) MatchRunner::HoldSpaceWhileAChoiceIsOpen();
        };
        choose(400, false);
        ASSERT_EQ(open(), 0);
        const struct {
            int32_t screen;
            bool oneLeft;
        } screens[] = {{Obj::obj_dream_screen, true}, {Obj::obj_upgrade_screen, true}, {Obj::obj_dream_screen, false}};
        for (const auto& row : screens) {
            const bool weapon = row.screen == Obj::obj_upgrade_screen;
            SCOPED_TRACE(std::string(weapon ? "weapon" : "superpower") + (row.oneLeft ? ", one left" : ", none left"));
            const VariableId pool = weapon ? V::wep_pool : V::dream_pool;
            const double tier = GetOf(Obj::obj_ctrl, V::current_tier).real();
            // Every candidate held but the last, or all of them.
            int32_t left = 0;
            for (int32_t r = 1; r <= (weapon ? 41 : 40); ++r) {
                const double t = GetOf(Obj::obj_ctrl, pool, ArrayIndex_Make(r, 7)).real();
                if (GetOf(Obj::obj_ctrl, pool, ArrayIndex_Make(r, 2)).real() != 0) continue;
                if (weapon && !(t <= tier && t > tier - 3)) continue;
                if (left) SetOn(Obj::obj_ctrl, pool, 1, ArrayIndex_Make(left, 2));
                left = r;
            }
            ASSERT_TRUE(left || !row.oneLeft);
            if (!row.oneLeft && left) SetOn(Obj::obj_ctrl, pool, 1, ArrayIndex_Make(left, 2));
            const VariableId amount = weapon ? V::wep_pool_amount : V::dream_pool_amount;
            const double held = GetOf(Obj::obj_ctrl, amount).real();
            Ctx c(nullptr, nullptr, "test");
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, row.screen});
            ASSERT_EQ(open(), 1);
            choose(200, true);
            EXPECT_EQ(open(), 0);
            EXPECT_EQ(GetGlobal(V::game_pause).real(), 0);
            EXPECT_EQ(GetOf(Obj::obj_ctrl, amount).real(), held + (row.oneLeft ? 1 : 0));
            if (row.oneLeft) {
                EXPECT_EQ(GetOf(Obj::obj_ctrl, pool, ArrayIndex_Make(left, 2)).real(), 1);
            }
            ASSERT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
        }
    }
}
