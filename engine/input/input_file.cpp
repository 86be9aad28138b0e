#include "engine/input/input_file.h"

#include <cstdio>

struct InputFile {
    std::FILE* stream;
};

InputFile* InputFile_Open(const char* path, bool forWriting)
{
    if (!path || !*path) return nullptr;
    std::FILE* stream = std::fopen(path, forWriting ? "w+b" : "rb");
    if (!stream) return nullptr;
    // Unbuffered: every frame is on disk when its step ends, even if the run crashes.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return new InputFile{stream};
}

void InputFile_Close(InputFile* file)
{
    if (!file) return;
    std::fclose(file->stream);
    delete file;
}

bool InputFile_Write(InputFile* file, const uint8_t* data, size_t size)
{
    if (!file) return false;
    const bool all = std::fwrite(data, 1, size, file->stream) == size;
    std::fflush(file->stream);
    return all;
}

size_t InputFile_Read(InputFile* file, uint8_t* data, size_t size)
{
    return file ? std::fread(data, 1, size, file->stream) : 0;
}

bool InputFile_AtEnd(InputFile* file)
{
    return !file || std::feof(file->stream) != 0;
}
