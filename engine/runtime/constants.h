// The table of named constants: the engine's built-in constants, those of
// the platform services and extension packages, and the game's own. Compiled
// code does not read it; it serves lookups by name at run time.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

// Two parallel arrays with one count, each grown by exactly one entry per
// addition. Later entries shadow earlier ones of the same name.
struct ConstantTable {
    char** names;   // owned copies
    RValue* values;
    int32_t count;
};
extern ConstantTable Constants;

void Code_Constant_Append(const char* name, const RValue* value);
void Code_Constant_AppendReal(const char* name, double value);
// The newest entry whose name equals this one ignoring ASCII case, or null.
RValue* Code_Constant_ValueOf(const char* name);
// asset_get_index: the first asset of that exact name (sprite, old-system
// sound, object, audio sound, background, path, font, time line, script,
// room, shader) as a real, else a copy of the newest constant of exactly
// that name. False with the real -1 when nothing has the name.
bool Code_Constant_LookupName(const char* name, RValue* result);
bool Code_Constant_IsValidName(const char* name);
// Frees *destination and stores a new copy of text without the leading and
// trailing bytes that are 32 or less as signed bytes.
void String_TrimCopy(char** destination, const char* text);
// Defines a game constant (value 0) after trimming its name; an invalid name
// shows "Constant name %s  is not valid." and answers false.
bool Code_Constant_DefineFromText(const char* nameText, const char* valueText);
// Defines the game's constants (the options chunk's names and value texts, in
// archive order); false at the first invalid name.
bool Code_Constant_Prepare(const char* const* names, const char* const* valueTexts, int count);
void Code_Constant_FreeAll();
// Appends the built-in constants in their fixed order; the layers-only ones
// with layersMode, the external-call ones unless externalCallsDisabled (the
// caller passes LayersMode and ExternalCallsDisabled).
void Code_Constant_RegisterAll(bool layersMode, bool externalCallsDisabled);

// Asset name lookups, in the order Code_Constant_LookupName tries them. Each
// answers an index or -1; a kind whose lookup is not installed is skipped.
enum class ConstantAssetKind {
    Sprite,
    Sound,       // the old sound system
    Object,
    AudioSound,  // the audio system
    Background,
    Path,
    Font,
    TimeLine,
    Script,
    Room,
    Shader,
    Count
};
using ConstantAssetLookup = int (*)(const char* name);
void Code_Constant_SetAssetLookup(ConstantAssetKind kind, ConstantAssetLookup lookup);
