// Skeletal sprites. The skeletal-animation runtime these sprites are made
// for is a platform library this program does not have, so an asset keeps
// what it was given (the skeleton JSON, the atlas text, the page image and
// its size) but never becomes loaded: every operation answers as for a
// sprite whose skeleton did not load, and no instance gets a skeleton state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The archive keeps the JSON and atlas texts scrambled with a running
// one-byte key; the archive writer scrambles, the loader unscrambles.
void SkeletonText_Scramble(uint8_t* bytes, size_t n);
void SkeletonText_Unscramble(uint8_t* bytes, size_t n);

class CSkeletonAsset {
public:
    // The six words of a SPRT skeleton payload and the bytes after them
    // (available: how many the archive holds). False when the lengths run
    // past the archive; otherwise the texts are kept and the missing runtime
    // is reported once on the runner console (named by the sprite).
    bool LoadFromArchive(const uint8_t* data, uint32_t available, uint32_t jsonLength, uint32_t atlasLength,
                         uint32_t imageLength, uint32_t pageWidth, uint32_t pageHeight, const char* spriteName);
    // A "<base>.json" / "<base>.atlas" pair named by a path: reports the
    // missing runtime and answers false, so the file is read as an image.
    bool LoadFromFile(const char* path);
    // True when reader, skeleton data and atlas all exist: never here.
    bool IsLoaded() const { return false; }
    void Free();

    // ds_list fills: without skeleton data there is nothing to append.
    void ListAnimations(int32_t list) const;
    void ListSkins(int32_t list) const;
    void ListSlots(int32_t list) const;

    std::string json, atlas;      // plain text
    const uint8_t* pageImage = nullptr;
    uint32_t pageImageLength = 0;
    int32_t pageWidth = 0, pageHeight = 0;
};

// The message printed when a skeleton cannot be loaded.
extern const char* const SkeletonRuntimeMissing;
