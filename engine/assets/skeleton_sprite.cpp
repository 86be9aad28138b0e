#include "engine/assets/skeleton_sprite.h"

#include "engine/base/console.h"

const char* const SkeletonRuntimeMissing = "no skeletal animation runtime in this build";

namespace {
// The key runs on its own sequence so that equal bytes do not look equal.
uint8_t NextKey(uint8_t k) { return uint8_t(k * 5u + 0x3Bu); }
constexpr uint8_t FirstKey = 0xA7;
}  // namespace

void SkeletonText_Scramble(uint8_t* bytes, size_t n)
{
    uint8_t k = FirstKey;
    for (size_t i = 0; i < n; ++i, k = NextKey(k)) bytes[i] ^= k;
}

void SkeletonText_Unscramble(uint8_t* bytes, size_t n) { SkeletonText_Scramble(bytes, n); }

bool CSkeletonAsset::LoadFromArchive(const uint8_t* data, uint32_t available, uint32_t jsonLength,
                                     uint32_t atlasLength, uint32_t imageLength, uint32_t width, uint32_t height,
                                     const char* spriteName)
{
    Free();
    // The texts and the page image are taken as far as the archive holds
    // them: lengths that run past its end would read, and unscramble in
    // place, bytes outside it. The sprite keeps what is there.
    auto held = [&available](uint32_t& length) {
        if (length > available) length = available;
        available -= length;
    };
    held(jsonLength);
    held(atlasLength);
    held(imageLength);
    json.assign(reinterpret_cast<const char*>(data), jsonLength);
    atlas.assign(reinterpret_cast<const char*>(data) + jsonLength, atlasLength);
    SkeletonText_Unscramble(reinterpret_cast<uint8_t*>(json.data()), json.size());
    SkeletonText_Unscramble(reinterpret_cast<uint8_t*>(atlas.data()), atlas.size());
    pageImage = imageLength ? data + jsonLength + atlasLength : nullptr;
    pageImageLength = imageLength;
    pageWidth = int32_t(width);
    pageHeight = int32_t(height);
    RunnerConsole->Print("Skeletal sprite %s cannot be loaded: %s\n", spriteName ? spriteName : "",
                         SkeletonRuntimeMissing);
    return true;
}

bool CSkeletonAsset::LoadFromFile(const char* path)
{
    Free();
    RunnerConsole->Print("Skeleton %s cannot be loaded: %s\n", path ? path : "", SkeletonRuntimeMissing);
    return false;
}

void CSkeletonAsset::Free()
{
    json.clear();
    atlas.clear();
    pageImage = nullptr;
    pageImageLength = 0;
    pageWidth = pageHeight = 0;
}

void CSkeletonAsset::ListAnimations(int32_t) const {}
void CSkeletonAsset::ListSkins(int32_t) const {}
void CSkeletonAsset::ListSlots(int32_t) const {}
