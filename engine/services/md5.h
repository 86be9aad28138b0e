// MD5 message digest (RFC 1321), computed in memory with a caller-owned context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Md5Context {
    uint32_t bitCount[2];   // message bits so far, low word first, modulo 2^64
    uint32_t state[4];      // A, B, C, D
    uint8_t input[64];      // the current, not yet full block
    uint8_t digest[16];     // written by Md5_Final
};

void Md5_Init(Md5Context* context);
void Md5_Update(Md5Context* context, const void* bytes, uint32_t length);
void Md5_Transform(uint32_t state[4], const uint32_t block[16]);
// Pads, processes the last block(s) and writes the digest; the context is not reset.
void Md5_Final(Md5Context* context);

// Bytes as lower-case hexadecimal, two digits a byte (how digests are written out).
std::string Digest_Hex(const uint8_t* bytes, size_t length);
// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
std::string Md5_HexDigest(const void* bytes, size_t length);
