// The gpu_* built-ins: scripts read and write the GPU state cache directly.
// Setters change only the cache; the cache sends what changed before the
// next draw.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/console.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/matrix_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/ds_engine_helpers.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"

namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void Report(const char* message)
{
    Error_ReportRuntime(message, false);
}

// Numbers of a one-argument array form: the first row when it holds `min`
// to `max` values. Its values are read with the argument getters, as the
// arguments of the other form are.
bool ArrayArgs(RValue& v, int32_t min, int32_t max, RValue** items)
{
    if (Value_Kind(&v) != VALUE_ARRAY || !v.arr || v.arr->rowCount < 1) return false;
    const int32_t n = v.arr->rows[0].length;
    if (n < min || n > max) return false;
    *items = v.arr->rows[0].items;
    return true;
}

// ---- Setters of one render state ---------------------------------------------------

enum class Kind { Integer, Boolean, Float };

struct RenderSetter {
    const char* name;
    int32_t state;
    Kind kind;
    const char* message;
};

const RenderSetter RenderSetters[] = {
    {"gpu_set_blendenable", RS_BLENDENABLE, Kind::Integer,
     "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_ztestenable", RS_ZTESTENABLE, Kind::Integer,
     "gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_zfunc", RS_ZFUNC, Kind::Integer, "gpu_set_zfunc() - should be passed a single parameter"},
    {"gpu_set_zwriteenable", RS_ZWRITEENABLE, Kind::Boolean,
     "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_cullmode", RS_CULLMODE, Kind::Integer, "gpu_set_cullmode() - should be passed a single parameter"},
    {"gpu_set_alphatestenable", RS_ALPHATESTENABLE, Kind::Boolean,
     "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)"},
    {"gpu_set_alphatestref", RS_ALPHATESTREF, Kind::Integer,
     "gpu_set_alphatestref() - should be passed a single parameter"},
    {"gpu_set_alphatestfunc", RS_ALPHATESTFUNC, Kind::Integer,
     "gpu_set_alphatestfunc() - should be passed a single parameter"},
};

template <int N>
void SetRender(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const RenderSetter& s = RenderSetters[N];
    result = Value_Real(-1);
    if (argc != 1) {
        Report(s.message);
        return;
    }
    const uint32_t value = s.kind == Kind::Boolean ? (VTGB(args, 0) ? 1u : 0u) : static_cast<uint32_t>(VTGI32(args, 0));
    GpuState_SetRender(s.state, value);
}

// ---- Sampler setters: all stages, and one stage (_ext) ------------------------------

struct SamplerSetter {
    const char* name;
    const char* extName;
    int32_t value;   // the value id; filter and repeat set two
    int32_t value2;  // -1 when one
    Kind kind;
    bool inverted;   // repeat: true means wrap (0)
    bool aniso;      // 1..16 only
    const char* message;
    const char* extMessage;
};

const SamplerSetter SamplerSetters[] = {
    {"gpu_set_texfilter", "gpu_set_texfilter_ext", SV_MAGFILTER, SV_MINFILTER, Kind::Boolean, false, false,
     "gpu_set_texfilter() - should be passed a single parameter",
     "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
    {"gpu_set_texrepeat", "gpu_set_texrepeat_ext", SV_ADDRESSU, SV_ADDRESSV, Kind::Boolean, true, false,
     "gpu_set_texrepeat() - should be passed a single parameter",
     "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
    {"gpu_set_tex_mip_filter", "gpu_set_tex_mip_filter_ext", SV_MIPFILTER, -1, Kind::Integer, false, false,
     "gpu_set_texmipfilter() - should be passed a single parameter",
     "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
    {"gpu_set_tex_mip_bias", "gpu_set_tex_mip_bias_ext", SV_MIPBIAS, -1, Kind::Float, false, false,
     "gpu_set_texmipbias() - should be passed a single parameter",
     "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
    {"gpu_set_tex_min_mip", "gpu_set_tex_min_mip_ext", SV_MINMIP, -1, Kind::Float, false, false,
     "gpu_set_texminmip() - should be passed a single parameter",
     "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
    {"gpu_set_tex_max_mip", "gpu_set_tex_max_mip_ext", SV_MAXMIP, -1, Kind::Float, false, false,
     "gpu_set_texmaxmip() - should be passed a single parameter",
     "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
    {"gpu_set_tex_max_aniso", "gpu_set_tex_max_aniso_ext", SV_MAXANISO, -1, Kind::Integer, false, true,
     "gpu_set_texmaxaniso() - should be passed a single parameter",
     "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
    {"gpu_set_tex_mip_enable", "gpu_set_tex_mip_enable_ext", SV_MIPENABLE, -1, Kind::Integer, false, false,
     "gpu_set_texmipenable() - should be passed a single parameter",
     "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,enable)"},
};

// The value to store from argument i, or false when it is refused.
bool SamplerValue(const SamplerSetter& s, RValue* args, int i, uint32_t* out)
{
    switch (s.kind) {
    case Kind::Boolean: {
        const bool on = VTGB(args, i);
        *out = (on != s.inverted) ? 1u : 0u;
        return true;
    }
    case Kind::Float: *out = FloatBits(VTGF(args, i)); return true;
    case Kind::Integer: {
        const int32_t v = VTGI32(args, i);
        if (s.aniso && (v < 1 || v > 16)) {
            RunnerConsole->Print("gpu_set_tex_max_aniso() - value must be between 1 and 16");
            return false;
        }
        *out = static_cast<uint32_t>(v);
        return true;
    }
    }
    return false;
}

void StoreSampler(const SamplerSetter& s, int32_t stage, uint32_t value)
{
    GpuState_SetSampler(stage, s.value, value);
    if (s.value2 >= 0) GpuState_SetSampler(stage, s.value2, value);
}

template <int N>
void SetSamplerAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const SamplerSetter& s = SamplerSetters[N];
    result = Value_Real(-1);
    if (argc != 1) {
        Report(s.message);
        return;
    }
    uint32_t value;
    if (!SamplerValue(s, args, 0, &value)) return;
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage) StoreSampler(s, stage, value);
}

template <int N>
void SetSamplerStage(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const SamplerSetter& s = SamplerSetters[N];
    result = Value_Real(-1);
    if (argc != 2) {
        Report(s.extMessage);
        return;
    }
    uint32_t value;
    if (!SamplerValue(s, args, 1, &value)) return;
    const int32_t stage = VTGI32(args, 0);
    if (static_cast<uint32_t>(stage) >= uint32_t(SAMPLER_STAGE_COUNT)) return;
    StoreSampler(s, stage, value);
}

// ---- Setters with several values ------------------------------------------------------

void F_SetFog(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    int32_t enable, colour;
    float start, end;
    if (argc == 4) {
        enable = VTGI32(args, 0), colour = VTGI32(args, 1), start = VTGF(args, 2), end = VTGF(args, 3);
    } else if (argc == 1) {
        RValue* items;
        if (!ArrayArgs(args[0], 4, 4, &items)) {
            Report("gpu_set_fog() - invalid array (must be 4 values)");
            return;
        }
        enable = VTGI32(items, 0), colour = VTGI32(items, 1), start = VTGF(items, 2), end = VTGF(items, 3);
    } else {
        Report("gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))");
        return;
    }
    GpuState_SetRender(RS_FOGENABLE, static_cast<uint32_t>(enable));
    if (enable == 0) return;
    GpuState_SetRender(RS_FOGCOLOR, Colour_ToARGB(static_cast<uint32_t>(colour), 255));
    GpuState_SetRender(RS_FOGSTART, FloatBits(start));
    GpuState_SetRender(RS_FOGEND, FloatBits(end));
}

void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, bool separate)
{
    GpuState_SetRender(RS_SRCBLEND, src);
    GpuState_SetRender(RS_DESTBLEND, dest);
    GpuState_SetRender(RS_SRCBLENDALPHA, srcAlpha);
    GpuState_SetRender(RS_DESTBLENDALPHA, destAlpha);
    GpuState_SetRender(RS_SEPALPHAENABLE, separate ? 1 : 0);
}

void F_SetBlendMode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (argc != 1) {
        Report("gpu_set_blendmode() - should be passed a single parameter");
        return;
    }
    uint32_t src = 5, dest = 6;
    switch (VTGI32(args, 0)) {
    case 1: dest = 2; break;
    case 2: dest = 4; break;
    case 3: src = 1, dest = 4; break;
    default: break;
    }
    SetBlend(src, dest, src, dest, false);
}

// Reads n integers from n arguments or from a one-array form.
bool Integers(int argc, RValue* args, int32_t n, int32_t arrayMin, int32_t arrayMax, int32_t* out,
              const char* countMessage, const char* arrayMessage)
{
    if (argc == n) {
        for (int32_t i = 0; i < n; ++i) out[i] = VTGI32(args, i);
        return true;
    }
    if (argc == 1) {
        RValue* items;
        if (!ArrayArgs(args[0], arrayMin, arrayMax, &items)) {
            Report(arrayMessage);
            return false;
        }
        for (int32_t i = 0; i < n; ++i) out[i] = VTGI32(items, i);
        return true;
    }
    Report(countMessage);
    return false;
}

void F_SetBlendModeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    int32_t v[2];
    if (!Integers(argc, args, 2, 2, INT32_MAX, v, "gpu_set_blendmode_ext() - should be passed two parameters",
                  "gpu_set_blendmode_ext() - invalid array (must be 2 values)"))
        return;
    SetBlend(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[0]), uint32_t(v[1]), false);
}

void F_SetBlendModeSepAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    int32_t v[4];
    if (!Integers(argc, args, 4, 4, 4, v, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                  "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"))
        return;
    SetBlend(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3]), true);
}

void F_SetColourWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    int32_t v[4];
    if (!Integers(argc, args, 4, 4, 4, v, "gpu_set_colourwriteenable() - should be passed four parameters",
                  "gpu_set_colourwriteenable() - invalid array (must be 4 values)"))
        return;
    uint32_t mask = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (v[i] != 0) mask |= 1u << i;
    GpuState_SetRender(RS_COLORWRITEENABLE, mask);
}

// ---- Getters ---------------------------------------------------------------------------

bool NoArguments(int argc, const char* message)
{
    if (argc == 0) return true;
    Report(message);
    return false;
}

struct RenderGetter {
    const char* name;
    int32_t state;
    bool asBool;
    const char* message;
};

const RenderGetter RenderGetters[] = {
    {"gpu_get_blendenable", RS_BLENDENABLE, true, "gpu_get_blendenable() - shouldn't take any arguments"},
    {"gpu_get_ztestenable", RS_ZTESTENABLE, true, "gpu_get_ztestenable() - shouldn't take any arguments"},
    {"gpu_get_zfunc", RS_ZFUNC, false, "gpu_get_zfunc() - shouldn't take any arguments"},
    {"gpu_get_zwriteenable", RS_ZWRITEENABLE, true, "gpu_get_zwriteenable() - shouldn't take any arguments"},
    {"gpu_get_cullmode", RS_CULLMODE, false, "gpu_get_cullmode() - shouldn't take any arguments"},
    {"gpu_get_blendmode_src", RS_SRCBLEND, false, "gpu_get_blendmode_src() - shouldn't take any arguments"},
    {"gpu_get_blendmode_dest", RS_DESTBLEND, false, "gpu_get_blendmode_dest() - shouldn't take any arguments"},
    {"gpu_get_blendmode_srcalpha", RS_SRCBLENDALPHA, false,
     "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"},
    {"gpu_get_blendmode_destalpha", RS_DESTBLENDALPHA, false,
     "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
    {"gpu_get_alphatestenable", RS_ALPHATESTENABLE, true, "gpu_get_alphatestenable() - shouldn't take any arguments"},
    {"gpu_get_alphatestref", RS_ALPHATESTREF, false, "gpu_get_alphatestref() - shouldn't take any arguments"},
    {"gpu_get_alphatestfunc", RS_ALPHATESTFUNC, false, "gpu_get_alphatestfunc() - shouldn't take any arguments"},
};

template <int N>
void GetRender(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    const RenderGetter& g = RenderGetters[N];
    result = Value_Real(0);
    if (!NoArguments(argc, g.message)) return;
    const uint32_t v = GpuState_GetRender(g.state);
    result = Value_Real(g.asBool ? (v != 0 ? 1 : 0) : double(v));
}

void F_GetFog(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const double reals[4] = {GpuState_GetRender(RS_FOGENABLE) != 0 ? 1.0 : 0.0, double(GpuState_GetRender(RS_FOGCOLOR)),
                             BitsFloat(GpuState_GetRender(RS_FOGSTART)), BitsFloat(GpuState_GetRender(RS_FOGEND))};
    Matrix_MakeRealArray(&result, 4, reals);
}

void F_GetBlendMode(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1);
    if (!NoArguments(argc, "gpu_get_blendmode() - shouldn't take any arguments")) return;
    const uint32_t s = GpuState_GetRender(RS_SRCBLEND), d = GpuState_GetRender(RS_DESTBLEND);
    if (GpuState_GetRender(RS_SRCBLENDALPHA) != s || GpuState_GetRender(RS_DESTBLENDALPHA) != d) return;
    const uint32_t pairs[4][2] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}};
    for (int mode = 0; mode < 4; ++mode)
        if (pairs[mode][0] == s && pairs[mode][1] == d) result = Value_Real(mode);
}

void F_GetBlendModeExt(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1);
    if (!NoArguments(argc, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
    const double reals[2] = {double(GpuState_GetRender(RS_SRCBLEND)), double(GpuState_GetRender(RS_DESTBLEND))};
    Matrix_MakeRealArray(&result, 2, reals);
}

void F_GetBlendModeSepAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1);
    if (!NoArguments(argc, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
    const double reals[4] = {double(GpuState_GetRender(RS_SRCBLEND)), double(GpuState_GetRender(RS_DESTBLEND)),
                             double(GpuState_GetRender(RS_SRCBLENDALPHA)),
                             double(GpuState_GetRender(RS_DESTBLENDALPHA))};
    Matrix_MakeRealArray(&result, 4, reals);
}

void F_GetColourWrite(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(0);
    if (!NoArguments(argc, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    const uint32_t mask = GpuState_GetRender(RS_COLORWRITEENABLE);
    double reals[4];
    for (int i = 0; i < 4; ++i) reals[i] = (mask >> i) & 1;
    Matrix_MakeRealArray(&result, 4, reals);
}

enum class Read { Filter, Repeat, Integer, Float };

struct SamplerGetter {
    const char* name;
    const char* extName;
    int32_t value;
    Read read;
    double first;
    const char* message;
    const char* extMessage;
};

const SamplerGetter SamplerGetters[] = {
    {"gpu_get_texfilter", "gpu_get_texfilter_ext", SV_MAGFILTER, Read::Filter, 0,
     "gpu_get_texfilter() - shouldn't take any arguments",
     "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
    {"gpu_get_texrepeat", "gpu_get_texrepeat_ext", SV_ADDRESSU, Read::Repeat, 0,
     "gpu_get_texrepeat() - shouldn't take any arguments",
     "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
    {"gpu_get_tex_mip_filter", "gpu_get_tex_mip_filter_ext", SV_MIPFILTER, Read::Integer, -1,
     "gpu_get_texmipfilter() - shouldn't take any arguments",
     "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
    {"gpu_get_tex_mip_bias", "gpu_get_tex_mip_bias_ext", SV_MIPBIAS, Read::Float, -1,
     "gpu_get_texmipbias() - shouldn't take any parameters",
     "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
    {"gpu_get_tex_min_mip", "gpu_get_tex_min_mip_ext", SV_MINMIP, Read::Float, -1,
     "gpu_get_texminmip() - shouldn't take any parameters",
     "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
    {"gpu_get_tex_max_mip", "gpu_get_tex_max_mip_ext", SV_MAXMIP, Read::Float, -1,
     "gpu_get_texmaxmip() - shouldn't take any parameters", "gpu_get_texmaxmip_ext() - should take stage index"},
    {"gpu_get_tex_max_aniso", "gpu_get_tex_max_aniso_ext", SV_MAXANISO, Read::Integer, -1,
     "gpu_get_texmaxaniso() - shouldn't take any parameters", "gpu_get_texmaxaniso_ext() - should take stage index"},
    {"gpu_get_tex_mip_enable", "gpu_get_tex_mip_enable_ext", SV_MIPENABLE, Read::Integer, -1,
     "gpu_get_texmipenable() - shouldn't take any parameters", "gpu_get_texmipenable_ext() - should take stage index"},
};

double SamplerResult(const SamplerGetter& g, int32_t stage)
{
    const uint32_t v = GpuState_GetSampler(stage, g.value);
    switch (g.read) {
    case Read::Filter: return v == 1 ? 1 : 0;
    case Read::Repeat: return v == 0 ? 1 : 0;
    case Read::Float: return BitsFloat(v);
    case Read::Integer: return double(v);
    }
    return 0;
}

template <int N>
void GetSampler(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    const SamplerGetter& g = SamplerGetters[N];
    result = Value_Real(g.first);
    if (!NoArguments(argc, g.message)) return;
    result = Value_Real(SamplerResult(g, 0));
}

template <int N>
void GetSamplerStage(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const SamplerGetter& g = SamplerGetters[N];
    result = Value_Real(g.first);
    if (argc != 1) {
        Report(g.extMessage);
        return;
    }
    const int32_t stage = VTGI32(args, 0);
    if (static_cast<uint32_t>(stage) >= uint32_t(SAMPLER_STAGE_COUNT)) return;
    result = Value_Real(SamplerResult(g, stage));
}

// ---- Whole state ---------------------------------------------------------------------------

struct StateKey {
    const char* key;
    int32_t id;
    bool isFloat;
};

const StateKey RenderKeys[] = {
    {"blendenable", RS_BLENDENABLE, false},       {"ztestenable", RS_ZTESTENABLE, false},
    {"zfunc", RS_ZFUNC, false},                   {"zwriteenable", RS_ZWRITEENABLE, false},
    {"fogenable", RS_FOGENABLE, false},           {"fogcolor", RS_FOGCOLOR, false},
    {"fogstart", RS_FOGSTART, true},              {"fogend", RS_FOGEND, true},
    {"cullmode", RS_CULLMODE, false},             {"srcblend", RS_SRCBLEND, false},
    {"destblend", RS_DESTBLEND, false},           {"srcblendalpha", RS_SRCBLENDALPHA, false},
    {"destblendalpha", RS_DESTBLENDALPHA, false}, {"sepalphaenable", RS_SEPALPHAENABLE, false},
    {"colorwriteenable", RS_COLORWRITEENABLE, false}, {"alphatestenable", RS_ALPHATESTENABLE, false},
    {"alphatestref", RS_ALPHATESTREF, false},     {"alphatestfunc", RS_ALPHATESTFUNC, false},
};

const StateKey SamplerKeys[] = {
    {"magfilter", SV_MAGFILTER, false}, {"minfilter", SV_MINFILTER, false}, {"mipfilter", SV_MIPFILTER, false},
    {"addressu", SV_ADDRESSU, false},   {"addressv", SV_ADDRESSV, false},   {"mipmip", SV_MINMIP, true},
    {"maxmip", SV_MAXMIP, true},        {"mipbias", SV_MIPBIAS, true},      {"maxaniso", SV_MAXANISO, false},
    {"mipenable", SV_MIPENABLE, false},
};

double StateReal(uint32_t bits, bool isFloat)
{
    return isFloat ? double(BitsFloat(bits)) : double(bits);
}

uint32_t StateBits(RValue* value, bool isFloat)
{
    const double d = Value_ToReal(value);
    return isFloat ? FloatBits(static_cast<float>(d)) : static_cast<uint32_t>(static_cast<int64_t>(d));
}

void F_PushState(RValue&, CInstance*, CInstance*, int, RValue*)
{
    GpuState_Push();
}

void F_PopState(RValue&, CInstance*, CInstance*, int, RValue*)
{
    GpuState_Pop();
}

void F_GetState(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(-1);
    DsMutexGuard guard;
    const int32_t map = DsMap_CreateFromPairs(0);
    if (!DsMap_Get(map)) return;
    for (const StateKey& k : RenderKeys)
        DsMap_AddRealLocked(map, k.key, StateReal(GpuState_GetRender(k.id), k.isFloat));
    char key[32];
    for (const StateKey& k : SamplerKeys)
        for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage) {
            std::snprintf(key, sizeof key, "%s%d", k.key, stage);
            DsMap_AddRealLocked(map, key, StateReal(GpuState_GetSampler(stage, k.id), k.isFloat));
        }
    result = Value_Real(map);
}

void ApplyStateEntry(const char* key, RValue* value)
{
    for (const StateKey& k : RenderKeys)
        if (std::strcmp(key, k.key) == 0) {
            GpuState_SetRender(k.id, StateBits(value, k.isFloat));
            return;
        }
    for (const StateKey& k : SamplerKeys) {
        const size_t n = std::strlen(k.key);
        if (std::strncmp(key, k.key, n) != 0) continue;
        // The stage is the key's leading digits after the prefix (none: stage 0).
        // Counting stops past 999, where a longer number would overflow: any
        // such number is outside the stages and skips the entry all the same.
        long stage = 0;
        for (const char* d = key + n; *d >= '0' && *d <= '9' && stage < 1000; ++d) stage = stage * 10 + (*d - '0');
        if (stage < 0 || stage >= SAMPLER_STAGE_COUNT) return;
        GpuState_SetSampler(static_cast<int32_t>(stage), k.id, StateBits(value, k.isFloat));
        return;
    }
}

void F_SetState(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (argc != 1) {
        Report("gpu_set_state() - wrong number of arguments - should take ds_map");
        return;
    }
    const int32_t id = VTGI32(args, 0);
    DsMutexGuard guard;
    CDS_HashMap* map = DsMap_Get(id);
    if (!map) {
        Report("gpu_set_state() - ds_map index is invalid");
        return;
    }
    for (CDS_MapNode* node = map->FirstNode(); node; node = map->NextNode(node)) {
        RValue* key = &node->element.key;
        if (Value_Kind(key) != VALUE_STRING) continue;
        const char* text = Value_StringText(key);
        if (text) ApplyStateEntry(text, &node->element.value);
    }
}

template <int... I>
void RegisterRenderSetters(std::integer_sequence<int, I...>, int from, int to)
{
    const Builtin entries[] = {SetRender<I>...};
    for (int i = from; i < to; ++i) Code_Function_Register(RenderSetters[i].name, entries[i], 1, 1);
}

template <int... I>
void RegisterSamplerSetters(std::integer_sequence<int, I...>, int from, int to, bool alias)
{
    const Builtin all[] = {SetSamplerAll<I>...};
    const Builtin stage[] = {SetSamplerStage<I>...};
    // The two-word spellings of filter and repeat share the entries.
    static const char* const aliases[2][2] = {{"gpu_set_tex_filter", "gpu_set_tex_filter_ext"},
                                              {"gpu_set_tex_repeat", "gpu_set_tex_repeat_ext"}};
    for (int i = from; i < to; ++i) {
        Code_Function_Register(alias ? aliases[i][0] : SamplerSetters[i].name, all[i], 1, 1);
        Code_Function_Register(alias ? aliases[i][1] : SamplerSetters[i].extName, stage[i], 2, 1);
    }
}

template <int... I>
void RegisterRenderGetters(std::integer_sequence<int, I...>, int from, int to)
{
    const Builtin entries[] = {GetRender<I>...};
    for (int i = from; i < to; ++i) Code_Function_Register(RenderGetters[i].name, entries[i], 0, 1);
}

template <int... I>
void RegisterSamplerGetters(std::integer_sequence<int, I...>, int from, int to, bool alias)
{
    const Builtin all[] = {GetSampler<I>...};
    const Builtin stage[] = {GetSamplerStage<I>...};
    static const char* const aliases[2][2] = {{"gpu_get_tex_filter", "gpu_get_tex_filter_ext"},
                                              {"gpu_get_tex_repeat", "gpu_get_tex_repeat_ext"}};
    for (int i = from; i < to; ++i) {
        Code_Function_Register(alias ? aliases[i][0] : SamplerGetters[i].name, all[i], 0, 1);
        Code_Function_Register(alias ? aliases[i][1] : SamplerGetters[i].extName, stage[i], 1, 1);
    }
}

}  // namespace

void GpuState_RegisterBuiltins()
{
    constexpr auto renderSet = std::make_integer_sequence<int, 8>();
    constexpr auto samplerSet = std::make_integer_sequence<int, 8>();
    constexpr auto renderGet = std::make_integer_sequence<int, 12>();
    constexpr auto samplerGet = std::make_integer_sequence<int, 8>();

    RegisterRenderSetters(renderSet, 0, 4);  // blend, z-test, z-function, z-write
    Code_Function_Register("gpu_set_fog", F_SetFog, -1, 1);
    RegisterRenderSetters(renderSet, 4, 5);  // cull mode
    Code_Function_Register("gpu_set_blendmode", F_SetBlendMode, 1, 1);
    Code_Function_Register("gpu_set_blendmode_ext", F_SetBlendModeExt, -1, 1);
    Code_Function_Register("gpu_set_blendmode_ext_sepalpha", F_SetBlendModeSepAlpha, -1, 1);
    Code_Function_Register("gpu_set_colorwriteenable", F_SetColourWrite, -1, 1);
    Code_Function_Register("gpu_set_colourwriteenable", F_SetColourWrite, -1, 1);
    RegisterRenderSetters(renderSet, 5, 8);  // alpha test
    RegisterSamplerSetters(samplerSet, 0, 2, false);
    RegisterSamplerSetters(samplerSet, 0, 2, true);
    RegisterSamplerSetters(samplerSet, 2, 8, false);

    RegisterRenderGetters(renderGet, 0, 4);
    Code_Function_Register("gpu_get_fog", F_GetFog, 0, 1);
    RegisterRenderGetters(renderGet, 4, 5);
    Code_Function_Register("gpu_get_blendmode", F_GetBlendMode, 0, 1);
    Code_Function_Register("gpu_get_blendmode_ext", F_GetBlendModeExt, 0, 1);
    Code_Function_Register("gpu_get_blendmode_ext_sepalpha", F_GetBlendModeSepAlpha, 0, 1);
    RegisterRenderGetters(renderGet, 5, 9);  // the four blend factors
    Code_Function_Register("gpu_get_colorwriteenable", F_GetColourWrite, 0, 1);
    Code_Function_Register("gpu_get_colourwriteenable", F_GetColourWrite, 0, 1);
    RegisterRenderGetters(renderGet, 9, 12);
    RegisterSamplerGetters(samplerGet, 0, 2, false);
    RegisterSamplerGetters(samplerGet, 0, 2, true);
    RegisterSamplerGetters(samplerGet, 2, 8, false);

    Code_Function_Register("gpu_push_state", F_PushState, 0, 1);
    Code_Function_Register("gpu_pop_state", F_PopState, 0, 1);
    Code_Function_Register("gpu_get_state", F_GetState, 0, 1);
    Code_Function_Register("gpu_set_state", F_SetState, 1, 1);
}
