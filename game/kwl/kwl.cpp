// The out-of-line part of the layer: built-in and script calls, and the
// descriptor through which the runner binds the compiled game.
#include "game/kwl/kwl.h"

#include <cstdio>
#include <vector>

#include "engine/base/console.h"

namespace kwl {

namespace {

// Pointers to the braced arguments, as Builtin_CallByIndex and the compiled
// script entry take them.
struct ArgumentPointers {
    explicit ArgumentPointers(Args args)
    {
        count = int(args.size());
        RValue** p = count <= 16 ? small : (large.resize(size_t(count)), large.data());
        int i = 0;
        for (const Val& a : args) p[i++] = const_cast<RValue*>(a.raw());
        pointers = p;
    }
    RValue* small[16];
    std::vector<RValue*> large;
    RValue** pointers;
    int count;
};

}  // namespace

Val CallBuiltin(Ctx& c, Builtin& b, Args args)
{
    Val result;
    const int32_t index = b.Index();
    if (index < 0) {
        Error_Runtime("unknown built-in function %s", b.Name());
        return result;
    }
    ArgumentPointers p(args);
    Builtin_CallByIndex(c.self, c.other, result.raw(), p.count, index, p.pointers);
    return result;
}

Val CallScript(Ctx& c, int32_t script, Args args)
{
    Val result;
    if (script < 0 || script >= KwlFunctionCount) return result;
    const CompiledFunctionEntry* entry = &KwlFunctionTable[script];
    if (!entry->function) return result;
    ArgumentPointers p(args);
    CompiledEntry_Script(entry)(c.self, c.other, *result.raw(), p.count, p.pointers);
    return result;
}

}  // namespace kwl

namespace {

std::vector<VariableNameRecord*>& RecordList()
{
    static std::vector<VariableNameRecord*> list;
    return list;
}

void CheckBindingAtLoad() { Kwl_CheckBinding(); }

}  // namespace

// The descriptor differs from the original game's in three ways that change
// nothing the game sees (it looks no variable up by its name). Its global count is the 73 globals alone, not the
// globals plus the instance variables: the runner's global name table then
// names only what is a global, and the global object still gets a slot for
// every user variable (it takes the larger of the two counts), of which the
// compiled globals use slots 0-72. And it carries no built-in name records,
// nor records of built-in variables after the 1370 user ones: this layer
// looks each built-in function and built-in variable up by name at its first
// use (Builtin::Index, BuiltinVar::Id), which gives the ids the binding would
// have written, so the records would carry nothing that is read. And it
// names no call-stack head: the runner then keeps its own, onto which this
// layer's functions push their records (kwl.h), and the error reports read it.
void Kwl_FillDescriptor(CompiledGameDescriptor* d)
{
    std::vector<VariableNameRecord*>& list = RecordList();
    list.clear();
    for (int32_t i = 0; i < KwlVariableRecordCount; ++i) {
        KwlVariableRecords[i].id = i;
        list.push_back(&KwlVariableRecords[i]);
    }
    list.push_back(nullptr);
    static BuiltinNameRecord* noBuiltins[] = {nullptr};
    *d = CompiledGameDescriptor{};
    d->archive = nullptr;
    d->archiveLength = 0;
    d->globalCount = KwlGlobalRecordCount;
    d->instanceCount = KwlVariableRecordCount;
    d->scriptCount = KwlFunctionCount;
    d->variableNames = list.data();
    d->builtinNames = noBuiltins;
    d->scriptTable = KwlFunctionTable;
    d->callStackHead = nullptr;
    static bool told = false;
    if (!told && KwlFunctionsNotBuilt > 0) {
        told = true;
        RunnerConsole->Print("%d game functions are not built yet\n", int(KwlFunctionsNotBuilt));
    }
    CompiledGame_SetBoundCheck(CheckBindingAtLoad);
}

bool Kwl_CheckBinding()
{
    int32_t wrong = 0;
    for (int32_t i = 0; i < KwlVariableRecordCount; ++i) {
        if (KwlVariableRecords[i].id == 100000 + i) continue;
        RunnerConsole->Print("Variable %s was bound to id %d, but the game was built with id %d\n",
                             KwlVariableRecords[i].name, int(KwlVariableRecords[i].id), int(100000 + i));
        ++wrong;
    }
    return wrong == 0;
}

void CompiledGame_Fill(CompiledGameDescriptor* descriptor) { Kwl_FillDescriptor(descriptor); }
