// INI documents: sections of named text values, parsed from a file or a
// string, changed in memory and written back as text (CRLF lines, values in
// double quotes). Sections and keys are kept newest first, so serialising a
// parsed text reverses its order; names are compared case-sensitively and a
// lookup finds the last of two equal names in the text. A document with a
// file name is written (into the save area) only when it was changed, when
// it is serialised; one opened from a string never touches the disk.
#pragma once

#include <cstddef>
#include <cstdint>

struct IniKey {
    IniKey* next;
    char* name;
    char* value;
};

struct IniSection {
    IniSection* next;
    IniKey* keys;
    char* name;
    static void Free(IniSection* section);
};

class IniFile {
public:
    IniFile() = default;
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    static void* operator new(size_t n);
    static void operator delete(void* p);

    // Reads the file (save area first, then the program directory) and
    // parses it; a missing file gives an empty document that keeps the name.
    void Open(const char* name, bool readFlag);
    // Parses a copy of the text (length < 0: up to its terminator).
    void OpenFromString(const char* text, int64_t length = -1);
    bool Parse();

    IniSection* FindSection(const char* name) const;
    IniKey* FindKey(const char* section, const char* key) const;
    // The value, or the default when the key is missing (not copied).
    const char* ReadString(const char* section, const char* key, const char* defaultValue) const;
    int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;
    // False for a missing section or key name. Section "SYSTEM_COMMAND" with
    // key "INI_FILE_FLUSH" and value "NOW" writes the file at once.
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* name);

    int32_t TextSize() const;
    // The whole document as a new memory-manager text (the caller frees it);
    // writes the file first when it was changed and has a name.
    char* Serialise();

    const char* FileName() const { return fileName; }
    bool Modified() const { return modified; }
    IniSection* Sections() const { return sections; }

private:
    void Reset();
    void SkipBlanksAndComments();
    bool ReadSection();
    // 1 a key read, 0 none (and no progress), -1 a key dropped.
    int ReadKey(IniKey** key);

    char* fileName = nullptr;
    int64_t textSize = 0;
    IniSection* sections = nullptr;
    int64_t parsePos = 0;
    char* text = nullptr;
    int32_t line = 0;
    bool modified = false;
};
