#include "engine/net/external_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/console.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_engine_helpers.h"
#include "engine/services/ds_map.h"
#include "engine/world/game_data.h"

namespace {

struct Binding {
    std::string library;
    void* handle;     // null once the library was freed
    void* function;
    int32_t argumentCount;
    uint32_t stringMask;  // bit i: argument i is text
    bool resultIsString;
};

std::vector<Binding>& Bindings()
{
    static std::vector<Binding> bindings;
    return bindings;
}

// ---- Call thunks: one per argument layout and result kind ----------------------------------

template <bool IsText>
using ArgumentType = std::conditional_t<IsText, const char*, double>;

template <bool IsText>
ArgumentType<IsText> Argument(const double* reals, const char* const* texts, size_t i)
{
    if constexpr (IsText)
        return texts[i];
    else
        return reals[i];
}

template <typename R>
using Thunk = R (*)(void* function, const double* reals, const char* const* texts);

template <typename R, uint32_t Mask, size_t... I>
R CallWith(void* function, [[maybe_unused]] const double* reals, [[maybe_unused]] const char* const* texts,
           std::index_sequence<I...>)
{
    using Function = R (*)(ArgumentType<((Mask >> I) & 1u) != 0>...);
    return reinterpret_cast<Function>(function)(Argument<((Mask >> I) & 1u) != 0>(reals, texts, I)...);
}

template <typename R, size_t N, uint32_t Mask>
R CallLayout(void* function, const double* reals, const char* const* texts)
{
    return CallWith<R, Mask>(function, reals, texts, std::make_index_sequence<N>{});
}

// Layouts of up to four arguments, each a real or a text: [count][mask].
template <typename R, size_t N, uint32_t... Masks>
constexpr std::array<Thunk<R>, 16> MixedRow(std::integer_sequence<uint32_t, Masks...>)
{
    return {CallLayout<R, N, Masks>...};
}

template <typename R>
struct Thunks {
    static constexpr std::array<std::array<Thunk<R>, 16>, 5> mixed = {
        MixedRow<R, 0>(std::make_integer_sequence<uint32_t, 16>{}),
        MixedRow<R, 1>(std::make_integer_sequence<uint32_t, 16>{}),
        MixedRow<R, 2>(std::make_integer_sequence<uint32_t, 16>{}),
        MixedRow<R, 3>(std::make_integer_sequence<uint32_t, 16>{}),
        MixedRow<R, 4>(std::make_integer_sequence<uint32_t, 16>{}),
    };
    template <size_t... N>
    static constexpr std::array<Thunk<R>, sizeof...(N)> RealRow(std::index_sequence<N...>)
    {
        return {CallLayout<R, N, 0u>...};
    }
    // Only reals: 0 to 16 arguments.
    static constexpr std::array<Thunk<R>, DLL_MAX_ARGUMENTS + 1> reals =
        RealRow(std::make_index_sequence<DLL_MAX_ARGUMENTS + 1>{});
};

template <typename R>
Thunk<R> ThunkFor(int32_t count, uint32_t mask)
{
    if (count <= DLL_MAX_STRING_ARGUMENTS) return Thunks<R>::mixed[size_t(count)][mask & 15u];
    return Thunks<R>::reals[size_t(count)];
}

// ---- Libraries ---------------------------------------------------------------------------

// Only plain file names: a library is always one beside the game.
bool PlainFileName(const char* name)
{
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\')) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

void* OpenLibrary(const char* name)
{
    int code = ENOENT;
    if (PlainFileName(name)) {
        std::string path = std::string(Runner_ProgramDirectory()) + "/" + name;
        if (access(path.c_str(), R_OK) != 0) {
            code = errno;
        } else if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return handle;
        } else {
            code = ENOEXEC;
        }
    }
    RunnerConsole->Print("LoadLibraryA failed with error code %d", code);
    return nullptr;
}

// The plain name first, then the decorated standard-convention name: an
// underscore, the name, an at sign and the bytes of the arguments.
void* FindFunction(void* handle, const char* function, int32_t count, uint32_t mask)
{
    if (void* found = dlsym(handle, function)) return found;
    int32_t bytes = 0;
    for (int32_t i = 0; i < count; ++i) bytes += (mask >> i) & 1u ? 4 : 8;
    char decorated[512];
    std::snprintf(decorated, sizeof decorated, "_%s@%d", function, bytes);
    return dlsym(handle, decorated);
}

// A library may ask for four entry points of the runner, which it may call
// from any of its threads.
void HandOverCallbacks(void* handle)
{
    using Register = void (*)(void*, void*, void*, void*);
    auto registerCallbacks = reinterpret_cast<Register>(dlsym(handle, "RegisterCallbacks"));
    if (!registerCallbacks) return;
    registerCallbacks(reinterpret_cast<void*>(&AsyncEvent_Post), reinterpret_cast<void*>(&DsMap_CreateFromPairs),
                      reinterpret_cast<void*>(&DsMap_AddRealLocked), reinterpret_cast<void*>(&DsMap_AddStringLocked));
}

double ArgumentReal(const RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->real;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return double(v->v64);
    case VALUE_STRING: return std::atof(Value_StringText(v));
    // An object (only an archive that runs script objects makes one) has no number of its own to pass.
    default: return 0.0;
    }
}

}  // namespace

int32_t DLL_Define(const char* library, const char* function, int32_t, int32_t argumentCount,
                   const bool* stringArguments, bool resultIsString)
{
    const char* shown = function ? function : "";
    if (argumentCount > DLL_MAX_ARGUMENTS) {
        RunnerConsole->Print("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d", shown,
                             argumentCount);
        return -1;
    }
    // A negative count has no call layout to bind.
    if (argumentCount < 0) return -1;
    uint32_t mask = 0;
    for (int32_t i = 0; i < argumentCount; ++i)
        if (stringArguments && stringArguments[i]) mask |= 1u << i;
    if (argumentCount > DLL_MAX_STRING_ARGUMENTS && mask != 0) {
        RunnerConsole->Print("ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers",
                             shown);
        return -1;
    }
    void* handle = OpenLibrary(library);
    if (!handle) return -1;
    // No name finds no function: nothing to look up.
    void* found = function ? FindFunction(handle, function, argumentCount, mask) : nullptr;
    if (!found) {
        dlclose(handle);
        return -1;
    }
    HandOverCallbacks(handle);
    Bindings().push_back(Binding{library, handle, found, argumentCount, mask, resultIsString});
    return int32_t(Bindings().size() - 1);
}

void DLL_Call(int32_t id, int32_t count, const RValue* arguments, RValue* result)
{
    *result = Value_Real(0.0);
    std::vector<Binding>& bindings = Bindings();
    if (id < 0 || size_t(id) >= bindings.size()) return;
    const Binding& b = bindings[size_t(id)];
    if (count != b.argumentCount || !b.handle) return;
    double reals[DLL_MAX_ARGUMENTS];
    const char* texts[DLL_MAX_ARGUMENTS];
    for (int32_t i = 0; i < count; ++i) {
        reals[i] = ArgumentReal(&arguments[i]);
        // A text parameter given no string receives an empty text, never null.
        texts[i] = Value_Kind(&arguments[i]) == VALUE_STRING ? Value_StringText(&arguments[i]) : "";
    }
    if (b.resultIsString) {
        const char* text = ThunkFor<const char*>(count, b.stringMask)(b.function, reals, texts);
        // A library that answers a null text gives the empty string rather than a read through null.
        Value_SetString(result, text ? text : "");
    } else {
        *result = Value_Real(ThunkFor<double>(count, b.stringMask)(b.function, reals, texts));
    }
}

void External_FreeDll(const char* library)
{
    // No name frees nothing.
    if (!library) return;
    void* handle = nullptr;
    for (Binding& b : Bindings()) {
        if (b.library != library || !b.handle) continue;
        handle = b.handle;
        b.handle = nullptr;
    }
    if (handle) dlclose(handle);
}

void External_FreeAll()
{
    for (Binding& b : Bindings())
        if (b.handle) dlclose(b.handle);
    Bindings().clear();
}
