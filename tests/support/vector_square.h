// A vector sprite's data of one square shape in one solid colour, drawn by
// one instance in one frame, as the archive writer lays it out. Header only.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/archive_vector.h"

// side in twentieths of a pixel; the triangles over the corners 0 to 3
// (top left, top right, bottom right, bottom left).
inline VectorDataDescription VectorSquare(int32_t side, uint32_t argb,
                                          std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3})
{
    VectorSubshapeDescription square;
    square.fill = 0;
    square.vertices = {0, 0, float(side), 0, float(side), float(side), 0, float(side)};
    square.triangles = std::move(triangles);
    VectorStyleGroupDescription group;
    VectorFillDescription fill;
    fill.colour = argb;
    group.fills = {fill};
    group.subshapes = {square};
    VectorDataDescription d;
    d.objects.resize(1);
    d.objects[0].groups = {group};
    d.bounds[1] = d.bounds[3] = float(side);
    VectorFrameDescription frame;
    frame.instances.resize(1);
    d.frames = {frame};
    return d;
}
