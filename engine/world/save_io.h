// Typed writes and reads of the saved game state over a buffer with
// alignment 1. Reads trust the bytes: a snapshot is checked whole
// (SaveState_Check) before any of it is applied.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/base/memory_manager.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"

namespace save_io {

inline void S32(IBuffer* b, int32_t v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_S32, &r);
}
inline void U32(IBuffer* b, uint32_t v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_U32, &r);
}
inline void F32(IBuffer* b, float v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_F32, &r);
}
inline void F64(IBuffer* b, double v)
{
    RValue r = Value_Real(v);
    b->Write(BUFFER_F64, &r);
}
inline void Flag(IBuffer* b, bool v) { S32(b, v ? 1 : 0); }
inline void Text(IBuffer* b, const char* text) { b->WriteString(text); }

inline double ReadReal(IBuffer* b, Buffer_DataType type)
{
    RValue r = Value_Real(0);
    if (b->Read(type, &r) != 0) return 0;
    return Value_ToReal(&r);
}
inline int32_t ReadS32(IBuffer* b) { return Real_TruncateToInt32(ReadReal(b, BUFFER_S32)); }
// Through a 64-bit integer, truncated toward zero, keeping the low 32 bits.
inline uint32_t ReadU32(IBuffer* b)
{
    double d = ReadReal(b, BUFFER_U32);
    return std::isfinite(d) && std::fabs(d) < 9.2e18 ? uint32_t(uint64_t(int64_t(d))) : 0u;
}
inline float ReadF32(IBuffer* b) { return float(ReadReal(b, BUFFER_F32)); }
inline double ReadF64(IBuffer* b) { return ReadReal(b, BUFFER_F64); }
inline bool ReadFlag(IBuffer* b) { return ReadS32(b) != 0; }
// A new memory-manager copy (KW_FREE), or null.
inline char* ReadText(IBuffer* b) { return b->ReadString(); }

}  // namespace save_io
