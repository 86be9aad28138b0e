// obj_d3dbuffertest and scr_load_d3d_test: the buffered model load test of
// rm_d3dbuffertest. A loads the deer head's file into a buffer asynchronously;
// the save/load event reads it back as text, prints what it finds and fills
// the model, which Draw then shows. R restarts the room, D prints the model.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

constexpr const char* DeerHead = "PlayerParts\\heads\\deerHead.d3d";

// The save and load flags count as set when their whole part is above 0.
bool Flag(VariableId id) { return IsSet(GetGlobal(id)); }
void Print(Ctx& c, const Val& v) { CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {v}); }
Val Find(Ctx& c, const char* key)
{
    return CallBuiltin(c, KWL_BUILTIN("ds_map_find_value"), {GetB(c, KWL_BVAR("async_load")), key});
}
// A key, or else pad 0's button.
bool Pressed(Ctx& c, int32_t key, int32_t button)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {key})) ||
           IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {0, button}));
}

}  // namespace

void kwl_Object_obj_d3dbuffertest_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::saveid, -1);
    c.At(2);
    Set(c, V::loadid, -1);
    c.At(3);
    SetGlobal(V::saving, Val(0));
    c.At(4);
    SetGlobal(V::loading, Val(0));
    c.At(5);
    Set(c, V::progress, 0);
    c.At(6);
    Set(c, V::numb_of_models, 40);
    c.At(7);
    Set(c, V::done_loading, 0);
    c.At(8);
    Set(c, V::mdl_head_deer, CallBuiltin(c, KWL_BUILTIN("d3d_model_create"), {}));
}

void kwl_Object_obj_d3dbuffertest_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Pressed(c, 82, 32770)) CallBuiltin(c, KWL_BUILTIN("room_restart"), {});
    c.At(2);
    if (Pressed(c, 65, 32769)) CallScript(c, Scr::scr_load_d3d_test, {});
    c.At(3);
    if (Pressed(c, 68, 32771)) Print(c, Get(c, V::mdl_head_deer));
}

RValue& kwl_Script_scr_load_d3d_test(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    result = Value_Real(0);
    c.At(1);
    for (With w(c, Obj::obj_d3dbuffertest); w; w.Next()) {
        // One load at a time: the first instance's request stops the rest.
        if (Flag(V::saving) || Flag(V::loading)) return result;
        Print(c, Val("loading d3d file..."));
        Set(c, V::loadbuff, CallBuiltin(c, KWL_BUILTIN("buffer_create"), {1, 1, 1}));
        const Val path = GetB(c, KWL_BVAR("working_directory")) + Val(DeerHead);
        CallBuiltin(c, KWL_BUILTIN("buffer_load_async"), {Get(c, V::loadbuff), path, 0, -1});
        SetGlobal(V::loading, Val(1));
    }
    return result;
}

void kwl_Object_obj_d3dbuffertest_Other_72(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val id = Find(c, "id");
    c.At(2);
    Print(c, CallBuiltin(c, KWL_BUILTIN("json_encode"), {GetB(c, KWL_BVAR("async_load"))}));
    c.At(3);
    if (EqNumber(Find(c, "status"), -1)) {
        if (EqNumber(Find(c, "error"), 1001))
            Print(c, Val("user cancelled operation"));
        else if (EqNumber(Find(c, "error"), 1002))
            Print(c, Val("slot contained corrupt data"));
        SetGlobal(V::saving, Val(0));
        SetGlobal(V::loading, Val(0));
        return;
    }
    c.At(4);
    if (Eq(id, Get(c, V::saveid)) && Flag(V::saving)) return;
    c.At(5);
    if (!IsTrue(GetGlobal(V::loading))) return;
    c.At(6);
    Print(c, Val("load d3d"));
    c.At(7);
    const Val text = CallBuiltin(c, KWL_BUILTIN("buffer_read"), {Get(c, V::loadbuff), 11});
    c.At(8);
    Print(c, Val("open text."));
    c.At(9);
    const Val file = CallBuiltin(c, KWL_BUILTIN("file_text_open_from_string"), {text});
    c.At(10);
    Print(c, file);
    c.At(11);
    Print(c, Val("read from text."));
    c.At(12);
    Print(c, CallBuiltin(c, KWL_BUILTIN("file_text_read_string"), {file}));
    c.At(13);
    Print(c, Val("d3d model load now."));
    c.At(14);
    // The model loader takes a file name, not an open text file: the model is
    // filled from the file that was just loaded.
    const Val path = GetB(c, KWL_BVAR("working_directory")) + Val(DeerHead);
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_load"), {Get(c, V::mdl_head_deer), path});
    c.At(16);
    Set(c, V::done_loading, 1);
    c.At(17);
    Print(c, Val("debug messages."));
    c.At(18);
    Print(c, Get(c, V::mdl_head_deer));
    c.At(19);
    Print(c, file);
    c.At(20);
    Print(c, Val("load complete."));
    c.At(21);
    CallBuiltin(c, KWL_BUILTIN("file_text_close"), {file});
    c.At(22);
    CallBuiltin(c, KWL_BUILTIN("buffer_delete"), {Get(c, V::loadbuff)});
    c.At(23);
    SetGlobal(V::loading, Val(0));
}

void kwl_Object_obj_d3dbuffertest_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqNumber(Get(c, V::done_loading), 1)) return;
    c.At(2);
    const Val texture = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_red2});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl_head_deer), 100, 100, 0, texture});
}
