// Where a runtime error in the main menu is reported: each row raises an
// error in one statement of the menu's Draw or Step event and reads the line
// that the report gives for the event (the statement number its call-stack
// record holds when the error is raised).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "tests/game/mm_draw_fixture.h"
#include "tests/support/menu_pads.h"

void kwl_Object_obj_mm_Step_0(CInstance*, CInstance*);

using namespace kwl;

namespace {

// The first report that names the expected error, and the line of the named
// event in its call stack. That error ends the game: the hook leaves the
// event at once, as the game would stop there (the game's values and
// iterations unwind). Other reports (the fixture loads no models, so every
// model draw reports one) let the event go on.
struct FirstReport {
    struct Stop {};
    static inline const char* event = nullptr;
    static inline const char* expected = nullptr;
    static inline std::string message;
    static inline int32_t line = -1;
    static inline int count = 0;

    static void Hook(const char* text, bool)
    {
        if (std::strstr(text, expected) == nullptr) return;
        ++count;
        message = text;
        for (const CallStackRecord* r = *CallStackHead; r; r = r->previous)
            if (r->functionName && std::strcmp(r->functionName, event) == 0) {
                line = r->statement;
                break;
            }
        throw Stop{};
    }
};

struct Row;

class StatementLinesTest : public MenuDrawTest, public ::testing::WithParamInterface<Row> {
public:
    using MenuDrawTest::ctrlp;
    using MenuDrawTest::menu;
    using MenuDrawTest::Write;
    using MenuDrawTest::WriteAt;

    std::optional<MenuPads> pads;

    void SetUp() override
    {
        MenuDrawTest::SetUp();
        if (HasFatalFailure()) return;
        pads.emplace();
    }
    void TearDown() override
    {
        pads.reset();
        MenuDrawTest::TearDown();
    }
    static void ClearInput() { MenuPads::Clear(); }

    // Runs the event once with the report hook installed; the line for that
    // event of the first report naming `expected`, -1 when none came.
    int32_t LineOf(const char* event, const char* expected, const std::function<void()>& run)
    {
        FirstReport::event = event;
        FirstReport::expected = expected;
        FirstReport::message.clear();
        FirstReport::line = -1;
        FirstReport::count = 0;
        CallStackRecord* const head = *CallStackHead;
        const ErrorReportHook previous = Error_SetReportHook(&FirstReport::Hook);
        try {
            run();
        } catch (const FirstReport::Stop&) {
        }
        Error_SetReportHook(previous);
        *CallStackHead = head;
        return FirstReport::count > 0 ? FirstReport::line : -1;
    }

    // The players page with pad 0 (the keyboard's) on `slot`, still choosing
    // with character `head`; D asks for the next character.
    void NextCharacter(int32_t slot, double head, double chars)
    {
        Write(menu, V::go_in, 6);
        Write(menu, V::keyed, 0);
        SetGlobal(V::gp_w, 0, 0, slot - 1);
        for (int32_t pad = 1; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, -1);
        WriteAt(menu, V::plyr_joined, slot, 1);
        WriteAt(menu, V::plyr_done, slot, 0);
        WriteAt(menu, V::plyr_head, slot, head);
        Write(menu, V::numb_chars, chars);
        StepInput.keyDown[68] = StepInput.keyPressed[68] = 1;
    }
    void Step()
    {
        kwl_Object_obj_mm_Step_0(menu, menu);
        ClearInput();
    }

    // A fresh array holding only elements 0 to last of `id`.
    void ShortArray(VariableId id, int32_t last, double value)
    {
        Write(menu, id, 0);
        for (int32_t k = last; k >= 0; --k) WriteAt(menu, id, k, value);
    }
};

const char* const DrawEvent = "kwl_Object_obj_mm_Draw_0";
const char* const StepEvent = "kwl_Object_obj_mm_Step_0";

Val UnsetValue() { return Val(Value_Unset()); }

struct Row {
    const char* name;
    const char* event;
    int32_t line;
    const char* error;  // what the report says
    void (*arrange)(StatementLinesTest&);
};

const char* const OutOfBounds = "out of bounds";
const char* const NotAnArray = "not an array";
const char* const Unset = "argument is unset";

// The previews: slot 2's left foot reads the second texture past the table's
// end, slot 3's head the third character. The wall: an unset fade, read by a
// locked and by an earned plaque's alpha. The shop's panel: the item under
// the cursor, unset. The next character: the wrap test,
// the skip test's first run, and the skip test after a step and after a wrap,
// which runs under the number of the step before it.
const Row Rows[] = {
    {"Slot2LeftFoot", DrawEvent, 342, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::tex_foot, 1, 0); }},
    {"Slot3Head", DrawEvent, 436, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::plyr_head, 2, 1); }},
    {"LockedPlaqueAlpha", DrawEvent, 95, Unset,
     [](StatementLinesTest& t) { t.Write(t.menu, V::ach_fd2, UnsetValue()); }},
    {"EarnedPlaqueAlpha", DrawEvent, 107, Unset,
     [](StatementLinesTest& t) {
         for (int32_t n = 1; n <= 14; ++n) SetOn(t.ctrlp->id, V::ach_pool, Val(1), ArrayIndex_Make(n, 2));
         t.Write(t.menu, V::ach_fd2, UnsetValue());
     }},
    {"ShopPanelItem", DrawEvent, 1786, Unset,
     [](StatementLinesTest& t) { t.Write(t.menu, V::which_shop_item_selected, UnsetValue()); }},
    // The wrap test compares by the general comparison, which takes an unset
    // count without fault; reading the entry of a table that is none fails.
    {"NextCharacterWrapTest", StepEvent, 972, NotAnArray,
     [](StatementLinesTest& t) {
         t.NextCharacter(1, 1, 9);
         t.Write(t.menu, V::plyr_head, 0);
     }},
    {"NextCharacterFirstSkipTest", StepEvent, 982, NotAnArray,
     [](StatementLinesTest& t) {
         t.NextCharacter(1, 1, 9);
         t.Write(t.menu, V::char_on, 0);
     }},
    {"NextCharacterSkipTestAfterAStep", StepEvent, 984, OutOfBounds,
     [](StatementLinesTest& t) {
         t.NextCharacter(1, 1, 9);
         t.ShortArray(V::char_on, 2, 1);
         t.WriteAt(t.menu, V::char_on, 2, 0);
     }},
    {"NextCharacterSkipTestAfterAWrap", StepEvent, 986, NotAnArray,
     [](StatementLinesTest& t) {
         // Slot 2 steps onto done slot 1's character 2, wraps to 1 and then
         // finds the character table gone.
         t.NextCharacter(2, 1, 2);
         t.WriteAt(t.menu, V::plyr_done, 1, 1);
         t.WriteAt(t.menu, V::plyr_head, 1, 2);
         t.Write(t.menu, V::char_on, 0);
     }},
    // The previews' tables, each short by the element one slot reads: slot
    // 1's head, left foot, right foot and controller, slot 2's head and right
    // foot; slot 4's done flag, read first by its head's height (534), before
    // its left foot's lift (538) would. The dresser's texture never set.
    {"Slot1Head", DrawEvent, 237, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::tex_h, 0, 0); }},
    {"Slot1LeftFoot", DrawEvent, 241, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::tex_foot, 0, 0); }},
    {"Slot1RightFoot", DrawEvent, 243, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::tex_foot2, 0, 0); }},
    {"Slot1Controller", DrawEvent, 248, OutOfBounds,
     [](StatementLinesTest& t) { t.ShortArray(V::tex_controller, 0, 0); }},
    {"Slot2Head", DrawEvent, 337, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::tex_h, 3, 0); }},
    {"Slot2RightFoot", DrawEvent, 344, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::tex_foot2, 1, 0); }},
    {"Slot4DoneFlag", DrawEvent, 534, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::plyr_done, 3, 0); }},
    {"DresserTexture", DrawEvent, 853, "argument 5",
     [](StatementLinesTest& t) { t.Write(t.menu, V::tex_dresser, UnsetValue()); }},
    // Slot 2's TV head on a later page reads its nudge past a one-element
    // table; slot 1's chosen character 10 has a head texture (added here) but
    // no body texture, and its model reads 0 without a fault.
    {"Slot2TvHeadNudge", DrawEvent, 334, OutOfBounds,
     [](StatementLinesTest& t) {
         t.Write(t.menu, V::go_in, 3);
         t.WriteAt(t.menu, V::plyr_joined, 2, 0);
         t.ShortArray(V::plyrsel_ux_fd, 0, 0);
     }},
    {"Slot1BodyOfCharacter10", DrawEvent, 288, OutOfBounds,
     [](StatementLinesTest& t) {
         t.WriteAt(t.menu, V::plyr_head, 1, 10);
         t.WriteAt(t.menu, V::tex_h, 10, 0);
     }},
    // The title page: the splash's countdown and the prompt's delay, unset.
    {"TitleSplashDelay", DrawEvent, 1051, Unset,
     [](StatementLinesTest& t) { t.Write(t.menu, V::cam_splash_delay, UnsetValue()); }},
    {"TitlePromptDelay", DrawEvent, 1054, Unset,
     [](StatementLinesTest& t) { t.Write(t.menu, V::show_pressany_delay, UnsetValue()); }},
    // The TV: the crown's test reads the sixth wearable (here past the end of
    // a table the join panels and the shelf read without fault); the burst of
    // static fades by an unset value.
    {"TvCrownTest", DrawEvent, 2028, OutOfBounds, [](StatementLinesTest& t) { t.ShortArray(V::wearable_on, 5, 1); }},
    {"TvOpeningStaticAlpha", DrawEvent, 2067, Unset,
     [](StatementLinesTest& t) { t.Write(t.menu, V::fd_static, UnsetValue()); }},
};

}  // namespace

TEST_P(StatementLinesTest, AnErrorIsReportedAtTheStatementThatRaisedIt)
{
    const Row& row = GetParam();
    row.arrange(*this);
    const bool draw = row.event == DrawEvent;
    const int32_t line = LineOf(row.event, row.error, [&] { draw ? Draw() : Step(); });
    EXPECT_EQ(line, row.line) << FirstReport::message;
}

INSTANTIATE_TEST_SUITE_P(Menu, StatementLinesTest, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
