#include "tools/lib/archive_vector.h"

#include <cstring>

namespace {

struct Out {
    std::vector<uint8_t> bytes;
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Colour(uint32_t argb)
    {
        bytes.push_back(uint8_t(argb >> 16));
        bytes.push_back(uint8_t(argb >> 8));
        bytes.push_back(uint8_t(argb));
        bytes.push_back(uint8_t(argb >> 24));
    }
    void Matrix(const float (&m)[6])
    {
        for (float f : m) F32(f);
        F32(0);
        F32(0);
        F32(1);
    }
    void Pad(size_t n) { bytes.insert(bytes.end(), (4 - n % 4) % 4, 0); }
    void Raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
};

void Subshape(Out& o, const VectorSubshapeDescription& s, int32_t version)
{
    o.U32(0);
    o.I32(s.fill);
    o.I32(s.line);
    o.U32(uint32_t(s.vertices.size() / 2));
    o.U32(0);
    o.U32(uint32_t(s.triangles.size() / 3));
    o.U32(uint32_t(s.lineVertices.size() / 2));
    o.U32(uint32_t(s.lineTriangles.size() / 3));
    if (version >= 5) {
        o.U32(uint32_t(s.fringeEdges.size() / 2));
        o.U32(uint32_t(s.fringeNormals.size() / 2));
    }
    if (version >= 6) {
        o.U32(uint32_t(s.lineFringeEdges.size() / 2));
        o.U32(uint32_t(s.lineFringeNormals.size() / 2));
    }
    for (float f : s.vertices) o.F32(f);
    for (uint32_t i : s.triangles) o.U32(i);
    for (float f : s.lineVertices) o.F32(f);
    for (uint32_t i : s.lineTriangles) o.U32(i);
    if (version >= 5) {
        for (uint32_t i : s.fringeEdges) o.U32(i);
        for (float f : s.fringeNormals) o.F32(f);
    }
    if (version >= 6) {
        for (uint32_t i : s.lineFringeEdges) o.U32(i);
        for (float f : s.lineFringeNormals) o.F32(f);
    }
}

}  // namespace

std::vector<uint8_t> ArchiveVector_Encode(const VectorDataDescription& d)
{
    Out o;
    uint32_t tables = uint32_t(d.jpegTables.size());
    if (d.version == 4) {
        o.U32(tables);
    } else {
        o.U32(tables | 0x80000000u);
        o.I32(d.version);
    }
    o.Raw(d.jpegTables);
    o.Pad(tables);
    o.U32(uint32_t(d.objects.size()));
    for (const VectorObjectDescription& ob : d.objects) {
        o.I32(ob.type);
        o.I32(ob.id);
        if (ob.type == 1) {
            for (int i = 0; i < 4; ++i) o.U32(0);
            o.U32(uint32_t(ob.groups.size()));
            for (const VectorStyleGroupDescription& g : ob.groups) {
                o.U32(uint32_t(g.fills.size()));
                o.U32(uint32_t(g.lineColours.size()));
                o.U32(uint32_t(g.subshapes.size()));
                for (const VectorFillDescription& f : g.fills) {
                    o.I32(f.kind);
                    if (f.kind == 1) {
                        o.Colour(f.colour);
                    } else if (f.kind == 2) {
                        o.I32(f.gradientKind);
                        o.Matrix(f.matrix);
                        o.U32(uint32_t(f.stops.size()));
                        for (const auto& [ratio, colour] : f.stops) {
                            o.I32(ratio);
                            o.Colour(colour);
                        }
                    } else if (f.kind == 3) {
                        o.I32(f.bitmapFillKind);
                        o.I32(f.bitmapId);
                        o.Matrix(f.matrix);
                    }
                }
                for (uint32_t c : g.lineColours) o.Colour(c);
                for (const VectorSubshapeDescription& s : g.subshapes) Subshape(o, s, d.version);
            }
        } else if (ob.type == 2) {
            o.I32(ob.bitmapKind);
            o.I32(ob.width);
            o.I32(ob.height);
            o.U32(uint32_t(ob.data.size()));
            o.U32(uint32_t(ob.alpha.size()));
            o.U32(uint32_t(ob.palette.size()));
            o.Raw(ob.data);
            o.Raw(ob.alpha);
            o.Raw(ob.palette);
            o.Pad(ob.data.size() + ob.alpha.size() + ob.palette.size());
        }
    }
    o.U32(0);
    o.U32(uint32_t(d.frames.size()));
    for (float f : d.bounds) o.F32(f);
    o.U32(uint32_t(d.maskRuns.size()));
    o.I32(d.maskWidth);
    o.I32(d.maskHeight);
    for (const VectorFrameDescription& f : d.frames) {
        o.U32(uint32_t(f.instances.size()));
        for (float b : f.bounds) o.F32(b);
        for (const VectorInstanceDescription& in : f.instances) {
            o.I32(in.present);
            o.I32(in.object);
            o.I32(in.depth);
            o.I32(in.clipDepth);
            for (int32_t m : in.multiply) o.I32(m);
            for (int32_t a : in.add) o.I32(a);
            for (float b : in.bounds) o.F32(b);
            o.Matrix(in.matrix);
        }
    }
    for (const std::vector<uint8_t>& runs : d.maskRuns) {
        o.U32(uint32_t(runs.size()));
        o.Raw(runs);
        o.Pad(runs.size());
    }
    return o.bytes;
}
