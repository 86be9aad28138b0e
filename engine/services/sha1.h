// SHA-1 message digest (FIPS 180-1), computed in memory with a caller-owned context.
#pragma once

#include <cstdint>

struct Sha1Context {
    uint32_t messageDigest[5];   // H0..H4: running state, then the result
    uint32_t lengthLow;          // message bits so far, low word
    uint32_t lengthHigh;
    uint8_t messageBlock[64];
    int32_t messageBlockIndex;   // bytes in messageBlock
    int32_t computed;            // the result has been taken
    int32_t corrupted;           // input after the result, or length overflow
};

void Sha1_Reset(Sha1Context* context);
void Sha1_Input(Sha1Context* context, const void* bytes, uint32_t length);
void Sha1_ProcessBlock(Sha1Context* context);
void Sha1_PadMessage(Sha1Context* context);
// 1 with the digest in messageDigest (big-endian words, H0 first); 0 when corrupted.
int32_t Sha1_Result(Sha1Context* context);
