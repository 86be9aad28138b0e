// scr_savegame_ini: writes every key of the save file (on obj_ctrlp) into an
// INI document and saves its text, with one zero byte after it, as the whole
// file. Sections: "exists" (the probe's key), "save" (options, tickets,
// records), "shop", "ach" and "achtracker". Nothing starts while a save or a
// load runs, nor over a save kept because it could not be read; the
// completion arrives as obj_ctrlp's save/load event.
#include <cstdio>

#include "game/content/save_request.h"

using namespace kwl;

namespace {

struct GlobalKey {
    const char* key;
    VariableId variable;
};
const GlobalKey saveKeys[] = {
    {"ini_option_mastervolume", V::option_mastervolume},
    {"ini_option_musictog", V::option_musictog},
    {"ini_option_skiptut", V::option_skiptut},
    {"ini_show_ighud", V::show_ighud},
    {"ini_gp_type", V::gp_type},
    {"ini_tickets_total", V::tickets_total},
    {"ini_stat_fastest_win_e", V::stat_fastest_win_e},
    {"ini_stat_fastest_win_n", V::stat_fastest_win_n},
};

void WriteReal(Ctx& c, const char* section, const char* key, Val value)
{
    CallBuiltin(c, KWL_BUILTIN("ini_write_real"), {section, key, std::move(value)});
}

// Keys numbered n: "<before>n<after>".
void WriteNumbered(Ctx& c, const char* section, const char* before, int32_t n, const char* after, Val value)
{
    char key[64];
    std::snprintf(key, sizeof key, "%s%d%s", before, n, after);
    WriteReal(c, section, key, std::move(value));
}

}  // namespace

RValue& kwl_Script_scr_savegame_ini(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        c.At(1);
        if (SaveRequest::Busy()) return result;
        if (SaveRequest::Withheld()) {
            CallBuiltin(c, KWL_BUILTIN("show_debug_message"),
                        {"not saving: the unreadable save is still in place and is not written over"});
            return result;
        }
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"saving..."});
        CallBuiltin(c, KWL_BUILTIN("ini_open_from_string"), {""});
        c.At(3);
        WriteReal(c, "exists", "ini_saveexists", 1);
        for (const GlobalKey& k : saveKeys) WriteReal(c, "save", k.key, GetGlobal(k.variable));
        for (int32_t n = 1; n <= 15; ++n) WriteNumbered(c, "shop", "ini_shop_item_", n, "_on", Get(c, V::shop_item, n, 2));
        for (int32_t n = 1; n <= 14; ++n) WriteNumbered(c, "ach", "ini_ach_", n, "_completed", Get(c, V::ach_pool, n, 2));
        for (int32_t n = 1; n <= 41; ++n)
            WriteNumbered(c, "achtracker", "ini_ach_", n, "_tracker_wep", Get(c, V::ach_tracker_wep, 0, n));
        for (int32_t n = 1; n <= 40; ++n)
            WriteNumbered(c, "achtracker", "ini_ach_", n, "_tracker_super", Get(c, V::ach_tracker_super, 0, n));
        WriteReal(c, "achtracker", "ini_ach_kills_total", Get(c, V::ach_kills_total));
        c.At(4);
        const Val text = CallBuiltin(c, KWL_BUILTIN("ini_close"), {});
        // Sized to the text and its zero byte, so the whole buffer is the file.
        const Val size = CallBuiltin(c, KWL_BUILTIN("string_byte_length"), {text}) + Val(1);
        Set(c, V::savebuff, CallBuiltin(c, KWL_BUILTIN("buffer_create"), {size, SaveRequest::BufferGrow, 1}));
        CallBuiltin(c, KWL_BUILTIN("buffer_write"), {Get(c, V::savebuff), SaveRequest::BufferString, text});
        c.At(5);
        SaveRequest::BeginGroup(c, true);
        const Val buffer = Get(c, V::savebuff);
        const Val bytes = CallBuiltin(c, KWL_BUILTIN("buffer_get_size"), {buffer});
        CallBuiltin(c, KWL_BUILTIN("buffer_save_async"), {buffer, SaveRequest::FileName, 0, bytes});
        Set(c, V::saveid, CallBuiltin(c, KWL_BUILTIN("buffer_async_group_end"), {}));
        SetGlobal(V::saving, 1);
    }
    return result;
}
