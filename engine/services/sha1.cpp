#include "engine/services/sha1.h"

namespace {
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
}

void Sha1_Reset(Sha1Context* context)
{
    context->lengthLow = 0;
    context->lengthHigh = 0;
    context->messageBlockIndex = 0;
    context->messageDigest[0] = 0x67452301;
    context->messageDigest[1] = 0xEFCDAB89;
    context->messageDigest[2] = 0x98BADCFE;
    context->messageDigest[3] = 0x10325476;
    context->messageDigest[4] = 0xC3D2E1F0;
    context->computed = 0;
    context->corrupted = 0;
}

void Sha1_Input(Sha1Context* context, const void* bytes, uint32_t length)
{
    if (length == 0) return;
    if (context->computed || context->corrupted) {
        context->corrupted = 1;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < length && !context->corrupted; ++i) {
        context->messageBlock[context->messageBlockIndex++] = in[i];
        context->lengthLow += 8;
        if (context->lengthLow == 0) {
            context->lengthHigh++;
            if (context->lengthHigh == 0) context->corrupted = 1;
        }
        if (context->messageBlockIndex == 64) Sha1_ProcessBlock(context);
    }
}

void Sha1_ProcessBlock(Sha1Context* context)
{
    static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        const uint8_t* p = context->messageBlock + 4 * t;
        w[t] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = context->messageDigest[0], b = context->messageDigest[1], c = context->messageDigest[2];
    uint32_t d = context->messageDigest[3], e = context->messageDigest[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20) f = (b & c) | (~b & d);
        else if (t < 40) f = b ^ c ^ d;
        else if (t < 60) f = (b & c) | (b & d) | (c & d);
        else f = b ^ c ^ d;
        uint32_t temp = RotateLeft(a, 5) + f + e + w[t] + K[t / 20];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    context->messageDigest[0] += a;
    context->messageDigest[1] += b;
    context->messageDigest[2] += c;
    context->messageDigest[3] += d;
    context->messageDigest[4] += e;
    context->messageBlockIndex = 0;
}

void Sha1_PadMessage(Sha1Context* context)
{
    if (context->messageBlockIndex > 55) {
        context->messageBlock[context->messageBlockIndex++] = 0x80;
        while (context->messageBlockIndex < 64) context->messageBlock[context->messageBlockIndex++] = 0;
        Sha1_ProcessBlock(context);
        while (context->messageBlockIndex < 56) context->messageBlock[context->messageBlockIndex++] = 0;
    } else {
        context->messageBlock[context->messageBlockIndex++] = 0x80;
        while (context->messageBlockIndex < 56) context->messageBlock[context->messageBlockIndex++] = 0;
    }
    uint32_t words[2] = {context->lengthHigh, context->lengthLow};
    for (int i = 0; i < 2; ++i) {
        uint8_t* p = context->messageBlock + 56 + 4 * i;
        p[0] = uint8_t(words[i] >> 24);
        p[1] = uint8_t(words[i] >> 16);
        p[2] = uint8_t(words[i] >> 8);
        p[3] = uint8_t(words[i]);
    }
    Sha1_ProcessBlock(context);
}

int32_t Sha1_Result(Sha1Context* context)
{
    if (context->corrupted) return 0;
    if (!context->computed) {
        Sha1_PadMessage(context);
        context->computed = 1;
    }
    return 1;
}
