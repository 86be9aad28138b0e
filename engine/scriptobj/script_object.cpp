#include "engine/scriptobj/script_object.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/path.h"
#include "engine/assets/shader.h"
#include "engine/assets/sprite.h"
#include "engine/assets/timeline.h"
#include "engine/audio/audio.h"
#include "engine/audio/legacy_sound.h"
#include "engine/base/seen_pointers.h"
#include "engine/runtime/object_hooks.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/script.h"
#include "engine/world/variable_list.h"
#include "engine/world/vt_object.h"

ScriptException PendingScriptException = {false, nullptr, 0, {}};

namespace {

// A "[[Prototype]]" chain may come back on itself (a cycle built by hand):
// a lookup looks at each object once and stops where the chain repeats,
// instead of spinning forever.

enum class JsType { Undefined, Null, Boolean, Number, String, Object };

JsType TypeOf(const RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_UNDEFINED:
    case VALUE_UNSET: return JsType::Undefined;
    case VALUE_NULL: return JsType::Null;
    case VALUE_BOOL: return JsType::Boolean;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: return JsType::Number;
    case VALUE_STRING: return JsType::String;
    default: return JsType::Object;  // objects, arrays, pointers and the rest: compared by identity
    }
}

double NumberOf(const RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_INT32: return double(v->v32);
    case VALUE_INT64: return double(v->v64);
    default: return v->real;
    }
}

void Raise(const char* prefix, const char* message)
{
    JS_ClearPendingException();
    std::string text = std::string(prefix) + ": " + (message ? message : "");
    PendingScriptException.pending = true;
    PendingScriptException.catcher = nullptr;
    PendingScriptException.stackPosition = 0;
    PendingScriptException.thrown = Value_Undefined();
    Value_MakeString(&PendingScriptException.thrown, text.c_str());
}

// ECMAScript Number::toString: integers without a fraction, the shortest
// digits that read back to the same double otherwise.
std::string NumberText(double d)
{
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
    if (d == 0.0) return "0";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // to_chars writes "1e-07"; the script form is "1e-7".
    size_t e = text.find('e');
    if (e != std::string::npos) {
        size_t digits = e + 2;
        while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
    }
    return text;
}

const char* PendingText() { return PendingScriptException.pending ? Value_StringText(&PendingScriptException.thrown) : nullptr; }

void* PendingCatcher(intptr_t* position)
{
    if (!PendingScriptException.pending) return nullptr;
    if (position) *position = PendingScriptException.stackPosition;
    return PendingScriptException.catcher;
}

void TakePendingException(RValue* thrown)
{
    *thrown = PendingScriptException.thrown;
    PendingScriptException = {false, nullptr, 0, Value_Undefined()};
}

}  // namespace

void JS_RaiseTypeError(const char* message) { Raise("TypeError", message); }
void JS_RaiseReferenceError(const char* message) { Raise("ReferenceError", message); }

void JS_ClearPendingException()
{
    if (Value_IsReleasable(&PendingScriptException.thrown)) Value_Free(&PendingScriptException.thrown);
    PendingScriptException = {false, nullptr, 0, Value_Undefined()};
}

int F_JS_ToPrimitive(RValue* result, const RValue* value)
{
    if (TypeOf(value) == JsType::Object) return JS_CONVERSION_ERROR;
    Value_Assign(result, value);
    return JS_OK;
}

int JS_ConvertToString(RValue* result, const RValue* value)
{
    std::string text;
    switch (TypeOf(value)) {
    case JsType::Undefined: text = "undefined"; break;
    case JsType::Null: text = "null"; break;
    case JsType::Boolean: text = value->real != 0.0 ? "true" : "false"; break;
    case JsType::Number:
        text = Value_Kind(value) == VALUE_INT64 ? std::to_string(value->v64) : NumberText(NumberOf(value));
        break;
    case JsType::String: Value_Assign(result, value); return JS_OK;
    case JsType::Object: return JS_CONVERSION_ERROR;
    }
    Value_MakeString(result, text.c_str());
    return JS_OK;
}

int JS_ConvertToNumber(RValue* result, const RValue* value)
{
    switch (TypeOf(value)) {
    case JsType::Undefined: *result = Value_Real(NAN); return JS_OK;
    case JsType::Null: *result = Value_Real(0.0); return JS_OK;
    case JsType::Boolean: *result = Value_Real(value->real != 0.0 ? 1.0 : 0.0); return JS_OK;
    case JsType::Number: *result = Value_Real(NumberOf(value)); return JS_OK;
    case JsType::String: return ObjectHook_DefaultToNumber(result, value);
    case JsType::Object: return JS_CONVERSION_ERROR;
    }
    return JS_CONVERSION_ERROR;
}

int JS_ToBoolean(RValue* result, const RValue* value)
{
    bool truth = false;
    switch (TypeOf(value)) {
    case JsType::Undefined:
    case JsType::Null: truth = false; break;
    case JsType::Boolean: truth = value->real != 0.0; break;
    case JsType::Number: {
        double d = NumberOf(value);
        truth = d != 0.0 && !std::isnan(d);
        break;
    }
    case JsType::String: truth = Value_StringText(value)[0] != '\0'; break;
    case JsType::Object: truth = Value_Kind(value) != VALUE_PTR || value->ptr != nullptr; break;
    }
    *result = Value_Bool(truth);
    return JS_OK;
}

int F_JS_ToObject(RValue* result, const RValue* value)
{
    if (Value_Kind(value) != VALUE_OBJECT || value->obj == nullptr) return JS_CONVERSION_ERROR;
    Value_Assign(result, value);
    return JS_OK;
}

bool JS_ObjectIsCallable(const VTObjectBase*) { return false; }
bool JS_IsCallable(const RValue*) { return false; }

bool JS_CallFunctionValue(VTObjectBase*, RValue* result, const RValue* function, int32_t, const RValue*)
{
    std::string message = std::string(Kind_Name(function->kind)) + " is not a function";
    JS_RaiseTypeError(message.c_str());
    if (result) *result = Value_Undefined();
    return false;
}

bool JS_LookupOwnProperty(VTObjectBase* object, RValue* result, const char* name)
{
    if (!object || !object->members || !name) return false;
    VariableNode* node = object->members->FindByName(name);
    if (!node || Value_Kind(&node->value) == VALUE_UNSET) return false;
    Value_Assign(result, &node->value);
    return true;
}

bool JS_LookupProperty(VTObjectBase* object, RValue* result, const char* name)
{
    SeenPointers<VTObjectBase> seen;
    while (object) {
        if (seen.Contains(object)) break;
        seen.Add(object);
        if (JS_LookupOwnProperty(object, result, name)) return true;
        VariableNode* prototype = object->members ? object->members->FindByName("[[Prototype]]") : nullptr;
        object = prototype && Value_Kind(&prototype->value) == VALUE_OBJECT ? prototype->value.obj : nullptr;
    }
    return false;
}

int JS_RelationalCompare(RValue* result, const RValue* left, const RValue* right, bool leftFirst)
{
    RValue a = Value_Undefined(), b = Value_Undefined();
    int status = leftFirst ? F_JS_ToPrimitive(&a, left) : F_JS_ToPrimitive(&b, right);
    if (status == JS_OK) status = leftFirst ? F_JS_ToPrimitive(&b, right) : F_JS_ToPrimitive(&a, left);
    if (status == JS_OK) {
        if (Value_Kind(&a) == VALUE_STRING && Value_Kind(&b) == VALUE_STRING) {
            *result = Value_Bool(std::strcmp(Value_StringText(&a), Value_StringText(&b)) < 0);
        } else {
            RValue x, y;
            JS_ConvertToNumber(&x, &a);
            JS_ConvertToNumber(&y, &b);
            if (std::isnan(x.real) || std::isnan(y.real))
                *result = Value_Undefined();
            else
                *result = Value_Bool(x.real < y.real);
        }
    }
    Value_Clear(&a);
    Value_Clear(&b);
    return status;
}

bool JS_StrictEqual(const RValue* left, const RValue* right)
{
    JsType t = TypeOf(left);
    if (t != TypeOf(right)) return false;
    switch (t) {
    case JsType::Undefined:
    case JsType::Null: return true;
    case JsType::Boolean: return (left->real != 0.0) == (right->real != 0.0);
    case JsType::Number:
        if (Value_Kind(left) == VALUE_INT64 && Value_Kind(right) == VALUE_INT64) return left->v64 == right->v64;
        return NumberOf(left) == NumberOf(right);
    case JsType::String: return std::strcmp(Value_StringText(left), Value_StringText(right)) == 0;
    case JsType::Object: return Value_Kind(left) == Value_Kind(right) && left->ptr == right->ptr;
    }
    return false;
}

int JS_LooseEqual(bool* equal, const RValue* left, const RValue* right)
{
    JsType a = TypeOf(left), b = TypeOf(right);
    if (a == b) {
        *equal = JS_StrictEqual(left, right);
        return JS_OK;
    }
    auto nullish = [](JsType t) { return t == JsType::Undefined || t == JsType::Null; };
    if (nullish(a) || nullish(b)) {
        *equal = nullish(a) && nullish(b);
        return JS_OK;
    }
    // Booleans and strings meet numbers as numbers; an object would meet
    // them as its primitive, which it does not have here.
    if (a == JsType::Object || b == JsType::Object) {
        *equal = false;
        return JS_CONVERSION_ERROR;
    }
    RValue x, y;
    JS_ConvertToNumber(&x, left);
    JS_ConvertToNumber(&y, right);
    *equal = x.real == y.real;
    return JS_OK;
}

// ---- Accessor pairs -------------------------------------------------------------------

VTObjectBase* JS_NewAccessorObject(const RValue* getter, const RValue* setter)
{
    VTObjectBase* pair = VTObjectBase_Acquire(2, VALUE_UNDEFINED, true);
    pair->objectClass = VT_OBJECT_ACCESSOR;
    Value_Assign(&pair->slots[0], getter);
    Value_Assign(&pair->slots[1], setter);
    return pair;
}

bool JS_IsAccessorValue(const RValue* value)
{
    const uint32_t kind = Value_Kind(value);
    return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && value->obj && value->obj->objectClass == VT_OBJECT_ACCESSOR;
}

namespace {

// A built-in variable's routine works on an instance only: on any other
// scope the pair gives nothing rather than reading a field that is not there.
CInstance* InstanceScope(VTObjectBase* scope)
{
    return scope && scope->objectClass == VT_OBJECT_INSTANCE ? static_cast<CInstance*>(scope) : nullptr;
}

}  // namespace

void JS_CallAccessorGetter(VTObjectBase* scope, RValue* result, VTObjectBase* accessor)
{
    Value_Clear(result);
    if (!accessor || !accessor->slots) return;
    const RValue* getter = &accessor->slots[0];
    if (Value_Kind(getter) == VALUE_PTR && getter->ptr) {
        auto routine = reinterpret_cast<BuiltinVariableGetter>(getter->ptr);
        if (CInstance* self = InstanceScope(scope)) routine(self, ARRAY_INDEX_NONE, result);
    } else if (JS_IsCallable(getter)) {
        JS_CallFunctionValue(scope, result, getter, 0, nullptr);
    }
}

void JS_CallAccessorSetter(VTObjectBase* scope, RValue* value, VTObjectBase* accessor)
{
    if (!accessor || !accessor->slots) return;
    const RValue* setter = &accessor->slots[1];
    if (Value_Kind(setter) == VALUE_PTR && setter->ptr) {
        auto routine = reinterpret_cast<BuiltinVariableSetter>(setter->ptr);
        if (CInstance* self = InstanceScope(scope)) routine(self, ARRAY_INDEX_NONE, value);
    } else if (JS_IsCallable(setter)) {
        RValue ignored = Value_Undefined();
        JS_CallFunctionValue(scope, &ignored, setter, 1, value);
        Value_Clear(&ignored);
    }
}

bool BuiltinVariable_IsGlobalName(const char* name)
{
    return name && BuiltinVariable_Find(name) >= BuiltinVariable_FirstGlobal;
}

void JS_AddResourceNamesToGlobal()
{
    VTObjectBase* global = GlobalObject;
    if (!global || !ScriptObjectMode) return;
    // Each name stands for what asset_get_index gives for it: kinds are
    // taken in the constants' lookup order and the first kind to name it
    // wins; within a kind the kind's own lookup picks the index.
    std::set<std::string> defined;
    auto define = [global, &defined](const char* name, int32_t (*lookup)(const char*)) {
        if (!name || !*name || std::strcmp(name, "<undefined>") == 0) return;
        if (!defined.insert(name).second) return;
        global->SetMemberReal(name, lookup(name), 0);
    };
    auto objectLookup = [](const char* name) { return int32_t(Object_FindByName(name)); };
    auto scriptLookup = [](const char* name) { return int32_t(Script_FindByName(name)); };
    auto roomLookup = [](const char* name) { return int32_t(Room_FindByName(name)); };
    for (int32_t i = 0; i < Sprite_Count(); ++i)
        if (Sprite_IsValid(i)) define(Sprite_GetName(i), Sprite_IndexOfName);
    for (int32_t i = 0; i < Sound_Count(); ++i)
        if (Sound_Exists(i)) define(Sound_GetName(i), Sound_FindByName);
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (Object_Exists(i)) define(Object_GetName(i), objectLookup);
    for (int32_t i = 0; i < Audio_SoundNameCount(); ++i) define(Audio_GetSoundName(i), Audio_FindSoundByName);
    for (int32_t i = 0; i < Background_GetCount(); ++i) define(Background_GetName(i), Background_IndexOfName);
    for (int32_t i = 0; i < Path_GetCount(); ++i)
        if (Path_IsValid(i)) define(Path_GetName(i), Path_IndexOfName);
    for (int32_t i = 0; i < Font_GetCount(); ++i) define(Font_GetName(i), Font_IndexOfName);
    for (int32_t i = 0; i < TimeLine_GetCount(); ++i)
        if (TimeLine_IsValid(i)) define(TimeLine_GetName(i), TimeLine_IndexOfName);
    for (int32_t i = 0; i < Script_Count(); ++i)
        if (Script_Exists(i)) define(Script_GetName(i), scriptLookup);
    for (int32_t i = 0; i < Room_Count(); ++i)
        if (Room_Exists(i)) define(Room_GetName(i), roomLookup);
    for (int32_t i = 0; i < Shader_GetCount(); ++i)
        if (const ShaderRecord* shader = Shader_FromIndex(i)) define(shader->name, Shader_IndexOfName);
}

void ScriptObject_InstallHooks()
{
    ObjectHook_ToNumber = JS_ConvertToNumber;
    Object_Hooks.toPrimitive = F_JS_ToPrimitive;
    Object_Hooks.toString = JS_ConvertToString;
    Object_Hooks.toBoolean = JS_ToBoolean;
    Object_Hooks.toObject = F_JS_ToObject;
    Object_Hooks.relationalCompare = JS_RelationalCompare;
    Object_Hooks.looseEqual = JS_LooseEqual;
    Object_Hooks.strictEqual = JS_StrictEqual;
    Object_Hooks.lookupProperty = JS_LookupProperty;
    Object_Hooks.raiseTypeError = JS_RaiseTypeError;
    Object_Hooks.raiseReferenceError = JS_RaiseReferenceError;
    Object_Hooks.pendingExceptionText = PendingText;
    Object_Hooks.clearPendingException = JS_ClearPendingException;
    Object_Hooks.pendingCatcher = PendingCatcher;
    Object_Hooks.takePendingException = TakePendingException;
}
