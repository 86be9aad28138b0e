// Vector sprites: frames of pre-tessellated shapes (solid, gradient and
// bitmap fills, line triangles, anti-alias fringes), placed by instance
// records with colour transforms, affine matrices and clip layers. The data
// is read once into these records; drawing streams triangles to the batcher.
#pragma once

#include <cstdint>
#include <vector>

// A 2 x 3 affine matrix: (x, y) -> (a x + b y + c, d x + e y + f).
struct VectorMatrix {
    float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};

struct VectorGradientStop {
    int32_t ratio;    // 0..255
    uint32_t colour;  // ARGB
};

struct VectorFill {
    int32_t kind = 0;            // 1 solid, 2 gradient, 3 bitmap, else empty
    uint32_t colour = 0;         // ARGB, solid fills
    int32_t gradientKind = 0;    // 0 linear, 1 radial
    std::vector<VectorGradientStop> stops;
    int32_t bitmapFillKind = 0;  // 0 and 2 repeat, 1 and 3 clamp
    int32_t bitmapObject = -1;   // index of the bitmap object, -1 when none came before
    VectorMatrix matrix;
    int32_t textureId = -1;      // gradient texture
};

struct VectorSubshape {
    int32_t fill = -1, line = -1;
    std::vector<float> vertices;         // x, y pairs
    std::vector<uint16_t> triangles;     // three indices each
    std::vector<float> lineVertices;
    std::vector<uint16_t> lineTriangles;
    std::vector<uint16_t> fringeEdges;   // two indices each
    std::vector<float> fringeNormals;    // x, y pairs
    std::vector<uint16_t> lineFringeEdges;
    std::vector<float> lineFringeNormals;
};

struct VectorStyleGroup {
    std::vector<VectorFill> fills;
    std::vector<uint32_t> lineColours;  // ARGB
    std::vector<VectorSubshape> subshapes;
};

struct VectorObject {
    int32_t type = 0;  // 1 shape, 2 bitmap, else a placeholder
    int32_t id = 0;
    std::vector<VectorStyleGroup> groups;
    int32_t textureId = -1;  // bitmap objects
    int32_t width = 0, height = 0;
};

struct VectorInstance {
    int32_t present = 0, object = 0, depth = 0, clipDepth = 0;
    int32_t multiply[4] = {256, 256, 256, 256};  // R, G, B, A; 256 = 1.0
    int32_t add[4] = {0, 0, 0, 0};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    VectorMatrix matrix;
};

struct VectorFrame {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<VectorInstance> instances;
};

struct VectorSpriteData {
    int32_t version = 4;
    std::vector<VectorObject> objects;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<VectorFrame> frames;
    int32_t maskCount = 0, maskWidth = 0, maskHeight = 0;
    std::vector<std::vector<uint8_t>> maskRuns;
};

// Shape coordinates are in twentieths of a pixel.
constexpr float VECTOR_SCALE = 0.05f;

// Reads vector data; null (with the reason in *error) when it is cut short
// or its counts exceed it. Textures are made for gradients and bitmaps.
VectorSpriteData* VectorData_Parse(const uint8_t* data, uint32_t size, const char** error);
void VectorData_Free(VectorSpriteData* data);

// The gradient's colour at a ratio 0..255 (ARGB); 0 without stops.
uint32_t VectorGradient_Colour(const VectorFill& gradient, int32_t ratio);
// The texels of a gradient's texture: 256 x 1 (linear) or 64 x 64 (radial);
// false for other kinds.
bool VectorGradient_Texels(const VectorFill& gradient, std::vector<uint32_t>* texels, int32_t* width,
                           int32_t* height);
// One byte mask of width x height from run bytes: (b & 127) + 1 bytes of b >> 7.
std::vector<uint8_t> VectorMask_Decode(const std::vector<uint8_t>& runs, int32_t width, int32_t height);
