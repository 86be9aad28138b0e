#include <cstdio>
#include <cstdlib>

#include "engine/base/memory_manager.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/string_builder.h"
#include "engine/services/file_builtins.h"
#include "engine/services/ini_file.h"

namespace {

// The one document scripts work on; main thread only.
IniFile* CurrentIni = nullptr;

constexpr const char* ReadUndefined = "Trying to read from undefined INI file";
constexpr const char* ChangeUndefined = "Trying to change undefined INI file";

// Produces the document's text (writing a changed named document to its
// file) and destroys it.
char* CloseCurrent()
{
    if (!CurrentIni) return nullptr;
    char* text = CurrentIni->Serialise();
    delete CurrentIni;
    CurrentIni = nullptr;
    return text;
}

void DiscardCurrent()
{
    if (char* text = CloseCurrent()) KW_FREE(text);
}

void SetText(RValue& result, const char* text)
{
    Value_Clear(&result);
    Value_SetString(&result, text ? text : "");
}

void F_IniOpenFromString(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = VTGS(args, 0);
    DiscardCurrent();
    CurrentIni = new IniFile();
    CurrentIni->OpenFromString(text ? text : "");
}

void F_IniOpen(RValue&, CInstance*, CInstance*, int, RValue* args) { File_IniOpen(VTGS(args, 0)); }

void F_IniClose(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    char* text = CloseCurrent();
    SetText(result, text);
    if (text) KW_FREE(text);
}

void F_IniReadString(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    const char* key = VTGS(args, 1);
    if (!CurrentIni) {
        Error_ReportRuntime(ReadUndefined, false);
        return;
    }
    if (const IniKey* found = (section && key) ? CurrentIni->FindKey(section, key) : nullptr) {
        SetText(result, found->value);
        return;
    }
    StringBuilder text;
    text.AppendValue(&args[2]);
    SetText(result, text.Text());
}

void F_IniReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    const char* key = VTGS(args, 1);
    result = Value_Real(File_IniReadReal(section, key, VTGR(args, 2)));
}

void F_IniWriteString(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    const char* key = VTGS(args, 1);
    const char* value = VTGS(args, 2);
    if (!CurrentIni) {
        Error_ReportRuntime(ReadUndefined, false);
        return;
    }
    CurrentIni->WriteString(section, key, value);
}

void F_IniWriteReal(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    const char* key = VTGS(args, 1);
    File_IniWriteReal(section, key, VTGR(args, 2));
}

void F_IniKeyExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    const char* key = VTGS(args, 1);
    if (!CurrentIni) {
        Error_ReportRuntime(ReadUndefined, false);
        return;
    }
    result = Value_Real(section && key && CurrentIni->FindKey(section, key) ? 1.0 : 0.0);
}

void F_IniSectionExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    if (!CurrentIni) {
        Error_ReportRuntime(ReadUndefined, false);
        return;
    }
    result = Value_Real(section && CurrentIni->FindSection(section) ? 1.0 : 0.0);
}

void F_IniKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    const char* key = VTGS(args, 1);
    if (!CurrentIni) {
        Error_ReportRuntime(ChangeUndefined, false);
        return;
    }
    if (section && key) CurrentIni->DeleteKey(section, key);
}

void F_IniSectionDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* section = VTGS(args, 0);
    if (!CurrentIni) {
        Error_ReportRuntime(ChangeUndefined, false);
        return;
    }
    if (section) CurrentIni->DeleteSection(section);
}

const BuiltinRow kRows[] = {
    {"ini_open_from_string", F_IniOpenFromString, 1, 0},
    {"ini_open", F_IniOpen, 1, 0},
    {"ini_close", F_IniClose, 0, 0},
    {"ini_read_string", F_IniReadString, 3, 0},
    {"ini_read_real", F_IniReadReal, 3, 0},
    {"ini_write_string", F_IniWriteString, 3, 0},
    {"ini_write_real", F_IniWriteReal, 3, 0},
    {"ini_key_exists", F_IniKeyExists, 2, 0},
    {"ini_section_exists", F_IniSectionExists, 1, 0},
    {"ini_key_delete", F_IniKeyDelete, 2, 0},
    {"ini_section_delete", F_IniSectionDelete, 1, 0},
};

}  // namespace

void File_IniOpen(const char* name)
{
    if (!name) return;
    DiscardCurrent();
    CurrentIni = new IniFile();
    CurrentIni->Open(name, true);
}

double File_IniReadReal(const char* section, const char* key, double defaultValue)
{
    if (!CurrentIni) {
        Error_ReportRuntime(ReadUndefined, false);
        return defaultValue;
    }
    const IniKey* found = (section && key) ? CurrentIni->FindKey(section, key) : nullptr;
    return found ? std::atof(found->value ? found->value : "") : defaultValue;
}

void File_IniWriteReal(const char* section, const char* key, double value)
{
    if (!CurrentIni) {
        Error_ReportRuntime(ReadUndefined, false);
        return;
    }
    // "%f" of a real of 1e248 or more passes 255 characters: cut there, as a
    // 256-byte text would cut it, it would read back as another number. The
    // text of any real (-DBL_MAX: 317 characters) fits whole.
    char text[320];
    std::snprintf(text, sizeof text, "%f", value);
    CurrentIni->WriteString(section, key, text);
}

void File_IniForget()
{
    delete CurrentIni;
    CurrentIni = nullptr;
}

BuiltinRowSet IniBuiltins_Rows() { return BuiltinRows_Of(kRows); }
