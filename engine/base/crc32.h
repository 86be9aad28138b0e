// The runner's CRC-32: the reflected table of polynomial 0xEDB88320 (the one
// zlib uses), started from 0xFFFFFFFF and NOT inverted at the end, so every
// result is the complement of the published CRC-32 of the same bytes. Names
// and values are keyed by it, so the missing inversion must stay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

extern std::array<uint32_t, 256> CRC32Table;

// Fills the table. It also holds the right values from the start, so hashes
// taken before the runner initialises are already correct.
void CRC32_InitTable();

// 0xFFFFFFFF for a null or empty text.
uint32_t CRC32_String(const char* text);
uint32_t CRC32_Buffer(const void* data, size_t length);
