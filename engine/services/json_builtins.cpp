#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/services/csv_loader.h"
#include "engine/services/ds_json.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/base/memory_manager.h"
#include "engine/world/run_commands.h"

namespace {

void F_JsonEncode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    char* text = nullptr;
    Json_EncodeMap(VTGI32(args, 0), &text);
    Value_SetString(&result, text ? text : "");
    if (text) Mem_Free(text);
}

void F_JsonDecode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    std::string text;
    if (Value_Kind(&args[0]) == VALUE_STRING && Value_StringText(&args[0])) {
        text = Value_StringText(&args[0]);
    } else {
        char number[512];
        std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", VTGR(args, 0));
        text = number;
    }
    result = Value_Real(Json_DecodeText(text.c_str()));
}

void F_LoadCsv(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1.0);
    if (Value_Kind(&args[0]) != VALUE_STRING) {
        Error_ReportRuntime("load_csv - parameter should be a filename", false);
        return;
    }
    result = Value_Real(Csv_LoadToGrid(VTGS(args, 0)));
}

void F_ZipUnzip(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(0.0);
    const char* name = VTGS(args, 0);
    const char* folder = VTGS(args, 1);
    if (!name) return;
    // The archive is opened by the zip library itself: its path takes what
    // the system takes. The destination is mapped as far as the system takes
    // it; each entry is written where the whole-file writer takes its path.
    char archive[SYSTEM_PATH_CAPACITY];
    if (File_ExistsInSaveArea(name)) Path_MapToSaveArea(archive, sizeof archive, name);
    else if (File_ExistsInProgramDir(name)) Path_MapToProgramDir(archive, sizeof archive, name);
    else Path_MapToSaveArea(archive, sizeof archive, name);
    char destination[SYSTEM_PATH_CAPACITY];
    Path_MapToSaveArea(destination, sizeof destination, folder ? folder : "");
    // A destination outside the save area maps to nothing: extract nothing
    // rather than write beside the file system's root.
    if (!destination[0]) return;
    result = Value_Real(RunCmd_Unzip(archive, destination, 0, 0, nullptr));
}

const BuiltinRow kRows[] = {
    {"json_encode", F_JsonEncode, 1, 0},
    {"json_decode", F_JsonDecode, 1, 0},
    {"zip_unzip", F_ZipUnzip, 2, 0},
    {"load_csv", F_LoadCsv, 1, 1},
};

}  // namespace

int32_t Json_DecodeText(const char* text)
{
    if (!text) text = "";
    const size_t length = std::strlen(text);
    size_t first = 0;
    while (first < length && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    size_t last = length;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    const char firstChar = first < last ? text[first] : 0;
    const char lastChar = first < last ? text[last - 1] : 0;
    std::string wrapped;
    if (firstChar == '{' && lastChar == '}') wrapped = text;
    else if (firstChar == '[' && lastChar == ']') wrapped = std::string("{ \"default\" : ") + text + " }";
    else wrapped = std::string("{ \"default\" : \"") + text + "\" }";
    int32_t id = Json_DecodeToMap(wrapped.c_str(), -1);
    if (id < 0) {
        wrapped = "{ \"default\" : \"" + wrapped + "\" }";
        id = Json_DecodeToMap(wrapped.c_str(), -1);
    }
    return id;
}

BuiltinRowSet JsonBuiltins_Rows() { return BuiltinRows_Of(kRows); }
