// obj_ctrlp save/load event: every result of the save scripts' requests ends
// here. A console failure clears the flags; a finished save says whether it
// was written and carries out the queued room_protocol; a finished
// save-exists probe starts a new game or the full load; a finished full load
// restores options, tickets and tables, each within the range the options
// and the shop allow.
//
// No progress is lost without a word: "no save yet" (no file) starts a new
// game; a save that is not whole (cut short, zero bytes inside) is kept under
// a name never written over before the keys it still holds are loaded; a
// save that is there but cannot be read, is empty or is not ours is moved
// aside the same way, and only then does a new game save over it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/services/buffer.h"
#include "engine/base/player_notice.h"
#include "engine/services/buffer_table.h"
#include "engine/services/save_area_guard.h"
#include "game/content/save_request.h"
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"
#include "game/session/ctrlp_common.h"

using namespace kwl;
using namespace ctrlp;

namespace {

// The save as loaded into loadbuff, read to its length.
struct LoadedSave {
    std::string text;
    bool whole = false;  // written in full and unchanged since, as far as can be told
};

// The writer ends the text with exactly one zero byte, so a whole file has
// that byte last and no other. Of a file that is not whole only the lines
// whose both ends are intact count: a line the damage cut could give a value
// that is wrong rather than missing. A line that follows zero bytes is whole
// only when it starts as every line of the writer's does.
LoadedSave ReadLoadedSave(Ctx& c)
{
    LoadedSave save;
    const Buffer* b = Buffer_Get(Get(c, V::loadbuff).i32());
    if (!b || !b->data || b->usedSize <= 0) return save;
    const char* p = reinterpret_cast<const char*>(b->data);
    const size_t n = size_t(std::min(b->usedSize, b->size));
    if (std::memchr(p, 0, n) == p + n - 1) {
        save.whole = true;
        save.text.assign(p, n - 1);
        return save;
    }
    size_t start = 0;
    bool afterZero = false;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && p[i] != '\n' && p[i] != '\0') continue;
        const std::string_view line(p + start, i - start);
        const bool endIntact = i < n && p[i] == '\n';
        const bool startIntact = !afterZero || line.starts_with('[') || line.starts_with("ini_");
        if (endIntact && startIntact && !line.empty()) {
            save.text.append(line);
            save.text += '\n';
        }
        afterZero = i < n && p[i] == '\0';
        start = i + 1;
    }
    return save;
}

// The player is told on the console and on standard error.
void Tell(Ctx& c, const Val& text)
{
    Print(c, text);
    PlayerNotice_Post("%s", text.text());
}

// A save that is not whole is kept as it is before anything of it is loaded,
// so the next save, which writes defaults for what could not be read, loses
// nothing. When it cannot be kept, nothing is written over it this run.
void KeepDamagedSave(Ctx& c)
{
    if (File_EntryInSaveArea(SaveRequest::PathInSaveArea) != SAVE_ENTRY_FILE) return;
    char kept[2048];
    bool newlyKept = false;
    if (File_KeepCopyInSaveArea(SaveRequest::PathInSaveArea, kept, int32_t(sizeof kept), &newlyKept)) {
        if (newlyKept)
            Tell(c, Val("the save is damaged; it is kept as ") + Val(kept) +
                        Val(" and the keys it still holds are loaded"));
    } else {
        if (!SaveRequest::Withheld())
            Tell(c, Val("the save is damaged and could not be kept (") + Val(kept) +
                        Val("); the keys it still holds are loaded, and it will not be saved over"));
        SaveRequest::Withheld() = true;
    }
}

// The loaded text of loadbuff opened as an INI document; false when the save
// is not whole.
bool OpenLoadedText(Ctx& c)
{
    const LoadedSave save = ReadLoadedSave(c);
    CallBuiltin(c, KWL_BUILTIN("ini_open_from_string"), {save.text.c_str()});
    return save.whole;
}

void CloseLoadedText(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("ini_close"), {});
    CallBuiltin(c, KWL_BUILTIN("buffer_delete"), {Get(c, V::loadbuff)});
}

Val ReadReal(Ctx& c, const char* section, const Val& key, const Val& fallback)
{
    return CallBuiltin(c, KWL_BUILTIN("ini_read_real"), {section, key, fallback});
}

// "prefix<n>suffix"
Val NumberedKey(const char* prefix, int32_t n, const char* suffix)
{
    return Val(prefix) + String(Val(n)) + Val(suffix);
}

void FinishSave(Ctx& c, bool written)
{
    // The reason of a failure is on the runner console.
    Print(c, written ? "save complete." : "save failed: the progress was not written.");
    CallBuiltin(c, KWL_BUILTIN("buffer_delete"), {Get(c, V::savebuff)});
    SetGlobal(V::saving, 0);
    if (Eq(Get(c, V::is_newgame), Val(0))) {
        Set(c, V::is_newgame, 1);
        CallBuiltin(c, KWL_BUILTIN("event_user"), {0});
    }
    Set(c, V::is_gamestart, 1);
    const Val protocol = Get(c, V::room_protocol);
    if (Eq(protocol, Val(1))) {
        Set(c, V::room_protocol, 0);
        CallBuiltin(c, KWL_BUILTIN("room_restart"), {});
    } else if (Eq(protocol, Val(2))) {
        Set(c, V::room_protocol, 0);
        Print(c, Get(c, V::room_protocol_string));
        CallBuiltin(c, KWL_BUILTIN("room_goto"), {Get(c, V::room_protocol_string)});
    } else if (Eq(protocol, Val(3))) {
        SetAlarm(c, 1, 5);
    } else if (Eq(protocol, Val(4))) {
        SetAlarm(c, 3, 5);
    }
}

// True when the open text holds a section of the save's own besides "exists".
bool HoldsSaveKeys(Ctx& c)
{
    for (const char* section : {"save", "shop", "ach", "achtracker"})
        if (IsSet(CallBuiltin(c, KWL_BUILTIN("ini_section_exists"), {section}))) return true;
    return false;
}

void StartNewGame(Ctx& c)
{
    CallScript(c, Scr::scr_newgame_ini, {});
    Set(c, V::is_newgame, 1);
}

// A save that is there but gave no progress: moved aside before the new
// game's save, or, when it cannot be moved, never written over this run.
void KeepUnreadableSave(Ctx& c)
{
    char kept[2048];
    if (File_KeepAsideInSaveArea(SaveRequest::PathInSaveArea, kept, int32_t(sizeof kept))) {
        Tell(c, Val("the save could not be read; it is kept as ") + Val(kept));
    } else {
        Tell(c, Val("the save could not be read nor kept aside (") + Val(kept) +
                    Val("); the new game will not be saved over it"));
        SaveRequest::Withheld() = true;
    }
}

void FinishProbe(Ctx& c)
{
    Print(c, "load the exists data");
    const bool whole = OpenLoadedText(c);
    Set(c, V::saveexists, ReadReal(c, "exists", "ini_saveexists", 0));
    const bool holdsKeys = HoldsSaveKeys(c);
    CloseLoadedText(c);
    Print(c, Val("save exists: ") + String(Get(c, V::saveexists)));
    SetGlobal(V::loading, 0);
    SetGlobal(V::loading_exists, 0);
    if (!Eq(Get(c, V::saveexists), Val(0))) {
        if (!whole) KeepDamagedSave(c);
        CallScript(c, Scr::scr_loadgame_ini, {});
        return;
    }
    const SaveAreaEntryKind entry = File_EntryInSaveArea(SaveRequest::PathInSaveArea);
    if (entry == SAVE_ENTRY_MISSING) {
        StartNewGame(c);
    } else if (entry == SAVE_ENTRY_FILE && holdsKeys) {
        // Cut short before its "exists" key: what it holds still counts.
        Print(c, "the save is incomplete: loading the keys it holds");
        if (!whole) KeepDamagedSave(c);
        CallScript(c, Scr::scr_loadgame_ini, {});
    } else {
        KeepUnreadableSave(c);
        StartNewGame(c);
    }
}

// A value read from the save within [low, high] (whole numbers when whole);
// what is no number at all takes the default. The save is outside data: one
// edited or damaged outside the game would otherwise give a master volume
// many times full, a NaN or negative ticket count, or an owned or completed
// flag that is neither 0 nor 1, which the shop and the menus then read as
// different states (bought in the shop, locked in the menu).
Val Clamped(const Val& read, double fallback, double low, double high, bool whole)
{
    if (!read.isNumber() || std::isnan(read.real())) return Val(fallback);
    double v = std::fmin(std::fmax(read.real(), low), high);
    if (whole) v = std::floor(v + 0.5);
    return Val(v);
}

Val ReadClamped(Ctx& c, const char* section, const Val& key, double fallback, double low, double high, bool whole)
{
    return Clamped(ReadReal(c, section, key, fallback), fallback, low, high, whole);
}

// Tickets, kills and records: far beyond any that play can reach.
constexpr double CountLimit = 1e9;

void FinishFullLoad(Ctx& c)
{
    Print(c, "load normal");
    // Kept before any of it is taken (a load at a room start skips the probe).
    if (!OpenLoadedText(c)) KeepDamagedSave(c);
    struct GlobalKey {
        VariableId variable;
        const char* key;
        double fallback, low, high;
        bool whole;
    };
    const double gpType = Eq(GetGlobal(V::is_ps4), Val(1)) ? 2 : 1;
    const GlobalKey globals[] = {
        {V::option_mastervolume, "ini_option_mastervolume", 1, 0, 1, false},
        {V::option_musictog, "ini_option_musictog", 1, 0, 1, true},
        {V::option_skiptut, "ini_option_skiptut", 0, 0, 1, true},
        {V::show_ighud, "ini_show_ighud", 1, 0, 1, true},
        {V::gp_type, "ini_gp_type", gpType, 1, 2, true},
        {V::tickets_total, "ini_tickets_total", 0, 0, CountLimit, true},
        {V::stat_fastest_win_e, "ini_stat_fastest_win_e", 0, 0, CountLimit, false},
        {V::stat_fastest_win_n, "ini_stat_fastest_win_n", 0, 0, CountLimit, false},
    };
    for (const GlobalKey& g : globals)
        SetGlobal(g.variable, ReadClamped(c, "save", g.key, g.fallback, g.low, g.high, g.whole));
    // Owned, completed and tracked are each 0 or 1.
    for (int32_t n = 1; n <= 15; ++n)
        Set(c, V::shop_item, n, 2, ReadClamped(c, "shop", NumberedKey("ini_shop_item_", n, "_on"), 0, 0, 1, true));
    CallScript(c, Scr::scr_shop_unlockstuff, {});
    for (int32_t n = 1; n <= 14; ++n)
        Set(c, V::ach_pool, n, 2, ReadClamped(c, "ach", NumberedKey("ini_ach_", n, "_completed"), 0, 0, 1, true));
    for (int32_t n = 1; n <= 41; ++n)
        Set(c, V::ach_tracker_wep, n,
            ReadClamped(c, "achtracker", NumberedKey("ini_ach_", n, "_tracker_wep"), 0, 0, 1, true));
    for (int32_t n = 1; n <= 40; ++n)
        Set(c, V::ach_tracker_super, n,
            ReadClamped(c, "achtracker", NumberedKey("ini_ach_", n, "_tracker_super"), 0, 0, 1, true));
    Set(c, V::ach_kills_total, ReadClamped(c, "achtracker", "ini_ach_kills_total", 0, 0, CountLimit, true));
    Print(c, "load complete.");
    Print(c, "globals set from ini");
    CloseLoadedText(c);
    if (Eq(Get(c, V::is_gamestart), Val(0))) {
        Set(c, V::is_gamestart, 1);
        CallBuiltin(c, KWL_BUILTIN("event_user"), {0});
        CallScript(c, Scr::scr_iconset_assign, {});
    }
    SetGlobal(V::loading, 0);
    SetGlobal(V::loading_exists, 0);
}

}  // namespace

void kwl_Object_obj_ctrlp_Other_72(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val id = MapValue(c, "id");
    c.At(2);
    Print(c, CallBuiltin(c, KWL_BUILTIN("json_encode"), {GetB(c, KWL_BVAR("async_load"))}));

    c.At(3);
    if (Eq(MapValue(c, "status"), Val(-1))) {
        const Val error = MapValue(c, "error");
        if (Eq(error, Val(1001)))
            Print(c, "user cancelled operation");
        else if (Eq(error, Val(1002)))
            Print(c, "slot contained corrupt data");
        SetGlobal(V::saving, 0);
        SetGlobal(V::loading, 0);
        return;
    }
    c.At(4);
    if (Eq(id, Get(c, V::saveid)) && IsSet(GetGlobal(V::saving))) {
        FinishSave(c, !Eq(MapValue(c, "status"), Val(0)));
    } else if (Eq(id, Get(c, V::loadid)) && IsSet(GetGlobal(V::loading_exists))) {
        FinishProbe(c);
    } else if (Eq(id, Get(c, V::loadid)) && IsSet(GetGlobal(V::loading))) {
        FinishFullLoad(c);
    }
}
