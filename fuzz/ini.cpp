// libFuzzer target over the INI parser: any bytes parse without reading past
// the text; the document is read, changed, serialised (its length as
// announced) and the text parsed and serialised again twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/memory_manager.h"
#include "engine/services/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile ini;
    ini.OpenFromString(reinterpret_cast<const char*>(data), int64_t(size));
    for (IniSection* s = ini.Sections(); s; s = s->next)
        for (IniKey* k = s->keys; k; k = k->next) ini.ReadInt(s->name, k->name, 0);
    ini.WriteString("fuzz", "key", "value");
    char* first = ini.Serialise();
    if (std::strlen(first) != size_t(ini.TextSize())) std::abort();

    IniFile again;
    again.OpenFromString(first);
    char* second = again.Serialise();
    IniFile third;
    third.OpenFromString(second);
    char* thirdText = third.Serialise();
    KW_FREE(first);
    KW_FREE(second);
    KW_FREE(thirdText);
    return 0;
}
