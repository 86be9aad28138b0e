// Secure map files and buffers: a map's JSON text, base64-encoded, behind an
// 80-character tag derived from this machine's identity, so that the content
// loads back only on the machine that wrote it.
#pragma once

#include <cstdint>

#include "engine/runtime/builtin_registry.h"

// The machine tag: 80 lower-case hexadecimal digits in a new 81-byte
// memory-manager block (NUL-terminated); the caller frees it.
char* DsMapSecure_ComputeDigest();
// True when the first 80 characters of text are this machine's tag.
bool DsMapSecure_CheckDigest(const char* text);

// The secure content of a map (an id naming no map gives the content of
// "{ }"): tag and base64 text, NUL-terminated, memory-manager block.
char* DsMapSecure_MakeContent(int32_t mapId, uint32_t* length);
// A new map from secure content, or -1 for a missing or foreign tag or text
// that does not decode to a JSON object.
int32_t DsMapSecure_LoadContent(const char* bytes, uint32_t size);

void F_DsMapSecureSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureLoad(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureSaveBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureLoadBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
