#include "engine/builtins/external_builtins.h"

#include "engine/net/external_library.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"

namespace {

constexpr int32_t kTypeString = 1;  // ty_string; 0 is ty_real
constexpr int32_t kCallC = 0;       // dll_cdecl

// The final step of every definer: -1 from the binding is an error.
void Define(RValue& result, const char* library, const char* name, int32_t callType, int32_t count,
            const bool* textArguments, int32_t resultType)
{
    int32_t id = DLL_Define(library, name, callType, count, textArguments, resultType == kTypeString);
    if (id == -1) Error_ReportRuntime("Error defining an external function.", false);
    result = Value_Real(id);
}

void ExternalDefine(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    int32_t count = argc > 4 ? VTGI32(args, 4) : -1;
    if (argc <= 4 || argc != count + 5) {
        Error_ReportRuntime("Wrong number of arguments to external_define()", false);
        return;
    }
    if (count > DLL_MAX_ARGUMENTS) {
        Error_ReportRuntime("DLL functions can have at most 16 arguments", false);
        return;
    }
    bool text[DLL_MAX_ARGUMENTS] = {};
    bool anyNotReal = false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = VTGI32(args, 5 + i);
        text[i] = type == kTypeString;
        anyNotReal = anyNotReal || type != 0;
    }
    if (count > DLL_MAX_STRING_ARGUMENTS && anyNotReal) {
        Error_ReportRuntime("DLL functions with more than 4 arguments cannot have string arguments", false);
        return;
    }
    const char* library = VTGS(args, 0);
    const char* name = VTGS(args, 1);
    int32_t callType = VTGI32(args, 2);
    Define(result, library, name, callType, count, text, VTGI32(args, 3));
}

// external_defineN for N of 0 to 4: (library, name, types 1..N, result type).
template <int32_t N>
void ExternalDefineTyped(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* library = VTGS(args, 0);
    const char* name = VTGS(args, 1);
    bool text[N > 0 ? N : 1] = {};
    for (int32_t i = 0; i < N; ++i) text[i] = VTGI32(args, 2 + i) == kTypeString;
    Define(result, library, name, kCallC, N, text, VTGI32(args, 2 + N));
}

// external_defineN for N of 5 to 8: (library, name, result type); only reals.
template <int32_t N>
void ExternalDefineReals(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* library = VTGS(args, 0);
    const char* name = VTGS(args, 1);
    bool text[N] = {};
    Define(result, library, name, kCallC, N, text, VTGI32(args, 2));
}

void ExternalCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    int32_t id = argc > 0 ? VTGI32(args, 0) : -1;
    if (id < 0) {
        result = Value_Real(-1);
        return;
    }
    // More arguments than any binding takes match no binding: real 0.
    DLL_Call(id, argc - 1, args + 1, &result);
}

template <int32_t N>
void ExternalCallFixed(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DLL_Call(VTGI32(args, 0), N, args + 1, &result);
}

void ExternalFree(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (const char* library = VTGS(args, 0)) External_FreeDll(library);
}

const BuiltinRow kRows[] = {
    {"external_define", ExternalDefine, -1, 1},
    {"external_call", ExternalCall, -1, 1},
    {"external_free", ExternalFree, 1, 1},
    {"external_define0", ExternalDefineTyped<0>, 3, 1},
    {"external_call0", ExternalCallFixed<0>, 1, 1},
    {"external_define1", ExternalDefineTyped<1>, 4, 1},
    {"external_call1", ExternalCallFixed<1>, 2, 1},
    {"external_define2", ExternalDefineTyped<2>, 5, 1},
    {"external_call2", ExternalCallFixed<2>, 3, 1},
    {"external_define3", ExternalDefineTyped<3>, 6, 1},
    {"external_call3", ExternalCallFixed<3>, 4, 1},
    {"external_define4", ExternalDefineTyped<4>, 7, 1},
    {"external_call4", ExternalCallFixed<4>, 5, 1},
    {"external_define5", ExternalDefineReals<5>, 3, 1},
    {"external_call5", ExternalCallFixed<5>, 6, 1},
    {"external_define6", ExternalDefineReals<6>, 3, 1},
    {"external_call6", ExternalCallFixed<6>, 7, 1},
    {"external_define7", ExternalDefineReals<7>, 3, 1},
    {"external_call7", ExternalCallFixed<7>, 8, 1},
    {"external_define8", ExternalDefineReals<8>, 3, 1},
    {"external_call8", ExternalCallFixed<8>, 9, 1},
};

}  // namespace

BuiltinRowSet ExternalBuiltins_Rows() { return BuiltinRows_Of(kRows); }
