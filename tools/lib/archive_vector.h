// Vector sprite data as the engine reads it from a SPRT entry of the vector
// kind or a ".vts" file: shapes with their fills and triangles, bitmaps,
// frames of placed instances and run-length masks. Coordinates are in
// twentieths of a pixel; colours are ARGB words (written R, G, B, A).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct VectorFillDescription {
    int32_t kind = 1;                        // 1 solid, 2 gradient, 3 bitmap, else empty
    uint32_t colour = 0xFFFFFFFFu;
    int32_t gradientKind = 0;                // 0 linear, 1 radial
    std::vector<std::pair<int32_t, uint32_t>> stops;   // ratio 0..255, colour
    int32_t bitmapFillKind = 0;
    int32_t bitmapId = 0;
    float matrix[6] = {1, 0, 0, 0, 1, 0};    // a b c / d e f
};

struct VectorSubshapeDescription {
    int32_t fill = -1, line = -1;
    std::vector<float> vertices;             // x, y pairs
    std::vector<uint32_t> triangles;         // three indices each
    std::vector<float> lineVertices;
    std::vector<uint32_t> lineTriangles;
    std::vector<uint32_t> fringeEdges;       // two indices each (version 5 on)
    std::vector<float> fringeNormals;
    std::vector<uint32_t> lineFringeEdges;   // version 6 on
    std::vector<float> lineFringeNormals;
};

struct VectorStyleGroupDescription {
    std::vector<VectorFillDescription> fills;
    std::vector<uint32_t> lineColours;
    std::vector<VectorSubshapeDescription> subshapes;
};

struct VectorObjectDescription {
    int32_t type = 1;                        // 1 shape, 2 bitmap, else a placeholder
    int32_t id = 0;
    std::vector<VectorStyleGroupDescription> groups;
    int32_t bitmapKind = 6, width = 0, height = 0;
    std::vector<uint8_t> data, alpha, palette;
};

struct VectorInstanceDescription {
    int32_t present = 1, object = 0, depth = 1, clipDepth = 0;
    int32_t multiply[4] = {256, 256, 256, 256};
    int32_t add[4] = {0, 0, 0, 0};
    float bounds[4] = {0, 0, 0, 0};          // min x, max x, min y, max y
    float matrix[6] = {1, 0, 0, 0, 1, 0};
};

struct VectorFrameDescription {
    float bounds[4] = {0, 0, 0, 0};
    std::vector<VectorInstanceDescription> instances;
};

struct VectorDataDescription {
    int32_t version = 6;                     // 4 writes the short header
    std::vector<uint8_t> jpegTables;
    std::vector<VectorObjectDescription> objects;
    float bounds[4] = {0, 0, 0, 0};          // min x, max x, min y, max y
    std::vector<VectorFrameDescription> frames;
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<std::vector<uint8_t>> maskRuns;
};

std::vector<uint8_t> ArchiveVector_Encode(const VectorDataDescription& d);
