#include "engine/services/ini_file.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/services/file_io.h"

namespace {

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsComment(char c) { return c == '#' || c == ';'; }

char* CopyRange(const char* from, int64_t length)
{
    char* copy = static_cast<char*>(KW_ALLOC(size_t(length) + 1));
    if (length > 0) std::memcpy(copy, from, size_t(length));
    copy[length] = 0;
    return copy;
}

void FreeKey(IniKey* key)
{
    KW_FREE(key->name);
    KW_FREE(key->value);
    KW_FREE(key);
}

}  // namespace

void* IniFile::operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
void IniFile::operator delete(void* p) { MemoryManager_FreeBlock(p); }

void IniSection::Free(IniSection* section)
{
    KW_FREE(section->name);
    while (IniKey* key = section->keys) {
        section->keys = key->next;
        FreeKey(key);
    }
    KW_FREE(section);
}

IniFile::~IniFile() { Reset(); }

void IniFile::Reset()
{
    while (IniSection* s = sections) {
        sections = s->next;
        IniSection::Free(s);
    }
    if (fileName) KW_FREE(fileName);
    if (text) KW_FREE(text);
    fileName = nullptr;
    text = nullptr;
    textSize = 0;
    parsePos = 0;
    line = 0;
    modified = false;
}

void IniFile::Open(const char* name, bool)
{
    Reset();
    if (!name) return;
    fileName = KW_COPY_TEXT(name);
    Parse();
}

void IniFile::OpenFromString(const char* source, int64_t length)
{
    Reset();
    if (!source) return;
    if (length < 0) length = int64_t(std::strlen(source));
    text = CopyRange(source, length);
    textSize = length;
    Parse();
}

void IniFile::SkipBlanksAndComments()
{
    while (parsePos < textSize) {
        const char c = text[parsePos];
        if (IsBlank(c)) {
            if (c == '\n') ++line;
            ++parsePos;
        } else if (IsComment(c)) {
            while (parsePos < textSize && text[parsePos] != '\r' && text[parsePos] != '\n') ++parsePos;
        } else {
            break;
        }
    }
}

bool IniFile::ReadSection()
{
    while (parsePos < textSize && text[parsePos] != '[') ++parsePos;
    if (parsePos >= textSize) return false;
    const int64_t start = ++parsePos;
    while (parsePos < textSize && text[parsePos] != ']') ++parsePos;
    if (parsePos >= textSize) return false;
    auto* section = static_cast<IniSection*>(KW_ALLOC(sizeof(IniSection)));
    section->name = CopyRange(text + start, parsePos - start);
    section->next = sections;
    sections = section;
    ++parsePos;
    return true;
}

int IniFile::ReadKey(IniKey** out)
{
    *out = nullptr;
    SkipBlanksAndComments();
    if (parsePos >= textSize || text[parsePos] == '[') return 0;
    const int64_t nameStart = parsePos;
    const void* found = std::memchr(text + parsePos, '=', size_t(textSize - parsePos));
    if (!found) {
        parsePos = textSize;
        return 0;
    }
    const int64_t equals = static_cast<const char*>(found) - text;
    int64_t nameEnd = equals;
    while (nameEnd > nameStart && (IsBlank(text[nameEnd - 1]) || IsComment(text[nameEnd - 1]))) --nameEnd;
    parsePos = equals + 1;
    const int64_t afterEquals = parsePos;
    const int32_t linesBefore = line;
    SkipBlanksAndComments();
    bool crossed = line != linesBefore;
    for (int64_t i = afterEquals; !crossed && i < parsePos; ++i)
        if (text[i] == '\r') crossed = true;
    if (crossed) return -1;

    int64_t valueStart = parsePos;
    int64_t valueEnd;
    const char quote = parsePos < textSize ? text[parsePos] : 0;
    if (quote == '"' || quote == '\'') {
        valueStart = ++parsePos;
        while (parsePos < textSize && text[parsePos] != quote && text[parsePos] != '\r' && text[parsePos] != '\n')
            ++parsePos;
        valueEnd = parsePos;
        while (parsePos < textSize && text[parsePos] != '\r' && text[parsePos] != '\n') ++parsePos;
    } else {
        while (parsePos < textSize && !IsComment(text[parsePos]) && text[parsePos] != '\r' && text[parsePos] != '\n')
            ++parsePos;
        valueEnd = parsePos;
    }
    while (valueEnd > valueStart && (text[valueEnd - 1] == ' ' || text[valueEnd - 1] == '\t')) --valueEnd;

    auto* key = static_cast<IniKey*>(KW_ALLOC(sizeof(IniKey)));
    key->name = CopyRange(text + nameStart, nameEnd - nameStart);
    key->value = CopyRange(text + valueStart, valueEnd - valueStart);
    *out = key;
    return 1;
}

bool IniFile::Parse()
{
    if (!text && fileName) {
        uint32_t size = 0;
        char* bytes = File_ExistsInSaveArea(fileName) ? File_ReadFromSaveArea(fileName, &size)
                                                      : File_ReadFromProgramDir(fileName, &size);
        if (bytes) {
            text = bytes;
            textSize = size;
        }
    }
    if (!text) return false;
    parsePos = 0;
    line = 0;
    if (textSize > 2 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) parsePos = 3;

    SkipBlanksAndComments();
    if (ReadSection()) {
        while (parsePos < textSize) {
            IniKey* key = nullptr;
            const int64_t before = parsePos;
            const int got = ReadKey(&key);
            if (got > 0) {
                key->next = sections->keys;
                sections->keys = key;
            } else if (got == 0) {
                if (parsePos < textSize && text[parsePos] == '[') {
                    if (!ReadSection()) break;
                } else if (parsePos == before) {
                    // Never reached with the reader as it is; it keeps a stall from looping forever.
                    break;
                }
            }
        }
    }
    KW_FREE(text);
    text = nullptr;
    textSize = 0;
    return true;
}

IniSection* IniFile::FindSection(const char* name) const
{
    if (!name) return nullptr;
    for (IniSection* s = sections; s; s = s->next)
        if (std::strcmp(s->name, name) == 0) return s;
    return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const
{
    IniSection* s = FindSection(section);
    if (!s || !key) return nullptr;
    for (IniKey* k = s->keys; k; k = k->next)
        if (std::strcmp(k->name, key) == 0) return k;
    return nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* defaultValue) const
{
    IniKey* k = FindKey(section, key);
    return k ? k->value : defaultValue;
}

int32_t IniFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const
{
    IniKey* k = FindKey(section, key);
    if (!k) return defaultValue;
    return int32_t(std::strtol(k->value, nullptr, 10));
}

bool IniFile::WriteString(const char* section, const char* key, const char* value)
{
    modified = true;
    if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0)
            KW_FREE(Serialise());
        return true;
    }
    if (!section || !key) return false;
    IniKey* k = FindKey(section, key);
    if (!k) {
        IniSection* s = FindSection(section);
        if (!s) {
            s = static_cast<IniSection*>(KW_ALLOC(sizeof(IniSection)));
            s->name = KW_COPY_TEXT(section);
            s->next = sections;
            sections = s;
        }
        k = static_cast<IniKey*>(KW_ALLOC(sizeof(IniKey)));
        k->name = KW_COPY_TEXT(key);
        k->value = nullptr;
        k->next = s->keys;
        s->keys = k;
    }
    char* copy = KW_COPY_TEXT(value ? value : "");
    if (k->value) KW_FREE(k->value);
    k->value = copy;
    return true;
}

// A delete that finds nothing leaves the document unchanged, so closing it
// does not rewrite the file (reordering its sections and keys) for nothing.
bool IniFile::DeleteKey(const char* section, const char* key)
{
    IniSection* s = FindSection(section);
    if (!s || !key) return false;
    for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->name, key) == 0) {
            IniKey* gone = *link;
            *link = gone->next;
            FreeKey(gone);
            modified = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* name)
{
    if (!name) return false;
    for (IniSection** link = &sections; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->name, name) == 0) {
            IniSection* gone = *link;
            *link = gone->next;
            IniSection::Free(gone);
            modified = true;
            return true;
        }
    }
    return false;
}

int32_t IniFile::TextSize() const
{
    int64_t n = 0;
    for (IniSection* s = sections; s; s = s->next) {
        n += int64_t(std::strlen(s->name)) + 4;
        for (IniKey* k = s->keys; k; k = k->next) n += int64_t(std::strlen(k->name) + std::strlen(k->value)) + 5;
    }
    return int32_t(n);
}

char* IniFile::Serialise()
{
    const size_t total = size_t(TextSize());
    char* out = static_cast<char*>(MemoryManager_AllocBlock(total + 1, __FILE__, __LINE__, false));
    char* p = out;
    auto put = [&p](const char* s) {
        const size_t n = std::strlen(s);
        std::memcpy(p, s, n);
        p += n;
    };
    for (IniSection* s = sections; s; s = s->next) {
        put("[");
        put(s->name);
        put("]\r\n");
        for (IniKey* k = s->keys; k; k = k->next) {
            put(k->name);
            put("=\"");
            put(k->value);
            put("\"\r\n");
        }
    }
    *p = 0;
    if (modified) {
        if (fileName) File_WriteWhole(fileName, out, uint32_t(total));
        modified = false;
    }
    return out;
}
