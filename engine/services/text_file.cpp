#include "engine/services/text_file.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/services/file_io.h"

namespace {

// Handles not yet closed, so that the end of the game can close them.
std::vector<TextFileHandle*>& OpenHandles()
{
    static std::vector<TextFileHandle*> handles;
    return handles;
}

}  // namespace

TextFileHandle* TextFile_Open(const char* name, const char* mode)
{
    if (!name || !mode) return nullptr;
    bool text = false, read = false, write = false, append = false;
    for (const char* m = mode; *m; ++m) {
        switch (*m) {
        case 't': text = true; break;
        case 'r': read = true; break;
        case 'w': write = true; break;
        case 'a': read = write = append = true; break;
        case '+': write = true; break;
        default: break;
        }
    }
    Buffer* buffer = nullptr;
    if (read) {
        uint32_t size = 0;
        char* bytes = File_ReadFromProgramDir(name, &size);
        if (!bytes) bytes = File_ReadFromSaveArea(name, &size);
        if (bytes) {
            buffer = new Buffer_Standard(int32_t(size), BUFFER_GROW, 1);
            if (size) std::memcpy(buffer->data, bytes, size);
            KW_FREE(bytes);
            if (text && size >= 3 && std::memcmp(buffer->data, "\xEF\xBB\xBF", 3) == 0) buffer->position = 3;
        }
    }
    if (!buffer && !write) return nullptr;
    auto* handle = static_cast<TextFileHandle*>(KW_ALLOC(sizeof(TextFileHandle)));
    handle->isText = text;
    if (write) {
        if (!buffer) buffer = new Buffer_Standard();
        if (append) buffer->Seek(2, 0);
        handle->fileName = KW_COPY_TEXT(name);
        handle->writeBack = true;
    }
    handle->buffer = buffer;
    OpenHandles().push_back(handle);
    return handle;
}

bool TextFile_Close(TextFileHandle* handle)
{
    if (!handle) return false;
    auto& open = OpenHandles();
    for (size_t i = 0; i < open.size(); ++i)
        if (open[i] == handle) {
            open.erase(open.begin() + long(i));
            break;
        }
    bool ok = true;
    if (handle->writeBack && handle->fileName) {
        Buffer* b = handle->buffer;
        uint8_t* bytes = nullptr;
        int32_t length = 0;
        if (b->usedSize > 0) b->CopyRangeOut(&bytes, &length, 0, b->usedSize);
        ok = File_WriteWhole(handle->fileName, bytes, uint32_t(length));
        if (bytes) KW_FREE(bytes);
    }
    if (handle->fileName) KW_FREE(handle->fileName);
    delete handle->buffer;
    KW_FREE(handle);
    return ok;
}

void TextFile_CloseAll()
{
    while (!OpenHandles().empty()) TextFile_Close(OpenHandles().back());
}

int32_t TextFile_Tell(TextFileHandle* h) { return h->buffer->position; }

int32_t TextFile_Seek(TextFileHandle* h, int32_t offset, int32_t origin)
{
    if (origin < 0 || origin > 2) return h->buffer->position;
    return h->buffer->Seek(origin, offset);
}

bool TextFile_AtEnd(TextFileHandle* h) { return h->buffer->position >= h->buffer->size; }

bool TextFile_AtLineEnd(TextFileHandle* h)
{
    if (TextFile_AtEnd(h)) return true;
    const uint8_t c = h->buffer->data[h->buffer->position];
    return c == '\r' || c == '\n';
}

int32_t TextFile_ReadByte(TextFileHandle* h)
{
    Buffer* b = h->buffer;
    const int32_t at = b->position++;
    return at >= 0 && at < b->size ? b->data[at] : 255;
}

int32_t TextFile_ReadReal(TextFileHandle* h, double* out)
{
    Buffer* b = h->buffer;
    int32_t p = b->position;
    if (p < 0) return 0;
    while (p < b->size && std::isspace(b->data[p])) ++p;
    // The blanks are read whether or not a number follows them, as the C
    // library's scan reads them.
    const int32_t blanks = p - b->position;
    b->position = p;
    // The number is read from a terminated copy, so it stops at the end. The
    // copy takes every character a C number can hold (signs, points, digits,
    // letters for exponents, hexadecimal, "infinity" and "nan(...)"), so the
    // scan reads as far as it would in the whole text.
    auto inNumber = [](uint8_t ch) {
        return std::isalnum(ch) || (ch != 0 && std::strchr("+-._()", ch) != nullptr);
    };
    int32_t end = p;
    while (end < b->size && inNumber(b->data[end])) ++end;
    const std::string number(reinterpret_cast<const char*>(b->data + p), size_t(end - p));
    char* stop = nullptr;
    const double value = std::strtod(number.c_str(), &stop);
    if (stop == number.c_str()) return 0;
    *out = value;
    b->position += int32_t(stop - number.c_str());
    return blanks + int32_t(stop - number.c_str());
}

int32_t TextFile_Read(void* destination, int32_t elementSize, int32_t count, TextFileHandle* h)
{
    return h->buffer->ReadBytes(destination, elementSize, count);
}

int32_t TextFile_Write(const void* source, int32_t elementSize, int32_t count, TextFileHandle* h)
{
    return h->buffer->WriteBytes(source, elementSize, count);
}

int32_t TextFile_WriteText(TextFileHandle* h, const char* text)
{
    if (!text || !*text) return 0;
    std::string copy;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && (p == text || p[-1] != '\r')) copy += '\r';
        copy += *p;
    }
    return h->buffer->WriteBytes(copy.data(), 1, int32_t(copy.size()));
}
