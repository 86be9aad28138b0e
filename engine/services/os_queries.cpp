#include "engine/services/os_queries.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/os/os_info.h"
#include "engine/runtime/error_report.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"

namespace {

struct LanguagePair {
    int32_t id;
    const char* code;
};

// Windows primary language identifiers and their codes, searched from the
// first pair (46 is Lower and Upper Sorbian alike, so it is always "dsb").
const LanguagePair LanguageTable[] = {
    {54, "af"},   {28, "sq"},   {132, "gsw"}, {94, "am"},   {1, "ar"},    {43, "hy"},   {77, "as"},
    {44, "az"},   {109, "ba"},  {45, "eu"},   {35, "be"},   {69, "bn"},   {126, "br"},  {2, "bg"},
    {146, "ku"},  {92, "chr"},  {3, "ca"},    {4, "zh"},    {131, "co"},  {26, "hr"},   {5, "cs"},
    {6, "da"},    {140, "prs"}, {101, "dv"},  {19, "nl"},   {9, "en"},    {37, "et"},   {56, "fo"},
    {100, "fil"}, {11, "fi"},   {12, "fr"},   {98, "fy"},   {86, "gl"},   {55, "ka"},   {7, "de"},
    {8, "el"},    {111, "kl"},  {71, "gu"},   {104, "ha"},  {117, "haw"}, {13, "he"},   {57, "hi"},
    {14, "hu"},   {15, "is"},   {112, "ig"},  {33, "id"},   {93, "iu"},   {60, "ga"},   {52, "xh"},
    {53, "zu"},   {16, "it"},   {17, "ja"},   {75, "kn"},   {63, "kk"},   {83, "kh"},   {134, "qut"},
    {135, "rw"},  {87, "kok"},  {18, "ko"},   {64, "ky"},   {84, "lo"},   {38, "lv"},   {39, "lt"},
    {46, "dsb"},  {110, "lb"},  {47, "mk"},   {62, "ms"},   {76, "ml"},   {58, "mt"},   {129, "mi"},
    {122, "arn"}, {78, "mr"},   {124, "moh"}, {80, "mn"},   {97, "ne"},   {20, "no"},   {130, "oc"},
    {72, "or"},   {99, "ps"},   {21, "pl"},   {22, "pt"},   {103, "ff"},  {70, "pa"},   {107, "quz"},
    {24, "ro"},   {23, "rm"},   {25, "ru"},   {133, "sah"}, {59, "smn"},  {79, "sa"},   {108, "nso"},
    {50, "tn"},   {91, "si"},   {27, "sk"},   {36, "sl"},   {10, "es"},   {65, "sw"},   {29, "sv"},
    {90, "syr"},  {40, "tg"},   {95, "tzm"},  {73, "ta"},   {68, "tt"},   {74, "te"},   {30, "th"},
    {81, "bo"},   {115, "ti"},  {31, "tr"},   {66, "tk"},   {34, "uk"},   {46, "hsb"},  {32, "ur"},
    {128, "ug"},  {67, "uz"},   {3, "ca"},    {42, "vi"},   {82, "cy"},   {136, "wo"},  {120, "ii"},
    {106, "yo"},
};

const char* LanguageOfId(int32_t id)
{
    for (const LanguagePair& p : LanguageTable)
        if (p.id == id) return p.code;
    return "--";
}

// Locale language codes of this system whose Windows primary language the
// table above knows under another code: the answer is that id's code.
const LanguagePair LocaleCodesOfTableIds[] = {
    {20, "nb"},  {20, "nn"},                // Norwegian Bokmål and Nynorsk: Windows' one Norwegian
    {26, "sr"},  {26, "bs"},                // Serbian and Bosnian share Croatian's id
    {83, "km"},                             // Khmer
    {59, "se"},                             // Northern Sami: Windows' one Sami id
    {146, "ckb"},                           // Central Kurdish
    {95, "ber"},                            // Tamazight (Algeria, Latin; Morocco, Tifinagh)
    {4, "cmn"},                             // Mandarin: Windows' Chinese
    {100, "tl"},                            // Tagalog: Windows' Filipino
    {81, "dz"},                             // Dzongkha: Windows files it under Tibetan
};

void OpenUrlFailed(const char* line)
{
    RunnerConsole->Print("%s", line);
    Error_ReportRuntime("Could not launch openUrl", false);
}

}  // namespace

void Shell_CollapseSlashes(char* url)
{
    for (char* p = url; *p; ++p)
        if (*p == '\\') *p = '/';
    char* search = url;
    while (char* pair = std::strstr(search, "//")) {
        if (pair == url || pair[-1] != ':') {
            std::memmove(pair, pair + 1, std::strlen(pair + 1) + 1);
            search = pair;
        } else {
            search = pair + 1;
        }
    }
}

double Shell_OpenUrl(const char* url)
{
    std::string text = url ? url : "";
    Shell_CollapseSlashes(text.data());
    text.resize(std::strlen(text.c_str()));
    if (!OS_OpenUrl(text.c_str())) {
        OpenUrlFailed("OpenURL: ShellExecute failed.\n");
        return 1;
    }
    return 0;
}

double Shell_OpenLocalFile(const char* path)
{
    // The opener takes the absolute path as it is: made into a URL, the
    // collapsing of slashes would turn "file:///home" into a host name, and
    // spaces or '#' in a name would need escaping.
    if (!OS_OpenUrl(path ? path : "")) {
        OpenUrlFailed("OpenURL: ShellExecute failed.\n");
        return 1;
    }
    return 0;
}

// The kernel's version stands in for the system's: there is no other.
double OS_GetVersion() { return OS_KernelVersion(); }

double Display_GetBackBufferWidth() { return BackBufferWidth; }

double Display_GetBackBufferHeight() { return BackBufferHeight; }

const char* OS_LanguageFromCode(const char* code)
{
    if (!code || !*code) return "--";
    std::string lower = code;
    for (char& c : lower) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const LanguagePair& p : LocaleCodesOfTableIds)
        if (lower == p.code) return LanguageOfId(p.id);
    for (const LanguagePair& p : LanguageTable)
        if (lower == p.code) return LanguageOfId(p.id);
    return "--";
}

const char* OS_GetLanguage()
{
    std::string language, region;
    OS_LocaleLanguageRegion(&language, &region);
    return OS_LanguageFromCode(language.c_str());
}

char* OS_GetRegion()
{
    std::string language, region;
    OS_LocaleLanguageRegion(&language, &region);
    return KW_COPY_TEXT(region.c_str());
}

double Display_GetDpiX()
{
    double x, y;
    OS_DisplayDpi(&x, &y);
    return x;
}

double Display_GetDpiY()
{
    double x, y;
    OS_DisplayDpi(&x, &y);
    return y;
}

bool OS_IsNetworkConnected() { return OS_NetworkConnected(); }

int32_t OS_GetDevice() { return -1; }

int32_t OS_GetPlatformType() { return 0; }

const char* Platform_GetUserName() { return "player"; }

void OS_GetMachineId(char** out)
{
    std::string id;
    *out = KW_COPY_TEXT(OS_MachineId(&id) ? id.c_str() : "NOT SUPPORTED");
}

void OS_GetProcessorCounts(int32_t* cores, int32_t* logical) { OS_ProcessorCounts(cores, logical); }

int32_t Bits_Count32(uint32_t mask) { return __builtin_popcount(mask); }

int32_t OS_GetInfo()
{
    DsMutexGuard lock;
    const int32_t map = DsMap_CreateFromPairs(0);
    CDS_HashMap* m = DsMap_Get(map);
    char key[96];
    for (int32_t i = 0; m && i < AdapterCount; ++i) {
        const AdapterInfo& a = Adapters[i];
        auto addText = [&](const char* format, const char* text) {
            std::snprintf(key, sizeof key, format, int(i));
            RValue k = Value_Undefined(), v = Value_Undefined();
            Value_SetString(&k, key);
            Value_SetString(&v, text);
            m->Add(&k, &v);
            Value_Clear(&k);
            Value_Clear(&v);
        };
        auto addReal = [&](const char* format, double real) {
            std::snprintf(key, sizeof key, format, int(i));
            DsMap_TryAddReal(map, key, real);
        };
        addText("video_adapter_%d_name", a.description);
        addText("video_adapter_%d_device_name", a.deviceName);
        // OpenGL reports neither a driver version nor an adapter identifier.
        addReal("video_adapter_%d_driver_version_high", 0);
        addReal("video_adapter_%d_driver_version_low", 0);
        addText("video_adapter_%d_device_identifier", "{00000000-0000-0000-0000-000000000000}");
    }
    return map;
}

char* OS_BuildHardwareReport()
{
    int32_t cores = 0, logical = 0;
    OS_GetProcessorCounts(&cores, &logical);
    uint64_t memory = 0;
    int32_t load = 0;
    OS_MemoryFacts(&memory, &load);
    std::string report;
    char line[1400];
    std::snprintf(line, sizeof line, "\"cpu\" : \"%s\",", OS_ProcessorBrand().c_str());
    report += line;
    std::snprintf(line, sizeof line, "\"cpuN\" : \"%d,%d\",", int(cores), int(logical));
    report += line;
    // "64" tells a 32-bit program that the system under it is 64-bit. This
    // program is itself 64-bit, so its system is too.
    report += "\"w64\" : \"64\",";
    std::snprintf(line, sizeof line, "\"phyM\" : \"0x%016llx\",", static_cast<unsigned long long>(memory));
    report += line;
    std::snprintf(line, sizeof line, "\"ldM\" : \"%d\",", int(load));
    report += line;
    std::string monitors;
    for (int32_t i = AdapterCount - 1; i >= 0; --i) {
        const AdapterInfo& a = Adapters[i];
        // The adapter memory is what the display survey reads through the
        // platform's DirectDraw and WMI. Neither is here, so the survey fails
        // at its first step, finding no device, and reads no memory: 0.
        std::snprintf(line, sizeof line, "(%d,%d,%d,%d,'%s',0x%08x,)", int(a.width), int(a.height),
                      int(a.refreshRate), int(a.bitsPerPixel), a.description, 0u);
        monitors += line;
    }
    std::snprintf(line, sizeof line, "\"mon\" : \"%d,", int(AdapterCount));
    report += line;
    report += monitors;
    report += "\",";
    return KW_COPY_TEXT(report.c_str());
}
