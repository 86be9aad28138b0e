// The optional debug-information file beside the game data (the data file's
// name with ".vtdebug"): per code its source text and a table from bytecode
// offsets to source positions, and the creation-code texts of placed
// instances. The file comes from outside: every offset in it is checked, and
// whatever does not fit is treated as absent.
#pragma once

#include <cstdint>

struct DebugLinePair {
    uint32_t bytecodeOffset;
    uint32_t sourcePosition;
};

struct DebugLineTable {
    const DebugLinePair* pairs;
    uint32_t count;
};

// Keeps a copy of the file and its DBGI, SCPT and INST lists. A file whose
// length is not its FORM length + 8 is kept but nothing is read from it.
bool Archive_ReadDebugInfo(const uint8_t* data, uint32_t length);
// Reads the file at path when it exists, as Archive_ReadDebugInfo reads its
// bytes (only a file that is its FORM length + 8 is read at all); false when
// there is no file to read.
bool DebugInfo_LoadFile(const char* path);
void DebugInfo_Free();
bool DebugInfo_Present();

// Per code index; false / null when the file has nothing for it.
bool DebugInfo_CodeLines(int32_t codeIndex, DebugLineTable* out);
const char* DebugInfo_CodeSource(int32_t codeIndex);
// The creation-code text of the placed instance at that position.
const char* DebugInfo_InstanceSource(int32_t position);
int32_t DebugInfo_InstanceCount();

// The last pair whose bytecode offset is not above offset; null without a
// table or when the first pair already lies beyond it.
const DebugLinePair* DebugInfo_FindEntry(const DebugLineTable* table, uint32_t offset);
// The source line holding the pair's position, in a buffer shared by every
// call; "<unknown source line>" without a pair.
const char* DebugInfo_GetSourceLine(const DebugLinePair* pair, const char* source);
// The line number of the pair's position, counted from the last "#line"
// directive before it (whose name goes to *name as a new memory-manager
// text when name is given) or from the text's start; -1 without a pair.
int32_t DebugInfo_GetLineNumber(const DebugLinePair* pair, const char* source, char** name);
