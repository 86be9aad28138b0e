// MurmurHash3, the x86 32-bit variant: a fast, well-spread hash of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t MurmurHash3_32(const void* data, size_t length, uint32_t seed);
