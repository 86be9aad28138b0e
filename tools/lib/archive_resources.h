// Paths, time lines, options and the language table for writer-built
// archives: the PATH, TMLN, OPTN, LANG and SHDR chunks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/archive_writer.h"

struct PathDescription {
    std::string name;
    int32_t kind = 0;                       // 0 straight, 1 smooth
    bool closed = false;
    int32_t precision = 4;
    struct Point {
        float x = 0, y = 0, speed = 100;
    };
    std::vector<Point> points;
};

struct TimeLineMomentDescription {
    int32_t time = 0;
    int32_t codeIndex = -1;                 // the moment's compiled event
};

struct TimeLineDescription {
    std::string name;
    std::vector<TimeLineMomentDescription> moments;  // ascending by time
};

struct OptionsDescription {
    bool newForm = true;
    int32_t version = 2;                    // new form only
    uint64_t flags = 0x00CC7A35;            // bit n: flag n (the old form writes each as a word)
    int32_t wordA = 100, windowColour = 0xFFFFFF, wordB = 0, wordC = 0;
    int32_t displayMode[3] = {0, 0, 0};
    uint32_t optionByte = 0;
    std::vector<std::pair<std::string, std::string>> constants = {{"@@SleepMargin", "1"},
                                                                  {"@@DrawColour", "4294967295"}};
};

struct LanguageDescription {
    std::vector<std::string> languages;
    struct Entry {
        std::string key, second;
        std::vector<std::string> texts;     // one per language
    };
    std::vector<Entry> entries;
};

struct ShaderDescription {
    std::string name;
    int32_t type = 1;
    std::string sources[8];                 // empty: offset 0; the fifth and sixth are vertex and fragment
    std::vector<std::string> attributes;
};

struct ResourceDescription {
    std::vector<std::optional<PathDescription>> paths;          // none: the chunk stays empty
    std::vector<std::optional<TimeLineDescription>> timeLines;
    std::optional<OptionsDescription> options;
    std::optional<LanguageDescription> language;
    std::vector<std::optional<ShaderDescription>> shaders;
};

// HLSL texts of a shader as the device takes them (DX9-style, entry "main"):
// the vertex stage places the vertex with kw_Matrices and passes its colour
// and texture coordinate on; the fragment stage gives the base texture times
// the colour.
extern const char* const ShaderPassVertexText;
extern const char* const ShaderPassFragmentText;
// A shader of those texts (the fragment text replaced when one is given).
ShaderDescription ArchiveResources_Shader(const std::string& name, const std::string& fragment = "",
                                          int32_t type = 1);

// Installs writers for the PATH, TMLN, OPTN, LANG and SHDR chunks the description fills.
void ArchiveResources_Add(ArchiveDescription& archive, const ResourceDescription& resources);
