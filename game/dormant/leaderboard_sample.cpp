// oControl: the console leaderboard and trophy sample. Pad buttons post and
// fetch scores and unlock trophies through the psn_* built-ins; the social
// event stores the answers in two tables and the Draw event shows them. On
// this build every psn_* call is a stub and no answer ever arrives. Its
// events live together in this file.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

bool SameText(const Val& a, const Val& b) { return a.isString() && b.isString() && std::string_view(a.text()) == b.text(); }

Val Call(Ctx& c, Builtin& b, Args args) { return CallBuiltin(c, b, args); }
void Debug(Ctx& c, const Val& text) { CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {text}); }
double PadCount(Ctx& c) { return CallBuiltin(c, KWL_BUILTIN("gamepad_get_device_count"), {}).real(); }
Val Find(Ctx& c, const Val& key) { return CallBuiltin(c, KWL_BUILTIN("ds_map_find_value"), {GetB(c, KWL_BVAR("async_load")), key}); }
// The map key of entry i: the key followed by the entry's index in digits.
Val EntryKey(const char* key, int32_t i) { return Val(key) + String(Val(i)); }

constexpr int32_t NumRows = 25;  // rows of each table

// Clears one table's rows.
void ClearTable(Ctx& c, VariableId name, VariableId rank, VariableId score)
{
    for (int32_t i = 0; Lt(double(i), GetReal(c, V::NumEntries)); ++i) {
        Set(c, name, i, Val(""));
        Set(c, rank, i, Val(""));
        Set(c, score, i, Val(0));
    }
}

// A range (2002) or friends (2003) answer: the table is cleared, then filled
// from the entries whose rank is not 0; an entry of the pad-0 player's name
// marks the local player's row.
void FillTable(Ctx& c, VariableId name, VariableId rank, VariableId score, bool rankFirst)
{
    const Val entries = Find(c, Val("numentries"));
    Set(c, V::NumLBEntries, entries);
    ClearTable(c, name, rank, score);
    for (int32_t i = 0;; ++i) {
        // A text bound counts by its number, so the loop always ends.
        const Val bound = CallBuiltin(c, KWL_BUILTIN("min"), {entries, Get(c, V::NumEntries)});
        if (!Lt(double(i), bound.real())) break;
        const Val entryRank = Find(c, EntryKey("rank", i));
        if (EqNumber(entryRank, 0) || std::string_view(String(entryRank).text()) == "0") continue;
        Set(c, V::NumValidEntries, i + 1);
        if (rankFirst) Set(c, rank, i, entryRank);
        Set(c, name, i, Find(c, EntryKey("playerid", i)));
        const Val local = String(CallBuiltin(c, KWL_BUILTIN("psn_name_for_pad"), {0}));
        if (std::string_view(String(Get(c, name, 0, i)).text()) == local.text()) Set(c, V::PosMe, i);
        if (!rankFirst) Set(c, rank, i, entryRank);
        Set(c, score, i, Find(c, EntryKey("scorevalue", i)));
    }
}

// One cell of the score table: narrowed to fit the column's width.
void Cell(Ctx& c, double x, double y, const Val& text, double width)
{
    const double w = CallBuiltin(c, KWL_BUILTIN("string_width"), {text}).real();
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {x, y, text, std::min(1.0, width / (w + 1)), 1, 0});
}
struct Row {
    Val rank, name, score;
};
Row Entry(Ctx& c, int32_t i)
{
    const bool friends = !EqNumber(GetGlobal(V::Friends), 0);
    return {String(Get(c, friends ? V::FriendPlayerRank : V::PlayerRank, 0, i)),
            CallBuiltin(c, KWL_BUILTIN("string_upper"), {Get(c, friends ? V::FriendPlayerName : V::PlayerName, 0, i)}),
            String(Get(c, friends ? V::FriendPlayerScore : V::PlayerScore, 0, i))};
}
void DrawRow(Ctx& c, double y, const Row& row)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {0});
    Cell(c, 380, y, row.rank, 150);
    Cell(c, 430, y, row.name, 780);
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {2});
    if (*row.rank.text() != '\0') Cell(c, 750, y, row.score, 218);
}

}  // namespace

void kwl_Object_oControl_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetGlobal(V::LBChunk, Val(15));
    c.At(2);
    SetGlobal(V::LBOffset, Val(0));
    c.At(3);
    SetGlobal(V::Friends, Val(0));
    c.At(4);
    const Val os = GetB(c, KWL_BVAR("os_type"));
    c.At(5);
    const char* section = EqNumber(os, 12) ? "PSVita" : EqNumber(os, 16) ? "PS3" : EqNumber(os, 14) ? "PS4" : nullptr;
    c.At(6);
    if (!section) {
        Debug(c, Val("don't know os_type ") + String(os));
        // Placeholders: no console title settings exist off the consoles.
        Call(c, KWL_BUILTIN("psn_init_np_libs"), {"0", "0", "none"});
    } else {
        const char* file = nullptr;
        if (IsTrue(Call(c, KWL_BUILTIN("file_exists"), {"PSNSampleProj.ini"})))
            file = "PSNSampleProj.ini";
        else if (IsTrue(Call(c, KWL_BUILTIN("file_exists"), {"options.ini"})))
            file = "options.ini";
        if (file) {
            Call(c, KWL_BUILTIN("ini_open"), {file});
            Debug(c, Val("About to call InitNPLibs"));
            const Val id = Call(c, KWL_BUILTIN("ini_read_string"), {section, "nptitleid", ""});
            const Val secret = Call(c, KWL_BUILTIN("ini_read_string"), {section, "nptitlesecret", ""});
            const Val phrase = Call(c, KWL_BUILTIN("ini_read_string"), {section, "nptitlepassphrase", ""});
            Call(c, KWL_BUILTIN("psn_init_np_libs"), {id, secret, phrase});
            Call(c, KWL_BUILTIN("ini_close"), {});
            for (int32_t i = 0; Lt(double(i), PadCount(c)); ++i)
                if (IsTrue(Call(c, KWL_BUILTIN("gamepad_is_connected"), {i})))
                    Call(c, KWL_BUILTIN("psn_init_trophy"), {i});
        } else {
            Debug(c, Val("Unable to find system ini file, bailing!"));
        }
        SetGlobal(V::LeaderboardIndex, Val(0));
    }
    c.At(7);
    SetGlobal(V::Score, Val(0));
    c.At(8);
    for (int32_t i = 0; Lt(double(i), PadCount(c)); ++i) {
        SetGlobal(V::TempRank, 0, i, Val(-1));
        SetGlobal(V::TempScore, 0, i, Val(-1));
    }
    c.At(9);
    Set(c, V::NumEntries, NumRows);
    c.At(10);
    Set(c, V::NumValidEntries, 0);
    c.At(11);
    Set(c, V::FriendsFilter, 0);
    c.At(12);
    Set(c, V::ouractive, 0);
    c.At(13);
    Set(c, V::Loading, 1);
    c.At(14);
    ClearTable(c, V::PlayerName, V::PlayerRank, V::PlayerScore);
    c.At(15);
    ClearTable(c, V::FriendPlayerName, V::FriendPlayerRank, V::FriendPlayerScore);
    c.At(16);
    Set(c, V::PosMe, 0);
    c.At(17);
    Set(c, V::PosMin, 0);
    c.At(18);
    Set(c, V::PosMax, std::max(GetReal(c, V::PosMin), GetReal(c, V::NumEntries) - 11));
    c.At(19);
    Set(c, V::PosFirst, std::clamp(GetReal(c, V::PosMe) - 5, GetReal(c, V::PosMin), GetReal(c, V::PosMax)));
    c.At(20);
    Set(c, V::NumLBEntries, Get(c, V::NumEntries));
    c.At(21);
    Set(c, V::CurLBOffset, 0);
}

void kwl_Object_oControl_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Call(c, KWL_BUILTIN("psn_tick_error_dialog"), {});
    c.At(2);
    constexpr int32_t face1 = 32769, face2 = 32770, face3 = 32771, face4 = 32772, shoulderl = 32773,
                      shoulderr = 32774, shoulderlb = 32775, shoulderrb = 32776, select = 32777;
    c.At(3);
    for (int32_t i = 0; Lt(double(i), PadCount(c)); ++i) {
        auto pressed = [&](int32_t button) {
            return IsTrue(Call(c, KWL_BUILTIN("gamepad_button_check_pressed"), {i, button}));
        };
        auto held = [&](int32_t button) { return IsTrue(Call(c, KWL_BUILTIN("gamepad_button_check"), {i, button})); };
        if (pressed(face1)) {
            Call(c, KWL_BUILTIN("psn_get_leaderboard_score"), {i, 0});
            Call(c, KWL_BUILTIN("psn_check_np_availability"), {i, 1});
            const Val first = Val(1) + GetGlobal(V::LBOffset) * GetGlobal(V::LBChunk);
            const Val last = first + GetGlobal(V::LBChunk);
            Debug(c, Val("looking for ") + String(first) + Val(" to ") + String(last));
            if (IsTrue(GetGlobal(V::Friends)))
                Call(c, KWL_BUILTIN("psn_get_friends_scores"), {i, GetGlobal(V::LeaderboardIndex), first, last});
            else
                Call(c, KWL_BUILTIN("psn_get_leaderboard_score_range"), {i, GetGlobal(V::LeaderboardIndex), first, last});
        }
        if (pressed(face2)) {
            Call(c, KWL_BUILTIN("psn_check_np_availability"), {i, 1});
            Call(c, KWL_BUILTIN("psn_post_leaderboard_score"), {i, GetGlobal(V::LeaderboardIndex), GetGlobal(V::Score)});
            Debug(c, Val("Circle pressed"));
        }
        if (IsTrue(Call(c, KWL_BUILTIN("gamepad_button_check_released"), {i, select})))
            SetGlobal(V::Friends, Val(IsTrue(GetGlobal(V::Friends)) ? 0 : 1));
        if (pressed(face3)) Call(c, KWL_BUILTIN("psn_unlock_trophy"), {i, 2});
        if (pressed(face4)) Call(c, KWL_BUILTIN("psn_unlock_trophy"), {i, 1});
        if (held(shoulderl)) SetGlobal(V::Score, GetGlobal(V::Score) - Val(10));
        if (held(shoulderr)) SetGlobal(V::Score, GetGlobal(V::Score) + Val(10));
        if (pressed(shoulderlb)) SetGlobal(V::LBOffset, GetGlobal(V::LBOffset) - Val(1));
        if (pressed(shoulderrb)) SetGlobal(V::LBOffset, GetGlobal(V::LBOffset) + Val(1));
    }
}

// System event: a newly discovered pad gets its trophies set up.
void kwl_Object_oControl_Other_75(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (SameText(Find(c, Val("event_type")), Val("gamepad discovered")))
        Call(c, KWL_BUILTIN("psn_init_trophy"), {Find(c, Val("pad_index"))});
}

// Social event: an answer of the leaderboard service.
void kwl_Object_oControl_Other_70(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val id = Find(c, Val("id"));
    c.At(2);
    Debug(c, Val("lb received social event with id ") + String(id));
    c.At(3);
    if (EqNumber(id, 2001)) {
        const Val name = Find(c, Val("name"));
        Set(c, V::j, 0);
        while (Lt(GetReal(c, V::j), PadCount(c))) {
            const Val pad = Get(c, V::j);
            if (IsTrue(Call(c, KWL_BUILTIN("gamepad_is_connected"), {pad}))) {
                const Val padName = Call(c, KWL_BUILTIN("psn_name_for_pad"), {pad});
                // Every connected pad of that name takes the values.
                if (SameText(padName, String(name))) {
                    const Val score = Find(c, Val("score"));
                    const Val rank = Find(c, Val("rank"));
                    Debug(c, Val("Found leaderboard data for ") + String(name) + Val(" score:") + String(score) +
                                 Val(" rank:") + String(rank) + Val(" on pad ") + String(pad));
                    SetGlobal(V::TempRank, 0, pad.i32(), rank);
                    SetGlobal(V::TempScore, 0, pad.i32(), score);
                }
            }
            Set(c, V::j, Get(c, V::j) + Val(1));
        }
    }
    c.At(4);
    if (EqNumber(id, 2002)) {
        Set(c, V::PosMe, -1);
        FillTable(c, V::PlayerName, V::PlayerRank, V::PlayerScore, true);
        Debug(c, Val("first entry name ") + String(Get(c, V::PlayerName, 0, 0)) + Val(" score ") +
                     String(Get(c, V::PlayerScore, 0, 0)));
        Debug(c, Val("numentries = ") + String(Get(c, V::NumLBEntries)) + Val(" NumEntries = ") +
                     String(Get(c, V::NumEntries)));
        Set(c, V::Loading, 0);
    } else if (EqNumber(id, 2003)) {
        FillTable(c, V::FriendPlayerName, V::FriendPlayerRank, V::FriendPlayerScore, false);
        Set(c, V::Loading, 0);
    } else if (EqNumber(id, 2004)) {
        const Val pad = Find(c, Val("temppad"));
        const Val score = Find(c, Val("tempscore"));
        const Val rank = Find(c, Val("temprank"));
        Debug(c, Val("We've been returned for pad ") + String(pad) + Val(" temprank ") + String(rank) +
                     Val(" with a score of ") + String(score));
        // A pad below 0 has no element to hold its answer.
        const double index = std::trunc(pad.real());
        if (index >= 0) {
            SetGlobal(V::TempRank, 0, int32_t(index), rank);
            SetGlobal(V::TempScore, 0, int32_t(index), score);
        }
    }
    c.At(5);
    Set(c, V::PosMax, std::max(GetReal(c, V::PosMin), GetReal(c, V::NumValidEntries) - 11));
}

void kwl_Object_oControl_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {0});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_text"), {50, 50, Call(c, KWL_BUILTIN("psn_default_user_name"), {})});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {0});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_valign"), {0});
    c.At(6);
    if (IsTrue(Get(c, V::Loading))) return;
    c.At(7);
    const int32_t first = int32_t(GetReal(c, V::PosFirst));
    c.At(8);
    for (int32_t i = first;; ++i) {
        const double bound = std::min({GetReal(c, V::NumEntries), GetReal(c, V::PosFirst) + 16,
                                       GetReal(c, V::NumValidEntries)});
        if (!Lt(double(i), bound)) break;
        DrawRow(c, 80 + 30 * (i - first), Entry(c, i));
    }
    c.At(9);
    DrawRow(c, 50, {Val("\\#"), Val("PLAYER"), Val("Score")});
    c.At(10);
    Row me{Val(""), Val(""), Val("")};
    c.At(11);
    if (!Lt(GetReal(c, V::PosMe), 0)) me = Entry(c, int32_t(GetReal(c, V::PosMe)));
    c.At(12);
    me.name = CallBuiltin(c, KWL_BUILTIN("string_upper"), {Call(c, KWL_BUILTIN("psn_name_for_pad"), {0})});
    c.At(13);
    if (!EqNumber(GetGlobal(V::TempRank, 0, 0), -1)) {
        me.rank = String(GetGlobal(V::TempRank, 0, 0));
        me.score = String(GetGlobal(V::TempScore, 0, 0));
    }
    c.At(14);
    DrawRow(c, 590, me);
}
