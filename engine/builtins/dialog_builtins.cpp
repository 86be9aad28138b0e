#include "engine/builtins/dialog_builtins.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/message_box.h"
#include "engine/graphics/text.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/file_dialogs.h"
#include "engine/input/io_state.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value_text.h"
#include "engine/services/dialogs.h"
#include "engine/services/file_io.h"
#include "engine/services/high_score.h"
#include "engine/services/text_services.h"
#include "engine/world/builtin_variables.h"

SplashSettings Splash = {nullptr, false, false, 0, 0, false, false, 0, false, 1.0, false, false, false, false};

namespace {

HighScoreDisplaySettings highScoreDisplay = {0, false, 0, 0, 0, "Times New Roman", 0, "Top Ten Players",
                                             "press <Escape> to close"};

const char* Caption()
{
    const char* caption = Window_GetCaption();
    return caption ? caption : "";
}

// A message argument of any kind as text, with '#' line breaks applied.
std::string MessageText(const RValue* v)
{
    int capacity = 16;
    char* start = static_cast<char*>(KW_ALLOC(size_t(capacity)));
    start[0] = 0;
    char* cursor = start;
    Value_AppendText(&cursor, &start, &capacity, v);
    String_HashToNewline(start);
    std::string text = start;
    KW_FREE(start);
    return text;
}

// ---- Messages and questions -----------------------------------------------------

void F_ShowMessage(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Message_ShowBox(MessageText(&args[0]).c_str());
    IO_Clear();
}

void F_ShowQuestion(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const bool yes = Dialog_ShowQuestion(Caption(), MessageText(&args[0]).c_str());
    result = Value_Real(yes ? 1 : 0);
    IO_Clear();
}

void F_ShowMessageAsync(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Dialog_MessageAsync(Caption(), MessageText(&args[0]).c_str()));
    IO_Clear();
}

void F_ShowQuestionAsync(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Dialog_QuestionAsync(Caption(), MessageText(&args[0]).c_str()));
    IO_Clear();
}

void F_ShowError(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* message = VTGS(args, 0);
    Error_ReportRuntime(message ? message : "", VTGB(args, 1));
}

// Notices of what this engine does not offer: a console line, a fixed
// result, and the input cleared where a dialog would have taken it.
struct Notice {
    const char* name;
    int argc;
    const char* line;
    int result;      // 0 or 1; -1 none; -2 the empty string
    bool clearInput;
};

const Notice kLeadingNotices[] = {
    {"show_info", 0, "show_info(str) not supported\n", -1, true},
    {"load_info", 1, "load_info(str) not supported\n", 0, false},
};

const Notice kMessageNotices[] = {
    {"show_message_ext", 4, "show_message_ext(str,but1,but2,but3) not impleneted\n", 1, true},
    {"message_background", 1, "message_background(back) not impleneted\n", -1, false},
    {"message_button", 1, "message_button(spr) not impleneted\n", -1, false},
    {"message_alpha", 1, "message_alpha(alpha) not impleneted\n", -1, false},
    {"message_text_font", 4, "message_text_font(name,size,color,style) not impleneted\n", -1, false},
    {"message_button_font", 4, "message_button_font(name,size,color,style) not impleneted\n", -1, false},
    {"message_input_font", 4, "message_input_font(name,size,color,style) not impleneted\n", -1, false},
    {"message_mouse_color", 1, "message_mouse_color(col) not impleneted\n", -1, false},
    {"message_input_color", 1, "message_input_color(col) not impleneted\n", -1, false},
    {"message_position", 2, "message_position(x,y) not impleneted\n", -1, false},
    {"message_size", 2, "message_size(w,h)not impleneted\n", -1, false},
    {"message_caption", 2, "message_caption(show,str) not impleneted\n", -1, false},
    {"show_menu", 2, "show_menu(str,default) not implemented.\n", 0, true},
    {"show_menu_pos", 4, "show_menu_pos(X,Y,str,default) not implemented.\n", 0, true},
};

const Notice kColourNotice = {"get_color", 1, "get_color(def) is not implemented\n", 0, true};

const Notice kDirectoryNotices[] = {
    {"get_directory", 1, "get_directory(dname) not implemented.\n", -2, true},
    {"get_directory_alt", 2, "get_directory_alt(capt,root) not implemented.\n", -2, true},
};

// Each notice is its own entry; the row's index picks its text.
template <const Notice* Table, int Index>
void F_Notice(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const Notice& n = Table[Index];
    RunnerConsole->Print("%s", n.line);
    if (n.result >= 0) result = Value_Real(n.result);
    if (n.result == -2) Value_SetString(&result, "");
    if (n.clearInput) IO_Clear();
}

template <const Notice* Table, int... I>
void RegisterNotices(std::integer_sequence<int, I...>)
{
    (Code_Function_Register(Table[I].name, F_Notice<Table, I>, Table[I].argc, 0), ...);
}

// ---- Input --------------------------------------------------------------------------

void F_GetInteger(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const std::string defaultText = MessageText(&args[1]);
    char* answer = nullptr;
    if (Dialog_GetString(Caption(), VTGS(args, 0), defaultText.c_str(), &answer)) {
        result = Value_Real(std::strtod(answer, nullptr));
        KW_FREE(answer);
    }
    IO_Clear();
}

void F_GetString(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const std::string defaultText = MessageText(&args[1]);
    char* answer = nullptr;
    if (Dialog_GetString(Caption(), VTGS(args, 0), defaultText.c_str(), &answer)) {
        Value_SetString(&result, answer);
        KW_FREE(answer);
    } else {
        Value_SetString(&result, nullptr);
    }
    IO_Clear();
}

void F_GetInputAsync(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const std::string defaultText = MessageText(&args[1]);
    result = Value_Real(Dialog_InputAsync(Caption(), VTGS(args, 0), defaultText.c_str()));
}

void F_GetLoginAsync(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Dialog_LoginAsync(VTGS(args, 0), VTGS(args, 1)));
}

// ---- File choosers --------------------------------------------------------------

template <bool Save, bool Ext>
void F_GetFileName(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* folder = Ext ? VTGS(args, 2) : nullptr;
    const char* caption = Ext ? VTGS(args, 3) : nullptr;
    const char* chosen = Save ? Dialog_GetSaveFileName(VTGS(args, 0), VTGS(args, 1), folder, caption)
                              : Dialog_GetOpenFileName(VTGS(args, 0), VTGS(args, 1), folder, caption);
    if (chosen && *chosen) {
        Path_AddToWhitelist(Save ? &WriteWhitelist : &ReadWhitelist, chosen, false);
        Value_SetString(&result, chosen);
    } else {
        Value_SetString(&result, nullptr);
    }
    IO_Clear();
}

// ---- Splash and show ------------------------------------------------------------

void F_SplashSetCaption(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Splash.caption) KW_FREE(Splash.caption);
    const char* caption = VTGS(args, 0);
    Splash.caption = KW_COPY_TEXT(caption ? caption : "");
}

template <bool SplashSettings::*Flag>
void F_SplashFlag(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Splash.*Flag = VTGB(args, 0);
}

void F_SplashSetSize(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Splash.width = VTGI32(args, 0);
    Splash.height = VTGI32(args, 1);
}

void F_SplashSetColour(RValue&, CInstance*, CInstance*, int, RValue* args) { Splash.colour = VTGI32(args, 0); }
void F_SplashSetScale(RValue&, CInstance*, CInstance*, int, RValue* args) { Splash.scale = VTGR(args, 0); }

// Videos, images and text pages go through their show operations, which this
// engine answers without showing anything.
template <bool (*Show)()>
void F_SplashShow(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Show();
    IO_Clear();
}

template <bool (*Show)()>
void F_ShowFull(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Splash.fullscreen = VTGB(args, 1);
    Splash.main = !Splash.fullscreen;
    Show();
    IO_Clear();
}

void F_ShowText(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Splash.fullscreen = VTGB(args, 1);
    Splash.main = !Splash.fullscreen;
    Splash.colour = VTGI32(args, 2);
    TextPage_Show();
    IO_Clear();
}

// ---- High scores ----------------------------------------------------------------

void F_HighScoreShow(RValue&, CInstance*, CInstance*, int, RValue*)
{
    HighScore_Show();
    IO_Clear();
}

void F_HighScoreSetBackground(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    highScoreDisplay.background = VTGI32(args, 0);
}

void F_HighScoreSetBorder(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    highScoreDisplay.border = VTGB(args, 0);
}

void F_HighScoreSetFont(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Value_Kind(&args[0]) != VALUE_STRING) return;
    const char* name = Value_StringText(&args[0]);
    highScoreDisplay.fontName = name ? name : "";
    highScoreDisplay.fontSize = VTGI32(args, 1);
}

void F_HighScoreSetStrings(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* caption = VTGS(args, 0);
    const char* nobody = VTGS(args, 1);
    const char* escape = VTGS(args, 2);
    highScoreDisplay.caption = caption ? caption : "";
    HighScore_SetDefaultName(nobody ? nobody : "");
    highScoreDisplay.escape = escape ? escape : "";
}

void F_HighScoreSetColours(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    highScoreDisplay.backColour = VTGI32(args, 0);
    highScoreDisplay.newColour = VTGI32(args, 1);
    highScoreDisplay.otherColour = VTGI32(args, 2);
}

void F_HighScoreShowExt(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    highScoreDisplay.background = VTGI32(args, 1);
    highScoreDisplay.border = VTGB(args, 2);
    highScoreDisplay.newColour = VTGI32(args, 3);
    highScoreDisplay.otherColour = VTGI32(args, 4);
    const char* font = VTGS(args, 5);
    highScoreDisplay.fontName = font ? font : "";
    highScoreDisplay.fontSize = VTGI32(args, 6);
    HighScore_Show();
    IO_Clear();
}

void F_HighScoreClear(RValue&, CInstance*, CInstance*, int, RValue*) { HighScore_Clear(); }

void F_HighScoreAdd(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    HighScore_Add(VTGS(args, 0), VTGI32(args, 1));
}

void F_HighScoreAddCurrent(RValue&, CInstance*, CInstance*, int, RValue*)
{
    HighScore_Add("DEFAULT", GameValues.score);
    IO_Clear();
}

void F_HighScoreValue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(HighScore_GetValue(VTGI32(args, 0)));
}

void F_HighScoreName(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Value_SetString(&result, HighScore_GetName(VTGI32(args, 0)));
}

void F_DrawHighScore(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Interaction_DrawHighScore(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2), VTGI32(args, 3));
}

void Register(const char* name, BuiltinFunction entry, int argc) { Code_Function_Register(name, entry, argc, 0); }

}  // namespace

void Interaction_DrawHighScore(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t step = (y2 - y1) / 10;
    int32_t y = y1;
    for (int32_t place = 1; place <= HIGHSCORE_ENTRIES; ++place) {
        const char* name = HighScore_GetName(place);
        Text_Draw(float(x1), float(y), name ? name : "", -1, -1);
        char score[256];
        std::snprintf(score, sizeof score, "%d", int(HighScore_GetValue(place)));
        Text_Draw(float(x2 - Text_Width(score, -1)), float(y), score, -1, -1);
        y += step;
    }
}

void Interaction_RegisterBuiltins()
{
    Register("splash_set_caption", F_SplashSetCaption, 1);
    Register("splash_set_fullscreen", F_SplashFlag<&SplashSettings::fullscreen>, 1);
    Register("splash_set_border", F_SplashFlag<&SplashSettings::border>, 1);
    Register("splash_set_size", F_SplashSetSize, 2);
    Register("splash_set_adapt", F_SplashFlag<&SplashSettings::adapt>, 1);
    Register("splash_set_top", F_SplashFlag<&SplashSettings::top>, 1);
    Register("splash_set_color", F_SplashSetColour, 1);
    Register("splash_set_main", F_SplashFlag<&SplashSettings::main>, 1);
    Register("splash_set_scale", F_SplashSetScale, 1);
    Register("splash_set_cursor", F_SplashFlag<&SplashSettings::cursor>, 1);
    Register("splash_set_interrupt", F_SplashFlag<&SplashSettings::interrupt>, 1);
    Register("splash_set_stop_key", F_SplashFlag<&SplashSettings::stopKey>, 1);
    Register("splash_set_stop_mouse", F_SplashFlag<&SplashSettings::stopMouse>, 1);
    Register("splash_show_video", F_SplashShow<Video_Show>, 2);
    Register("splash_show_image", F_SplashShow<Image_Show>, 2);
    Register("splash_show_text", F_SplashShow<TextPage_Show>, 2);
    Register("show_image", F_ShowFull<Image_Show>, 3);
    Register("show_video", F_ShowFull<Video_Show>, 3);
    Register("show_text", F_ShowText, 4);

    Register("show_message", F_ShowMessage, 1);
    Register("show_question", F_ShowQuestion, 1);
    Register("show_message_async", F_ShowMessageAsync, 1);
    Register("show_question_async", F_ShowQuestionAsync, 1);
    Register("show_error", F_ShowError, 2);
    RegisterNotices<kLeadingNotices>(std::make_integer_sequence<int, 2>());

    Register("highscore_show", F_HighScoreShow, 1);
    Register("highscore_set_background", F_HighScoreSetBackground, 1);
    Register("highscore_set_border", F_HighScoreSetBorder, 1);
    Register("highscore_set_font", F_HighScoreSetFont, 3);
    Register("highscore_set_strings", F_HighScoreSetStrings, 3);
    Register("highscore_set_colors", F_HighScoreSetColours, 3);
    Register("highscore_show_ext", F_HighScoreShowExt, 7);
    Register("highscore_clear", F_HighScoreClear, 0);
    Register("highscore_add", F_HighScoreAdd, 2);
    Register("highscore_add_current", F_HighScoreAddCurrent, 0);
    Register("highscore_value", F_HighScoreValue, 1);
    Register("highscore_name", F_HighScoreName, 1);
    Register("draw_highscore", F_DrawHighScore, 4);

    RegisterNotices<kMessageNotices>(std::make_integer_sequence<int, 14>());
    Register("get_integer", F_GetInteger, 2);
    Register("get_integer_async", F_GetInputAsync, 2);
    Register("get_string", F_GetString, 2);
    Register("get_string_async", F_GetInputAsync, 2);
    Register("get_login_async", F_GetLoginAsync, 2);
    RegisterNotices<&kColourNotice>(std::make_integer_sequence<int, 1>());
    Register("get_open_filename", F_GetFileName<false, false>, 2);
    Register("get_save_filename", F_GetFileName<true, false>, 2);
    Register("get_open_filename_ext", F_GetFileName<false, true>, 4);
    Register("get_save_filename_ext", F_GetFileName<true, true>, 4);
    RegisterNotices<kDirectoryNotices>(std::make_integer_sequence<int, 2>());
}
