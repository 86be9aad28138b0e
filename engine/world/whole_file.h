// Reading a whole regular file that comes from outside (the game data, the
// debug-information file beside it): opened without blocking, refused unless
// it is a regular file, its first bytes checked before the rest is read.
#pragma once

#include <cstddef>
#include <cstdint>

enum class WholeFileFault {
    None,
    Missing,          // nothing by that name
    Unreadable,       // there, but it cannot be opened
    NotAFile,         // a named pipe, a device, a folder
    StartUnreadable,  // its first bytes could not be read
    StartRefused,     // the start check refused it
    NoBuffer,         // the caller gave no place for its length
    ShortRead,        // it gave fewer bytes than its length
};

struct WholeFileReader {
    // Sees the first bytes (up to 8; fewer in a shorter file) and the file's
    // length before anything else is read, so a huge file of the wrong kind
    // costs no time and no memory; false refuses the file. Null: no check.
    bool (*checkStart)(const uint8_t* first, size_t got, uint64_t length, void* context) = nullptr;
    // The place for the file's length in bytes; null refuses the file.
    uint8_t* (*buffer)(uint64_t length, void* context) = nullptr;
    void* context = nullptr;
    // A file that gives fewer bytes than its length (a kernel file) reads on
    // as zeros instead of failing with ShortRead.
    bool zeroFillShortRead = false;
};

// Reads the file at path into the caller's buffer. Up to StartRefused no
// buffer has been asked for; after ShortRead the caller still owns the one
// it gave.
WholeFileFault WholeFile_Read(const char* path, const WholeFileReader& reader);
