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

// Installs writers for the PATH, TMLN, OPTN, LANG and SHDR chunks the description fills.
void ArchiveResources_Add(ArchiveDescription& archive, const ResourceDescription& resources);
