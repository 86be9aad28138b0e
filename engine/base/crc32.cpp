#include "engine/base/crc32.h"

static constexpr std::array<uint32_t, 256> BuildTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

std::array<uint32_t, 256> CRC32Table = BuildTable();

void CRC32_InitTable()
{
    CRC32Table = BuildTable();
}

static inline uint32_t Step(uint32_t crc, uint8_t byte)
{
    return (crc >> 8) ^ CRC32Table[(crc ^ byte) & 0xFF];
}

uint32_t CRC32_String(const char* text)
{
    uint32_t crc = 0xFFFFFFFFu;
    if (!text) return crc;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) crc = Step(crc, *p);
    return crc;
}

uint32_t CRC32_Buffer(const void* data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) crc = Step(crc, bytes[i]);
    return crc;
}
